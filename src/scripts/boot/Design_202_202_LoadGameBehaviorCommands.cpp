// `Design_202_202_LoadGameBehavior`: the command line (line editing, Enter, the parser), its small
// commands and the game launch.
#include "scripts/boot/Design_202_202_LoadGameBehavior.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/Trace.h"
#include "platform/input/KeyCodes.h"

#include <algorithm>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

using Self = Design_202_202_LoadGameBehavior;

// Where the last UTF-8 character of `text` starts: backspace takes a character, not a byte.
std::size_t lastCharacterStart(const std::string& text) {
    std::size_t i = text.size();
    while (i > 0) {
        --i;
        // A byte of the form 10xxxxxx continues a character, so the walk back stops at the first
        // byte of another form. For a line ending in the two bytes C3 A9, A9 is passed over and C3
        // stops the loop, giving the size minus 2. An empty text gives 0.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) break;
    }
    return i;
}

// Counts the bytes that start a character, so C3 A9 counts once. `keyPressed` needs characters
// here, as a byte count would take a long character for several.
std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Only ASCII letters: the command words are ASCII, and a byte of a longer character must stay.
std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

// --- words ---

void Design_202_202_LoadGameBehavior::setCommand(const std::string& text) {
    // Every single blank splits: two blanks give an empty word, an empty text one empty word.
    DynamicArray words;
    std::size_t start = 0;
    while (true) {
        const std::size_t blank = text.find(' ', start);
        if (blank == std::string::npos) {
            words.emplace_back(text.substr(start));
            break;
        }
        words.emplace_back(text.substr(start, blank - start));
        // After a final blank `start` equals the text's size, which `substr` accepts: "ls " gives
        // "ls" and an empty word. "cd map" is cut at 2, goes on at 3 and gives "cd" and "map".
        start = blank + 1;
    }
    _Command = Dynamic::array(std::move(words));
}

std::size_t Design_202_202_LoadGameBehavior::wordCount() const {
    const auto words = _Command.getArray();
    // Zero as long as `_Command` holds no array, that is, before a first command was set.
    return words ? words->size() : 0;
}

std::string Design_202_202_LoadGameBehavior::word(std::size_t i) const {
    const auto words = _Command.getArray();
    // An index past the end gives an empty string, so the parsers can ask for word 0 without
    // checking the count.
    return words && i < words->size() ? (*words)[i].toString() : std::string();
}

// --- keys ---

void Design_202_202_LoadGameBehavior::keyPressed(std::int32_t keyCode, std::int32_t charCode) {
    // Typing edits the last line in place, so there must be one, and a closing console must not
    // change.
    if (!enabled() || _Closing || lines().empty()) return;
    const std::string line = lastLine();
    // The prompt takes up the first three characters. Only a longer line has typed text to remove,
    // so the prompt survives, which the parser needs to accept the line.
    if (keyCode == platform::input::KeyCodes::BACKSPACE && characterCount(line) > 3) {
        setLastLine(line.substr(0, lastCharacterStart(line)));
        return;
    }
    setLastLine(line + Script::charFromCharCode(charCode));
}

void Design_202_202_LoadGameBehavior::enterPressed() {
    if (!enabled()) return;
    // The same key serves two parsers: `_EnterBehavior` names `CommandParser` normally and
    // `NewMapParser` while the new-map dialogue runs.
    sayToSelf(_EnterBehavior);
}

// --- the parser ---

void Design_202_202_LoadGameBehavior::_customEvent_CommandParser() {
    if (_Unrecoverable || _Closing) return;
    // After an error pause the first Enter only brings the prompt back. Whatever the last line
    // holds is not run as a command.
    if (_ErrorPause) {
        _ErrorPause = false;
        sayToSelf("ResetPrompt");
        return;
    }
    if (lines().empty()) return;
    const std::string line = lastLine();
    // A last line without the prompt is output, not input, and is left alone. A line shorter than
    // the prompt fails the comparison too.
    if (line.compare(0, 3, PROMPT) != 0) return;
    setCommand(line.substr(3));
    TRACE(line);
    // Must be cleared before the shout: a handler that takes the command sets it, and the test
    // below reads it as soon as the shout returns.
    _ValidCommand = false;
    const std::string first = word(0);
    // The typed word selects the handler by name, so `LS` reaches `_customEvent_ls`. Arguments
    // keep their case. A new command needs a handler with a lower-case name that sets
    // `_ValidCommand`.
    Script::shoutToScene("_customEvent_" + lowerAscii(first), Dynamic::array());
    if (first.empty()) {
        _customBlock_lgb_append("ENTER key works!");
    } else if (!_ValidCommand) {
        _customBlock_lgb_append("Command disabled or not recognized.");
    }
    // A command that closed the console gets no prompt here. It comes back from `handOver` or
    // `launchStep` if the scene or game is refused.
    if (!Script::isTransitioning() && !_Closing) sayToSelf("ResetPrompt");
}

