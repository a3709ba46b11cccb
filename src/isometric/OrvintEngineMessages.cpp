// `OrvintEngine`: its messages, prompt and sound calls: the floating labels and the prompt lines,
// the jukebox, the sound editor and the HUD's bars.
#include "isometric/OrvintEngine.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/Consts.h"
#include "isometric/core/ByNameCall.h"
#include "isometric/core/IsoFields.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/ui/VLabel.h"
#include "isometric/ui/VPrompt.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/DynamicConvert.h"

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

constexpr const char* JUKEBOX_BEHAVIOR = "Jukebox";

// The sound editor's model is reached by name: its class lands with the editor, and until then
// each call traces once and answers what the editor answers without an edited sound.
bool editorCall(const char* member, DynamicArray args, Dynamic* result = nullptr) {
    if (isometric_fields::callStaticByName("VSEdit", member, std::move(args), result)) return true;
    isometric_fields::notBuiltYet(std::string("VSEdit.") + member);
    return false;
}

template <class R>
R editorAnswer(const char* member, DynamicArray args, R neutral) {
    Dynamic result;
    return editorCall(member, std::move(args), &result) ? platform::core::fromDynamic<R>(result) : neutral;
}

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
    const auto* editor = platform::core::ClassRegistry::find("VSEdit");
    if (editor && editor->hasStatic("sound")) {
        editor->setStatic("sound", Dynamic(sound));
    } else {
        isometric_fields::notBuiltYet("VSEdit.sound");
    }
    return true;
}

std::int32_t OrvintEngine::vsedit_numTracks() { return editorAnswer<std::int32_t>("numTracks", {}, -1); }

bool OrvintEngine::vsedit_setCoefficient(const std::string& letter, std::int32_t track, double value) {
    return editorAnswer<bool>("setCoefficient", {Dynamic(letter), Dynamic(track), Dynamic(value)}, false);
}

double OrvintEngine::vsedit_getCoefficient(const std::string& letter, std::int32_t track) {
    return editorAnswer<double>("getCoefficient", {Dynamic(letter), Dynamic(track)}, 0.0);
}

std::string OrvintEngine::vsedit_getFilename(std::int32_t track) {
    return editorAnswer<std::string>("getFilename", {Dynamic(track)}, std::string("INVALID"));
}

void OrvintEngine::vsedit_playVS(double distance) { editorCall("playVS", {Dynamic(distance)}); }

void OrvintEngine::vsedit_export(const std::string& fileName) {
    editorCall("export", {Dynamic(fileName)});
}

// ---- HUD bars ----

void OrvintEngine::updateBar_hp() {
    com::quorbel::behavior::Script::sayToScene(Consts::HUD_BEHAVIOR, std::string("_customEvent_") + Consts::HP_BAR_EVENT,
                                               Dynamic());
}

void OrvintEngine::updateBar_mv() {
    com::quorbel::behavior::Script::sayToScene(Consts::HUD_BEHAVIOR, std::string("_customEvent_") + Consts::MV_BAR_EVENT,
                                               Dynamic());
}
