// `Design_202_202_LoadGameBehavior`: the asset commands (the browser's `ls` and `cd`, `errors`,
// `import`, `view`, `play`) and the hand-over to a tool scene that the tool commands share.
#include "scripts/boot/Design_202_202_LoadGameBehavior.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/OrvintEngine.h"
#include "platform/display/BitmapData.h"

#include <algorithm>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// Runs the console's asset commands, which the parser starts by a message named after the first
// typed word. A handler here first sets `_ValidCommand`, so that the parser does not report the
// word as unknown, then reads its arguments through `word` and answers by appending lines. `ls`
// and `cd` share `_path`, where an empty string means the root: `cd` fills it from the fixed list
// below, and `ls` reads it and may put it back to the root. `view` closes the console and leaves
// the delayed scene switch to `handOver`.
const std::vector<std::string>& Design_202_202_LoadGameBehavior::assetNodes() {
    static const std::vector<std::string> NODES = {"actor",  "image",      "map",    "text",    "sound",
                                                   "tileset", "object",    "game",   "normal",  "spriteplane",
                                                   "vactor", "palette",    "npc",    "projectile"};
    return NODES;
}

void Design_202_202_LoadGameBehavior::listErrors() {
    // Each error was traced when it was reported: these lines go to the screen only.
    for (const auto& text : OrvintEngine::errors()) lines().push_back(Dynamic(text));
    // Cleared once the texts are on the screen, so a later `errors` does not list them a second
    // time.
    OrvintEngine::resetErrors();
}

// The wait is in milliseconds, while `out` and `in` go unchanged to the two fades. The callback
// holds only a weak pointer, so a waiting switch does not keep a dead console alive. The object
// must be owned by a shared pointer, or `shared_from_this` fails.
void Design_202_202_LoadGameBehavior::handOver(std::int32_t scene, double delayMs, double out, double in) {
    std::weak_ptr<Design_202_202_LoadGameBehavior> weak =
        std::static_pointer_cast<Design_202_202_LoadGameBehavior>(shared_from_this());
    // A scene the game data lacks is traced where the switch is refused; a console that closed for
    // the hand-over takes commands again, or it would wait for a scene that never comes.
    Script::runLater(delayMs, Dynamic::function([weak, scene, out, in](DynamicArray&) {
                         auto me = weak.lock();
                         // A console destroyed during the wait cancels the switch as well.
                         if (!me) return Dynamic();
                         // The switch stands first in the condition, so it is tried whatever
                         // `_Closing` says. The flag matters only after a refusal, when it tells
                         // whether the console still waits for its prompt.
                         if (!Script::switchSceneIfPresent(scene, Script::createFadeOut(out), Script::createFadeIn(in)) &&
                             me->_Closing) {
                             me->_Closing = false;
                             me->sayToSelf("ResetPrompt");
                         }
                         return Dynamic();
                     }));
}

void Design_202_202_LoadGameBehavior::_customEvent_ls() {
    _ValidCommand = true;
    if (_path.empty()) {
        _customBlock_lgb_append("Contents of root node:");
        for (const auto& node : assetNodes()) _customBlock_lgb_append("  " + node);
        return;
    }
    const auto names = OrvintEngine::listResources(_path);
    // A node the engine does not know yields no list at all, which is kept apart from an empty
    // list: `_Output` becomes null for the first and an empty array for the second.
    if (names) {
        DynamicArray list;
        for (const auto& name : *names) list.emplace_back(name);
        _Output = Dynamic::array(std::move(list));
    } else {
        _Output = Dynamic();
    }
    // Both cases end below with the fallback to the root, so `ls` in a valid node without entries
    // also leaves that node.
    if (names && !names->empty()) {
        _customBlock_lgb_append("Contents of node: \"" + _path + "\":");
        for (const auto& name : *names) _customBlock_lgb_append("  " + name);
        return;
    }
    _customBlock_lgb_append("Node is empty or invalid. Reverting to root level.");
    _path = "";
}

void Design_202_202_LoadGameBehavior::_customEvent_cd() {
    _ValidCommand = true;
    if (wordCount() < 2) {
        _customBlock_lgb_append("What node?");
        return;
    }
    const std::string node = word(1);
    // Inside a node only `cd root` has an effect. To get from "actor" to "map" the user types `cd
    // root` and then `cd map`.
    if (!_path.empty()) {
        if (node == "root") _path = "";
        return;
    }
    const auto& nodes = assetNodes();
    // The match is exact. The parser lowers only the command word, so `cd Actor` is not
    // recognized.
    if (std::find(nodes.begin(), nodes.end(), node) != nodes.end()) {
        _path = node;
    } else {
        _customBlock_lgb_append("Node not recognized.");
    }
}

void Design_202_202_LoadGameBehavior::_customEvent_errors() {
    _ValidCommand = true;
    if (!OrvintEngine::errorState()) {
        _customBlock_lgb_append("No errors encountered.");
        return;
    }
    _customBlock_lgb_append("* * *  ERRORS ENCOUNTERED  * * *");
    listErrors();
}

void Design_202_202_LoadGameBehavior::_customEvent_import() {
    _ValidCommand = true;
    if (wordCount() < 2) {
        _customBlock_lgb_append("Specify resource file.");
        return;
    }
    _Library = word(1);
    _customBlock_lgb_append("Reading library " + _Library);
    // The reader checks the name: a path out of the data folder is its missing file.
    OrvintEngine::readAssets(_Library);
}

void Design_202_202_LoadGameBehavior::_customEvent_view() {
    _ValidCommand = true;
    if (wordCount() < 2) {
        _customBlock_lgb_append("View what image?");
        return;
    }
    OrvintEngine::resetErrors();
    Script::setGameAttribute("Custom Launch", Dynamic(false));
    const auto image = OrvintEngine::getImageFromResource(word(1));
    // A missing image is stored as null, which also replaces the image of an earlier `view`.
    Script::setGameAttribute("imagetoload",
                             image ? Dynamic(std::static_pointer_cast<platform::core::Object>(image)) : Dynamic());
    // Set before the handler returns, because the parser then leaves out the new prompt and
    // `keyPressed` ignores typing during the wait.
    _Closing = true;
    _customBlock_lgb_append("Loading \"Image Viewer\"");
    handOver(19, 500, 0.5, 0.1);
}

void Design_202_202_LoadGameBehavior::_customEvent_play() {
    _ValidCommand = true;
    // Three words are needed: the command, the sound and the volumes. The volume list must hold no
    // blank, since `1, 0` would be split and only `1,` passed on.
    if (wordCount() < 3) {
        _customBlock_lgb_append("Syntax is sound volume1,volume2,...");
        return;
    }
    const std::string sound = word(1);
    if (OrvintEngine::soundTest(sound, word(2))) {
        _customBlock_lgb_append("Playing " + sound + "...");
    } else {
        _customBlock_lgb_append("Could not play" + sound + "! Invalid volume array or something else...");
    }
}

}  // namespace scripts
