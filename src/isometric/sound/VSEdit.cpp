/*
 * Edits, reads and previews the curve coefficients of the one sound held in a shared static state.
 * Each operation takes that sound from state() and checks that there is one and that the track
 * index fits, so a bad call ends in a default result. The per-track lists can be shorter than the
 * track list, so they get a length test of their own.
 */
#include "isometric/sound/VSEdit.h"

#include "isometric/resource/VSound.h"
#include "isometric/sound/VJukebox.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

#include <vector>

namespace {

// The coefficient list a letter names on the sound, or null for anything but "a" to "f".
std::vector<double>* curveOf(VSound& sound, const std::string& letter) {
    // Without the length test "ab" would pass as "a".
    if (letter.size() != 1) return nullptr;
    switch (letter[0]) {
        case 'a': return &sound.a;
        case 'b': return &sound.b;
        case 'c': return &sound.c;
        case 'd': return &sound.d;
        case 'e': return &sound.e;
        case 'f': return &sound.f;
        default: return nullptr;
    }
}

bool validTrack(const VSound& sound, std::int32_t track) {
    return track >= 0 && static_cast<std::size_t>(track) < sound.tracks.size();
}

}  // namespace

VSEdit::State& VSEdit::state() {
    // Built on the first call, so static initialisers elsewhere can use it in any order.
    static State s;
    return s;
}

// Assigns into the existing object: the field address registered below stays valid.
void VSEdit::resetStatics() { state() = State{}; }

std::int32_t VSEdit::numTracks() {
    const auto& sound = state().sound;
    return sound ? static_cast<std::int32_t>(sound->tracks.size()) : 0;
}

bool VSEdit::setCoefficient(const std::string& letter, std::int32_t track, double value) {
    const auto& sound = state().sound;
    if (!sound || !validTrack(*sound, track)) return false;
    std::vector<double>* curve = curveOf(*sound, letter);
    if (!curve) return false;
    // The reader keeps one entry per track; a list cut short by hand grows to hold the value.
    if (curve->size() <= static_cast<std::size_t>(track)) curve->resize(static_cast<std::size_t>(track) + 1, 0);
    (*curve)[static_cast<std::size_t>(track)] = value;
    return true;
}

double VSEdit::getCoefficient(const std::string& letter, std::int32_t track) {
    const auto& sound = state().sound;
    if (!sound || !validTrack(*sound, track)) return 0;
    const std::vector<double>* curve = curveOf(*sound, letter);
    // Reading never grows the list, unlike setCoefficient: track 2 of a two-entry list gives 0.
    if (!curve || curve->size() <= static_cast<std::size_t>(track)) return 0;
    return (*curve)[static_cast<std::size_t>(track)];
}

std::optional<std::string> VSEdit::getFilename(std::int32_t track) {
    const auto& sound = state().sound;
    // Tested before the sound, so -1 is absent even when nothing is edited, while 0 is then
    // "INVALID".
    if (track < 0) return std::nullopt;
    if (!sound || !validTrack(*sound, track)) return std::string("INVALID");
    if (sound->resources.size() <= static_cast<std::size_t>(track)) return std::nullopt;
    return sound->resources[static_cast<std::size_t>(track)];
}

void VSEdit::playVS(double x) {
    const auto& sound = state().sound;
    if (!sound || sound->tracks.empty()) return;
    std::vector<double> gains;
    gains.reserve(sound->tracks.size());
    // One gain per track in track order, so both lists match by index.
    for (std::size_t i = 0; i < sound->tracks.size(); ++i) gains.push_back(sound->gain(i, x));
    VJukebox::multiPlaySFX(sound->tracks, gains);
}

ORVINT_STATIC_STATE(VSEdit, "VSEdit");

ORVINT_REGISTER_STATICS(VSEdit, "VSEdit") {
    c.staticField("sound", &VSEdit::state().sound)
        .staticMethod("numTracks", &VSEdit::numTracks)
        .staticMethod("setCoefficient", &VSEdit::setCoefficient)
        .staticMethod("getCoefficient", &VSEdit::getCoefficient)
        .staticMethod("getFilename", &VSEdit::getFilename)
        .staticMethod("playVS", &VSEdit::playVS)
        .staticMethod("export", &VSEdit::exportLibrary);
}
