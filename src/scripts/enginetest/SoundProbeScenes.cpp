// `SoundProbe`: scenes 121 "Loop Music" and 122 "Sound Editor".
#include "scripts/enginetest/SoundProbe.h"

#include "scripts/enginetest/IsoProbeKit.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/SoundChannel.h"
#include "isometric/OrvintEngine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/sound/VSoundContainer.h"
#include "platform/core/Trace.h"

namespace scripts::enginetest {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;

namespace {

const std::string SCENES = "SoundProbe: ";
constexpr std::int32_t LOOP_MUSIC = 31;
constexpr std::int32_t LOOP_CHIME = 12030;
constexpr std::int32_t LOOP_BLIP = 12031;
const char* const LETTERS[] = {"a", "b", "c", "d", "e", "f"};

double volumeOfChannel(std::int32_t c) {
    auto* e = Script::engine();
    if (!e || !e->channels || c < 0 || static_cast<std::size_t>(c) >= e->channels->size()) return 0;
    return e->channels->items[static_cast<std::size_t>(c)]->volume;
}

// Whether the channel's clip was started looping; its position moves with the sound device's own
// clock, so the transcript does not read it.
bool looping(std::int32_t c) {
    auto* e = Script::engine();
    if (!e || !e->channels || c < 0 || static_cast<std::size_t>(c) >= e->channels->size()) return false;
    const auto& ch = e->channels->items[static_cast<std::size_t>(c)];
    return ch->looping && ch->currentClip;
}

std::string attributeText(const char* name) {
    return Script::asBoolean(Script::getGameAttribute(name)) ? "true" : "false";
}

// The six coefficients of every track, then its file name and volume factor.
std::vector<std::vector<double>> coefficientsOf(const VSound& s) {
    std::vector<std::vector<double>> out;
    for (std::size_t i = 0; i < s.tracks.size(); ++i) {
        auto at = [i](const std::vector<double>& v) { return i < v.size() ? v[i] : 0.0; };
        out.push_back({at(s.a), at(s.b), at(s.c), at(s.d), at(s.e), at(s.f), at(s.volumefactors)});
    }
    return out;
}

}  // namespace

// --- scene 121 ---

// The mutes are game attributes and outlive the scene: "SFX Mute" is still on from scene 120.
void SoundProbe::carriedMute() {
    TRACE(SCENES + at() + "carried over: Music Mute " + attributeText("Music Mute") + ", SFX Mute " +
          attributeText("SFX Mute") + "; the track " + (looping(LOOP_MUSIC) ? "loops" : "is not looping") +
          " on channel 31 at " + num(volumeOfChannel(LOOP_MUSIC)) + "; " + heldText());
}

// A chime through VJukebox and a blip through the Jukebox. The jukebox's clock is not yet on this
// scene's step listeners, so its chime holds its channel until jukebox_enableClock.
void SoundProbe::effects(const char* when) {
    const auto before = playlistChannels();
    const auto container = VJukebox::playSFX(Script::getSound(LOOP_CHIME), 1);
    say("_customBlock_jb2_playsfx", {Dynamic(Script::getSound(LOOP_BLIP))});
    auto taken = newChannels(before);
    if (container) taken.insert(taken.begin(), container->channel);
    TRACE(SCENES + at() + "effects " + when + ": " + volumesOf(taken) + "; " + heldText());
}

void SoundProbe::fade() {
    say("_customBlock_jb2_fademusic", {Dynamic(1.5)});
    TRACE(SCENES + at() + "jb2_fademusic 1.5 s from " + num(volumeOfChannel(LOOP_MUSIC)));
}

void SoundProbe::musicVolume() {
    TRACE(SCENES + at() + "channel 31 at " + num(volumeOfChannel(LOOP_MUSIC)) + ", the track " +
          (looping(LOOP_MUSIC) ? "loops" : "is not looping"));
}

// --- scene 122 ---

void SoundProbe::traceSound(const std::string& what, const std::shared_ptr<VSound>& sound) {
    if (!sound) {
        TRACE(SCENES + what + ": no sound");
        return;
    }
    std::string text;
    const auto rows = coefficientsOf(*sound);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string file = i < sound->resources.size() ? sound->resources[i] : std::string("?");
        text += (text.empty() ? "" : "; ") + file + " [";
        for (std::size_t k = 0; k < 6; ++k) text += (k ? ", " : "") + platform::core::numberToString(rows[i][k]);
        text += "] x " + platform::core::numberToString(rows[i][6]);
    }
    TRACE(SCENES + what + ": " + sound->name + " (" + sound->library.value_or("no library") + "), " + text);
}

