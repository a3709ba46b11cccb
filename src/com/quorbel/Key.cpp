/*
 * Translates between key codes and key names in both directions and publishes both to scripts.
 * keyFromName searches a table that buildNameMap fills once, while nameOfKey works by rule: code
 * ranges, then a switch of fixed names, then the character with that code. The two directions
 * spell some keys differently, so a name from nameOfKey is not always one that keyFromName
 * accepts: the table has "PAGE_UP", the reported name is "PAGE UP". The registration at the end
 * publishes the codes under a further set of constant names.
 */
#include "com/quorbel/Key.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Utf8.h"

#include <utility>

namespace com::quorbel {

namespace {

// Names are built by appending: g++ 12 at -O3 warns a false -Wrestrict on "literal" + string.
std::string numbered(const char* prefix, int i) {
    std::string name = prefix;
    name += std::to_string(i);
    return name;
}

// The spellings entered here are exactly those keyFromName accepts. The digit row is NUMBER_0 to
// NUMBER_9 in this table, whereas scripts read the same codes as DIGIT_0 to DIGIT_9.
std::map<std::string, int> buildNameMap() {
    using platform::input::KeyCodes;
    std::map<std::string, int> m;
    // Both digit families rely on consecutive codes: NUMBER_7 gets DIGIT_0 + 7.
    for (int i = 0; i <= 9; ++i) {
        m[numbered("NUMBER_", i)] = Key::DIGIT_0 + i;
        m[numbered("NUMPAD_", i)] = Key::NUMPAD_0 + i;
    }
    for (char c = 'A'; c <= 'Z'; ++c) m[std::string(1, c)] = Key::A + (c - 'A');
    // These names count from 1, hence the - 1: F5 gets F1 + 5 - 1, four above F1.
    for (int i = 1; i <= 15; ++i) m[numbered("F", i)] = Key::F1 + i - 1;
    const std::pair<const char*, int> named[] = {
        {"NUMPAD_MULTIPLY", KeyCodes::NUMPAD_MULTIPLY},
        {"NUMPAD_ADD", KeyCodes::NUMPAD_ADD},
        {"NUMPAD_ENTER", KeyCodes::NUMPAD_ENTER},
        {"NUMPAD_SUBTRACT", KeyCodes::NUMPAD_SUBTRACT},
        {"NUMPAD_DECIMAL", KeyCodes::NUMPAD_DECIMAL},
        {"NUMPAD_DIVIDE", KeyCodes::NUMPAD_DIVIDE},
        {"BACKSPACE", KeyCodes::BACKSPACE},
        {"TAB", KeyCodes::TAB},
        {"ENTER", KeyCodes::ENTER},
        {"COMMAND", KeyCodes::COMMAND},
        {"SHIFT", KeyCodes::SHIFT},
        {"CONTROL", KeyCodes::CONTROL},
        {"ALTERNATE", KeyCodes::ALTERNATE},
        {"BREAK", KeyCodes::BREAK},
        {"CAPS_LOCK", KeyCodes::CAPS_LOCK},
        {"NUMPAD", KeyCodes::NUMPAD},
        {"ESCAPE", KeyCodes::ESCAPE},
        {"SPACE", KeyCodes::SPACE},
        {"PAGE_UP", KeyCodes::PAGE_UP},
        {"PAGE_DOWN", KeyCodes::PAGE_DOWN},
        {"END", KeyCodes::END},
        {"HOME", KeyCodes::HOME},
        {"LEFT", KeyCodes::LEFT},
        {"UP", KeyCodes::UP},
        {"RIGHT", KeyCodes::RIGHT},
        {"DOWN", KeyCodes::DOWN},
        {"INSERT", KeyCodes::INSERT},
        {"DELETE", KeyCodes::DELETE},
        {"NUMLOCK", KeyCodes::NUMLOCK},
        {"SEMICOLON", KeyCodes::SEMICOLON},
        {"EQUAL", KeyCodes::EQUAL},
        {"COMMA", KeyCodes::COMMA},
        {"MINUS", KeyCodes::MINUS},
        {"PERIOD", KeyCodes::PERIOD},
        {"SLASH", KeyCodes::SLASH},
        {"BACKQUOTE", KeyCodes::BACKQUOTE},
        {"LEFTBRACKET", KeyCodes::LEFTBRACKET},
        {"BACKSLASH", KeyCodes::BACKSLASH},
        {"RIGHTBRACKET", KeyCodes::RIGHTBRACKET},
        {"QUOTE", KeyCodes::QUOTE},
    };
    // Assignment replaces an equal name, so a later entry would win over an earlier one; no name
    // in the list repeats another or one from the loops above.
    for (const auto& [name, code] : named) m[name] = code;
    return m;
}

// Null means there is no fixed name and sends nameOfKey on to its character rule. Two keys sharing
// a code cannot both be listed, since duplicate case labels do not compile.
const char* namedKey(int code) {
    switch (code) {
        case Key::BACKSPACE: return "BACKSPACE";
        case Key::TAB: return "TAB";
        case Key::ENTER: return "ENTER";
        case Key::SHIFT: return "SHIFT";
        case Key::CONTROL: return "CONTROL";
        case Key::CAPS_LOCK: return "CAPS LOCK";
        case Key::ESCAPE: return "ESCAPE";
        case Key::SPACE: return "SPACE";
        case Key::PAGE_UP: return "PAGE UP";
        case Key::PAGE_DOWN: return "PAGE DOWN";
        case Key::END: return "END";
        case Key::HOME: return "HOME";
        case Key::LEFT: return "LEFT";
        case Key::UP: return "UP";
        case Key::RIGHT: return "RIGHT";
        case Key::DOWN: return "DOWN";
        case Key::INSERT: return "INSERT";
        case Key::DELETE: return "DELETE";
        default: return nullptr;
    }
}

}  // namespace

// Built on the first call and kept until the process ends, so the reference stays valid and the
// table cannot change under a caller.
const std::map<std::string, int>& Key::keyboardNameMap() {
    static const std::map<std::string, int> map = buildNameMap();
    return map;
}

// The match is exact, case included: "space" is unknown and gives 0, so callers must treat 0 as
// "no such key".
int Key::keyFromName(const std::string& name) {
    const auto& map = keyboardNameMap();
    auto it = map.find(name);
    return it == map.end() ? 0 : it->second;
}

// The order matters: ranges and fixed names come before the character rule, which would otherwise
// turn a key such as BACKSPACE into the character that shares its number.
std::string Key::nameOfKey(int code) {
    // The cast yields the right letter only while the codes A to Z equal their ASCII values.
    if (code >= A && code <= Z) return std::string(1, static_cast<char>(code));
    if (code >= F1 && code <= F15) return numbered("F", code - F1 + 1);
    // Written with a blank: NUMPAD_0 + 7 reads "NUMPAD 7", while the name table has "NUMPAD_7".
    if (code >= NUMPAD_0 && code <= NUMPAD_9) return numbered("NUMPAD ", code - NUMPAD_0);
    if (const char* name = namedKey(code)) return name;
    // The character with that code; codes that name no character (negative, surrogates, beyond
    // U+10FFFF, the platform's 7001 + scancode are fine) give the replacement character.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return "\xEF\xBF\xBD";
    // A string of length 1 holding the zero character; a plain "\0" literal would convert to an
    // empty string.
    if (code == 0) return std::string(1, '\0');
    return platform::core::Utf8::encode(static_cast<char32_t>(code));
}

}  // namespace com::quorbel