// --- small commands ---

void Design_202_202_LoadGameBehavior::_customEvent_help() {
    _ValidCommand = true;
    static const char* const LINES[] = {
        "cd      -- Change node",
        "viver   -- Launch map editor and load specified map or NEW map",
        "vsedit  -- Launch vsound editor",
        "errors  -- View any logged error messages",
        "import  -- Read assets from library",
        "ls      -- List assets",
        "view    -- View an image asset",
        "vmap    -- Launch map viewer and load specified map",
        "play    -- Play a sound track collection",
        "",
        "launch  -- Launch game",
        "exit    -- Exits program",
    };
    for (const char* line : LINES) _customBlock_lgb_append(line);
}

void Design_202_202_LoadGameBehavior::_customEvent_exit() {
    _ValidCommand = true;
    _customBlock_lgb_append("Goodbye!");
    Script::exitGame();
}

void Design_202_202_LoadGameBehavior::_customEvent_reboot() {
    _ValidCommand = true;
    Script::setGameAttribute("did_load_editor", Dynamic(false));
    // With this flag off, `draw` shows the normal banner instead of the error view, even if an
    // error occurs during the new load.
    Script::setGameAttribute("Game Initialized", Dynamic(false));
    OrvintEngine::restart();
    // The load that follows starts clean: an error left from before (the one that sent the user
    // to reboot, seen on the error screen or the console's pause) would make its first step look
    // unrecoverable, and the console would take no command again, not even exit.
    OrvintEngine::resetErrors();
    Script::switchSceneIfPresent(25, nullptr, Script::createCrossfadeTransition(0.01));
}

void Design_202_202_LoadGameBehavior::_customEvent_resize() { _ValidCommand = true; }

// Flips the flag on each call. `boxColour` shows it as hue 200 on the banner box, unless an error
// colours the box first.
void Design_202_202_LoadGameBehavior::_customEvent_ladder() {
    _ValidCommand = true;
    Script::setGameAttribute("Debug Enabled", Dynamic(!Script::asBoolean(Script::getGameAttribute("Debug Enabled"))));
}

// Also a toggle, shown as hue 130, but only while there is no error and "Debug Enabled" is off,
// because `boxColour` tests those first.
void Design_202_202_LoadGameBehavior::_customEvent_marblestone() {
    _ValidCommand = true;
    Script::setGameAttribute("Lab Mode", Dynamic(!Script::asBoolean(Script::getGameAttribute("Lab Mode"))));
}

// --- launch ---

void Design_202_202_LoadGameBehavior::_customEvent_launch() {
    OrvintEngine::resetErrors();
    Script::setGameAttribute("Custom Launch", Dynamic(false));
    _Closing = true;
    _ValidCommand = true;
    _customBlock_lgb_append("Loading \"Orvint\"");
    if (wordCount() > 1) {
        std::string joined = word(1);
        // Puts the words back together with single blanks, which restores the typed name exactly:
        // "a  b" was split into "a", an empty word and "b", and becomes "a  b" again.
        for (std::size_t i = 2; i < wordCount(); ++i) joined += " " + word(i);
        _m = joined;
        Script::setGameAttribute("Game", Dynamic(_m));
    } else {
        Script::setGameAttribute("Game", Dynamic("BEX"));
    }
    // The game starts half a second later. The weak pointer makes that step do nothing if the
    // console is gone by then.
    std::weak_ptr<Self> weak = std::static_pointer_cast<Self>(shared_from_this());
    Script::runLater(500, Dynamic::function([weak](DynamicArray&) {
                         if (auto me = weak.lock()) me->launchStep();
                         return Dynamic();
                     }));
}

void Design_202_202_LoadGameBehavior::launchStep() {
    // The name comes from the game attribute, not from `_Command`, so the step needs nothing of
    // the typed line.
    const std::string game = Script::getGameAttribute("Game").toString();
    if (OrvintEngine::beginGame(game)) {
        TRACE("Scene Switch");
        Script::switchSceneIfPresent(16, Script::createFadeOut(0.01), Script::createFadeIn(0.01));
        // `_Closing` stays set on success, so the console takes no input while the scene changes.
        return;
    }
    _customBlock_lgb_append("Game definition \"" + game + "\" not declared or fault.");
    // The flag is cleared after the message and before the prompt. The prompt has to be the last
    // line, because typing and the parser work on that one.
    _Closing = false;
    sayToSelf("ResetPrompt");
}

}  // namespace scripts