// The sound chosen, its coefficients read and changed (bad letters and tracks refused).
void SoundProbe::edit() {
    const auto libraries = ResourceHandler::readIndex("orvint.xml");
    for (const auto& library : libraries) ResourceHandler::readAssets(library);
    VJukebox::initialize();
    const bool unknown = OrvintEngine::setCurrentSound("nothing");
    TRACE(SCENES + at() + "setCurrentSound \"nothing\": " + (unknown ? "true" : "false"));
    const bool chosen = OrvintEngine::setCurrentSound("probe-chord");
    TRACE(SCENES + at() + "setCurrentSound \"probe-chord\": " + (chosen ? "true" : "false") + ", " +
          std::to_string(OrvintEngine::vsedit_numTracks()) + " tracks");
    traceSound("before", ResourceHandler::getSound("probe-chord"));
    std::string read;
    for (const char* l : LETTERS)
        read += std::string(read.empty() ? "" : ", ") + l + " " + num(OrvintEngine::vsedit_getCoefficient(l, 1));
    TRACE(SCENES + at() + "track 1 reads " + read + "; file names \"" + OrvintEngine::vsedit_getFilename(0) + "\", \"" +
          OrvintEngine::vsedit_getFilename(1) + "\", track 2 \"" + OrvintEngine::vsedit_getFilename(2) + "\"");
    struct Edit {
        const char* letter;
        std::int32_t track;
        double value;
    };
    // A gentler near fade with a far tail on the near track, and a far track that rises sooner;
    // the last two are refused. 0.1, 1e-20 and 2/3 test the export's number form.
    const Edit edits[] = {{"b", 0, -0.5}, {"d", 0, 0.1}, {"f", 0, 1e-20}, {"d", 1, -2.0 / 3}, {"e", 1, 0.75},
                          {"g", 0, 1}, {"a", 2, 1}};
    for (const auto& e : edits) {
        const bool done = OrvintEngine::vsedit_setCoefficient(e.letter, e.track, e.value);
        TRACE(SCENES + at() + "set " + e.letter + " of track " + std::to_string(e.track) + " to " +
              platform::core::numberToString(e.value) + ": " + (done ? "done" : "refused") + ", reads " +
              platform::core::numberToString(OrvintEngine::vsedit_getCoefficient(e.letter, e.track)));
    }
    const auto sound = ResourceHandler::getSound("probe-chord");
    traceSound("edited", sound);
    edited = sound ? coefficientsOf(*sound) : std::vector<std::vector<double>>{};
}

// The preview at a normalised distance: every track on a channel of its own at its gain. The
// previews lie apart by more than a track's length, so no repeat window refuses one.
void SoundProbe::preview(double x) {
    const auto before = VJukebox::state().channels.size();
    OrvintEngine::vsedit_playVS(x);
    TRACE(SCENES + at() + "vsedit_playVS " + num(x) + ": " + volumesOf(containersSince(before)));
}

// The export and the names it refuses, then the assets forgotten and the export read back in
// their place: the same sounds, to the digits the library's number form keeps.
void SoundProbe::exportAndReadBack() {
    OrvintEngine::vsedit_export("probe-export.xml");
    TRACE(SCENES + at() + "exported probe-export.xml");
    for (const char* bad : {"", "a/b.xml", "..", "."}) {
        OrvintEngine::vsedit_export(bad);
        TRACE(SCENES + at() + "export \"" + bad + "\" refused");
    }
    OrvintEngine::restart();
    TRACE(SCENES + at() + "restart: probe-chord is " +
          (ResourceHandler::getSound("probe-chord") ? "still known" : "forgotten"));
    ResourceHandler::readAssets("probe-export.xml");
    const auto back = ResourceHandler::getSound("probe-chord");
    traceSound("read back", back);
    traceSound("read back", ResourceHandler::getSound("probe-trio"));
    auto asText = [](const std::vector<std::vector<double>>& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows)
            for (const double v : row) out.push_back(platform::core::numberToString(v));
        return out;
    };
    const bool same = back && asText(coefficientsOf(*back)) == asText(edited);
    TRACE(SCENES + at() + "the export read back is " + (same ? "the edited sound" : "not the edited sound"));
}

}  // namespace scripts::enginetest
