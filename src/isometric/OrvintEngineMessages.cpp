// `OrvintEngine`: its messages, prompt and sound calls: the floating labels and the prompt lines,
// the jukebox, the sound editor and the HUD's bars.
#include "isometric/OrvintEngine.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/Consts.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/sound/VSEdit.h"
#include "isometric/ui/VLabel.h"
#include "isometric/ui/VPrompt.h"

using platform::core::Dynamic;

namespace {

constexpr const char* JUKEBOX_BEHAVIOR = "Jukebox";

}  // namespace

// ---- labels and prompt ----

void OrvintEngine::clearMessages() { VLabel::clear_messages(); }

void OrvintEngine::updateMessages() { VLabel::update_messages(); }

const std::vector<std::shared_ptr<VLabel>>& OrvintEngine::getMessages() { return VLabel::get_messages(); }

void OrvintEngine::clearPrompt() { VPrompt::clear_prompt(); }

void OrvintEngine::updatePrompt() { VPrompt::update_prompt(); }

const std::vector<std::shared_ptr<VPrompt>>& OrvintEngine::getPrompt() { return VPrompt::get_prompt(); }

void OrvintEngine::send_to_char(const std::string& text) { VPrompt::send_to_char(text); }

void OrvintEngine::send_to_char_gb(const std::string& text) { VPrompt::send_to_char_gb(text); }

std::int32_t OrvintEngine::promptSize() { return VPrompt::MAX_LINES; }

// ---- jukebox ----

void OrvintEngine::jukebox_enableClock() { VJukebox::enableClock(); }

void OrvintEngine::jukebox_reset() { VJukebox::reset(); }

bool OrvintEngine::vjbPlay(const std::string& name, const std::vector<double>& volumes, std::optional<double> expiry,
                           std::optional<double> maxRepeats) {
    const auto sound = ResourceHandler::getSound(name);
    if (!sound || volumes.empty() || volumes.size() != sound->tracks.size()) return false;
    // The volumes as given: the sound's curves and factors take no part in a fixed play.
    return VJukebox::multiPlaySFX(sound->tracks, volumes, expiry.value_or(-1), maxRepeats.value_or(0));
}

void OrvintEngine::soundEvent(const std::string& name) {
    com::quorbel::behavior::Script::sayToScene(JUKEBOX_BEHAVIOR, "_customEvent_SFX_" + name, Dynamic());
}

// ---- sound editor ----

bool OrvintEngine::setCurrentSound(const std::string& name) {
    const auto sound = ResourceHandler::getSound(name);
    if (!sound) return false;
    // The registered sound itself, not a copy: the editor's changes are heard by every later play.
    VSEdit::edit(sound);
    return true;
}

std::int32_t OrvintEngine::vsedit_numTracks() { return VSEdit::numTracks(); }

bool OrvintEngine::vsedit_setCoefficient(const std::string& letter, std::int32_t track, double value) {
    return VSEdit::setCoefficient(letter, track, value);
}

double OrvintEngine::vsedit_getCoefficient(const std::string& letter, std::int32_t track) {
    return VSEdit::getCoefficient(letter, track);
}

std::string OrvintEngine::vsedit_getFilename(std::int32_t track) {
    // Absent (a negative index) reads as "", as it does by name.
    return VSEdit::getFilename(track).value_or(std::string());
}

void OrvintEngine::vsedit_playVS(double distance) { VSEdit::playVS(distance); }

void OrvintEngine::vsedit_export(const std::string& fileName) { VSEdit::exportLibrary(fileName); }

// ---- HUD bars ----

void OrvintEngine::updateBar_hp() {
    com::quorbel::behavior::Script::sayToScene(Consts::HUD_BEHAVIOR, std::string("_customEvent_") + Consts::HP_BAR_EVENT,
                                               Dynamic());
}

void OrvintEngine::updateBar_mv() {
    com::quorbel::behavior::Script::sayToScene(Consts::HUD_BEHAVIOR, std::string("_customEvent_") + Consts::MV_BAR_EVENT,
                                               Dynamic());
}
