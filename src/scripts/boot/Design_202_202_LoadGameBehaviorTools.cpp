// `Design_202_202_LoadGameBehavior`: the tool commands (viewers, editors, graphics tests, `bake`)
// and the new-map dialogue that `viver NEW` starts.
#include "scripts/boot/Design_202_202_LoadGameBehavior.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/DynamicConvert.h"
#include "platform/io/Files.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Runs the commands that open tool scenes, bake a map's walls and question the user about a new
// map. The openers clear old errors first, then `handOver` switches to the scene after a short
// wait; what the scene is to load is passed in game attributes. `viver`, `bake` and `vsedit` first
// let the engine load the item and go to `refused` if it cannot. `viver NEW` points
// `_EnterBehavior` at `NewMapParser`, which then takes one answer per Enter and follows the
// engine's load level until it reaches 0 or the user cancels.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // The text after the last comma is a part even when it is empty: "8," gives two parts and
        // an empty text one. The new-map dialogue decides by this count whether the format is
        // right.
        if (comma == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// "20x" is 20, "x" 0, and a number beyond 32 bits saturates: the editor then refuses its range.
std::int32_t integerOf(const std::string& part) {
    return platform::core::truncTo<std::int32_t>(platform::core::parseDecimalPrefix(part));
}

bool isNewMapWord(const std::string& word) { return word == "new" || word == "NEW"; }

std::string upperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

// Errors reported by the engine say more than the general text, so `notFound` is shown only when
// there are none. Callers must reset the errors before they try to load, or an old error would be
// shown as the reason.
void Design_202_202_LoadGameBehavior::refused(const std::string& notFound) {
    if (OrvintEngine::errorState()) {
        // Enter goes back to the normal parser, so a failed load cannot leave the user in the
        // new-map dialogue.
        _EnterBehavior = "CommandParser";
        listErrors();
    } else {
        _customBlock_lgb_append(notFound);
    }
}

void Design_202_202_LoadGameBehavior::_customEvent_vmap() {
    _ValidCommand = true;
    if (wordCount() < 2) {
        _customBlock_lgb_append("View what map?");
        return;
    }
    OrvintEngine::resetErrors();
    Script::setGameAttribute("Custom Launch", Dynamic(false));
    // The name is not tried here; the viewer scene receives it as typed.
    Script::setGameAttribute("maptoload", Dynamic(word(1)));
    _Closing = true;
    _customBlock_lgb_append("Loading \"Map Viewer\"");
    handOver(20, 500, 0.5, 0.1);
}

void Design_202_202_LoadGameBehavior::_customEvent_viver() {
    _ValidCommand = true;
    if (wordCount() < 2) {
        _customBlock_lgb_append("Specify map name or \"NEW\" to create a new map.");
        return;
    }
    // Tested before the steps below, so a console without the editor keeps its open map and its
    // errors.
    if (!_CanMapEdit) {
        _customBlock_lgb_append("Library \"editor\" not found.");
        return;
    }
    OrvintEngine::resetErrors();
    Script::setGameAttribute("Custom Launch", Dynamic(false));
    Script::setGameAttribute("maptoload", Dynamic(word(1)));
    // The old map is closed before the new one is tried, so it is closed even when the new name is
    // then refused.
    OrvintEngine::closeMap(true);
    if (!OrvintEngine::setCurrentMap(Script::getGameAttribute("maptoload").toString())) {
        refused("Map not found or unreadable.");
        return;
    }
    // The new-map word has already gone through `setCurrentMap` like a map name, and the dialogue
    // relies on that having succeeded. Case does not matter: `new`, `New` and `NEW` all start it.
    if (upperAscii(word(1)) == "NEW") {
        // `_Closing` stays off on this path, since the user still has to type the answers.
        _EnterBehavior = "NewMapParser";
        _customBlock_lgb_append("Name of the NEW map?");
        return;
    }
    _Closing = true;
    _customBlock_lgb_append("Loading \"Map Editor\"");
    handOver(27, 500, 0.5, 0.1);
}

void Design_202_202_LoadGameBehavior::_customEvent_bake() {
    _ValidCommand = true;
    if (wordCount() < 2) {
        _customBlock_lgb_append("Specify map name.");
        return;
    }
    OrvintEngine::resetErrors();
    Script::setGameAttribute("Custom Launch", Dynamic(false));
    Script::setGameAttribute("maptoload", Dynamic(word(1)));
    const std::string name = Script::getGameAttribute("maptoload").toString();
    // "new" would bake a sizeless "Untitled" map, a file the next start-up refuses.
    if (isNewMapWord(name) || !OrvintEngine::setCurrentMap(name)) {
        refused("Map not found or unreadable.");
        return;
    }
    _customBlock_lgb_append("Working...");
    OrvintEngine::buildWalls();
    // A failed build shows only in the error state, and nothing is saved then. The errors are not
    // listed or cleared here, so the user can still read them with `errors`.
    if (OrvintEngine::errorState()) {
        _customBlock_lgb_append("Error. Did not write file!");
        return;
    }
    _customBlock_lgb_append("Okay. Writing to file.");
    OrvintEngine::saveMap();
    // The writer refuses a name that is not a plain file name (FD09): nothing was written.
    if (OrvintEngine::errorState()) _customBlock_lgb_append("Error. Did not write file!");
}

void Design_202_202_LoadGameBehavior::_customEvent_vsedit() {
    _ValidCommand = true;
    if (wordCount() < 2) {
        _customBlock_lgb_append("Specify sound name");
        return;
    }
    OrvintEngine::resetErrors();
    if (!OrvintEngine::setCurrentSound(word(1))) {
        refused("Sound data not found or unreadable.");
        return;
    }
    _customBlock_lgb_append("Loading \"VSEdit\"");
    Script::setGameAttribute("vsedit_sound", Dynamic(word(1)));
    Script::setGameAttribute("vsedit_lib", Dynamic("sounds.xml"));
    // `_Closing` is not set for this tool, so the parser gives the prompt back during the wait,
    // and `handOver` has nothing to reopen if the scene is refused.
    handOver(28, 300, 0.05, 0.05);
}

namespace {
// The graphics tests take no argument: further words are ignored.
void toolTest(Design_202_202_LoadGameBehavior& me, const char* line) {
    OrvintEngine::resetErrors();
    Script::setGameAttribute("Custom Launch", Dynamic(false));
    // Closes the console, so a caller must go on to `handOver`: it either switches the scene or
    // clears the flag again.
    me._Closing = true;
    me._ValidCommand = true;
    me._customBlock_lgb_append(line);
}
}  // namespace

void Design_202_202_LoadGameBehavior::_customEvent_gtest() {
    toolTest(*this, "Loading \"Graphics Test\"");
    handOver(18, 500, 0.5, 0.1);
}

void Design_202_202_LoadGameBehavior::_customEvent_bresenham() {
    toolTest(*this, "Loading \"Bresenham Super Test\"");
    handOver(17, 500, 0.5, 0.1);
}

void Design_202_202_LoadGameBehavior::_customEvent_stest() {
    toolTest(*this, "Loading \"Squares Test\"");
    handOver(22, 500, 0.5, 0.1);
}

// Each call applies the answer to the step the engine is at, then reads the level again and asks
// the next question.
void Design_202_202_LoadGameBehavior::_customEvent_NewMapParser() {
    if (_Closing) return;
    const std::string line = lastLine();
    // Drops the three bytes of the prompt. A shorter line counts as an empty answer.
    setCommand(line.size() > 3 ? line.substr(3) : std::string());
    // Only the first word counts, so "10, 20, 3" is read as "10," and fails the test for three
    // parts. An answer that starts with a blank has an empty first word and cancels.
    const std::string answer = word(0);
    if (answer.empty()) {
        _customBlock_lgb_append("Cancel new map.");
        // Without this the next Enter would be taken as another answer instead of a command.
        _EnterBehavior = "CommandParser";
        sayToSelf("ResetPrompt");
        return;
    }
    const std::int32_t level = OrvintEngine::mapEditorLoadLevel();
    if (level == -20) {
        // The name becomes the map's file name when it is written: only a plain file name.
        if (!platform::io::Files::isPlainFileName(answer) || answer == "..") {
            _customBlock_lgb_append("Not a valid map name.");
        } else {
            OrvintEngine::setMapName(answer);
        }
    } else if (level == -19 || level == -18) {
        const auto parts = splitAtCommas(answer);
        DynamicArray sub;
        for (const auto& p : parts) sub.emplace_back(p);
        _SubCommand = Dynamic::array(std::move(sub));
        // The number of parts must fit the step: at level -19 "20,30,3" sets 20 rows, 30 columns
        // and 3 levels, while "20,30" is refused there and fits only level -18.
        if (level == -19 && parts.size() == 3) {
            OrvintEngine::setMapDimensions(integerOf(parts[0]), integerOf(parts[1]), integerOf(parts[2]));
        } else if (level == -18 && parts.size() == 2) {
            OrvintEngine::setTileDimensions(integerOf(parts[0]), integerOf(parts[1]));
        } else {
            _customBlock_lgb_append("Not the correct format.");
        }
    }
    if (OrvintEngine::errorState()) {
        // Listing also clears the error state, so the next answer is not turned away because of
        // this one.
        listErrors();
        sayToSelf("ResetPrompt");
        return;
    }
    // Read again because a setter may have moved the level on. After an answer of the wrong format
    // no setter ran, so the same question is put once more.
    switch (OrvintEngine::mapEditorLoadLevel()) {
        case -20: _customBlock_lgb_append("Enter the (ID) name of the map."); break;
        case -19:
            _customBlock_lgb_append("Enter the dimensions of the map.");
            _customBlock_lgb_append("Like this: rows,columns,levels");
            break;
        case -18:
            _customBlock_lgb_append("Enter the tile dimensions of the map.");
            _customBlock_lgb_append("Like this: tilesize,tiledepth");
            break;
        case 0:
            _customBlock_lgb_append("OK, got it.");
            _Closing = true;
            _customBlock_lgb_append("Loading \"Map Editor\"");
            handOver(27, 500, 0.5, 0.1);
            // Returns without a prompt because the console is closed now; `handOver` brings it
            // back if the editor scene is refused.
            return;
        default: break;
    }
    sayToSelf("ResetPrompt");
}

}  // namespace scripts