using com::quorbel::Key;

ORVINT_REGISTER_STATICS(Key, "com.quorbel.Key") {
    // Script names can differ from those of the name table: the brackets are LEFT_SQUARE_BRACKET
    // here but LEFTBRACKET there, and ANY has no entry there at all.
    static constexpr std::pair<const char*, const int*> codes[] = {
        {"ANY", &Key::ANY},
        {"BACKSPACE", &Key::BACKSPACE},
        {"TAB", &Key::TAB},
        {"ENTER", &Key::ENTER},
        {"SHIFT", &Key::SHIFT},
        {"CONTROL", &Key::CONTROL},
        {"CAPS_LOCK", &Key::CAPS_LOCK},
        {"ESCAPE", &Key::ESCAPE},
        {"SPACE", &Key::SPACE},
        {"PAGE_UP", &Key::PAGE_UP},
        {"PAGE_DOWN", &Key::PAGE_DOWN},
        {"END", &Key::END},
        {"HOME", &Key::HOME},
        {"LEFT", &Key::LEFT},
        {"UP", &Key::UP},
        {"RIGHT", &Key::RIGHT},
        {"DOWN", &Key::DOWN},
        {"INSERT", &Key::INSERT},
        {"DELETE", &Key::DELETE},
        {"NUMPAD_MULTIPLY", &Key::NUMPAD_MULTIPLY},
        {"NUMPAD_ADD", &Key::NUMPAD_ADD},
        {"NUMPAD_ENTER", &Key::NUMPAD_ENTER},
        {"NUMPAD_SUBTRACT", &Key::NUMPAD_SUBTRACT},
        {"NUMPAD_DECIMAL", &Key::NUMPAD_DECIMAL},
        {"NUMPAD_DIVIDE", &Key::NUMPAD_DIVIDE},
        {"LEFT_SQUARE_BRACKET", &Key::LEFT_SQUARE_BRACKET},
        {"RIGHT_SQUARE_BRACKET", &Key::RIGHT_SQUARE_BRACKET},
    };
    for (const auto& [name, code] : codes) c.staticReadOnly(name, code);
    // The numbered families are read-only properties: one getter per name, values by rule.
    auto family = [&c](const char* prefix, int first, int from, int to) {
        // i is the number in the name and from the number belonging to first, so F5 becomes F1 + 5
        // - 1 and DIGIT_3 becomes DIGIT_0 + 3.
        for (int i = from; i <= to; ++i) {
            const platform::core::Dynamic value(first + i - from);
            std::string name = prefix;
            name += std::to_string(i);
            // The getter captures value by copy because the local ends with each pass, while the
            // getter is kept for later reads.
            c.staticProperty(name, [value] { return value; }, nullptr);
        }
    };
    family("DIGIT_", Key::DIGIT_0, 0, 9);
    family("NUMPAD_", Key::NUMPAD_0, 0, 9);
    family("F", Key::F1, 1, 15);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // Takes the character itself as the code, where buildNameMap counts from Key::A; the two
        // agree as long as Key::A is 'A'.
        const platform::core::Dynamic value(static_cast<int>(letter));
        c.staticProperty(std::string(1, letter), [value] { return value; }, nullptr);
    }
    c.staticProperty(
        "keyboardNameMap",
        [] {
            // A new map for each read, so a script that changes it does not affect what
            // keyFromName finds.
            auto map = platform::core::Dynamic::map();
            for (const auto& [name, code] : Key::keyboardNameMap()) map.set(name, code);
            return map;
        },
        nullptr);
    c.staticMethod("keyFromName", &Key::keyFromName).staticMethod("nameOfKey", &Key::nameOfKey);
}
