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

std::map<std::string, int> buildNameMap() {
    std::map<std::string, int> m;
    for (int i = 0; i <= 9; ++i) {
        m[numbered("NUMBER_", i)] = 48 + i;
        m[numbered("NUMPAD_", i)] = 96 + i;
    }
    for (char c = 'A'; c <= 'Z'; ++c) m[std::string(1, c)] = c;
    for (int i = 1; i <= 15; ++i) m[numbered("F", i)] = 111 + i;
    const std::pair<const char*, int> named[] = {
        {"NUMPAD_MULTIPLY", 106}, {"NUMPAD_ADD", 107}, {"NUMPAD_ENTER", 108}, {"NUMPAD_SUBTRACT", 109},
        {"NUMPAD_DECIMAL", 110},  {"NUMPAD_DIVIDE", 111}, {"BACKSPACE", 8},   {"TAB", 9},
        {"ENTER", 13},            {"COMMAND", 15},     {"SHIFT", 16},        {"CONTROL", 17},
        {"ALTERNATE", 18},        {"BREAK", 19},       {"CAPS_LOCK", 20},    {"NUMPAD", 21},
        {"ESCAPE", 27},           {"SPACE", 32},       {"PAGE_UP", 33},      {"PAGE_DOWN", 34},
        {"END", 35},              {"HOME", 36},        {"LEFT", 37},         {"UP", 38},
        {"RIGHT", 39},            {"DOWN", 40},        {"INSERT", 45},       {"DELETE", 46},
        {"NUMLOCK", 144},         {"SEMICOLON", 186},  {"EQUAL", 187},       {"COMMA", 188},
        {"MINUS", 189},           {"PERIOD", 190},     {"SLASH", 191},       {"BACKQUOTE", 192},
        {"LEFTBRACKET", 219},     {"BACKSLASH", 220},  {"RIGHTBRACKET", 221}, {"QUOTE", 222},
    };
    for (const auto& [name, code] : named) m[name] = code;
    return m;
}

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

const std::map<std::string, int>& Key::keyboardNameMap() {
    static const std::map<std::string, int> map = buildNameMap();
    return map;
}

int Key::keyFromName(const std::string& name) {
    const auto& map = keyboardNameMap();
    auto it = map.find(name);
    return it == map.end() ? 0 : it->second;
}

std::string Key::nameOfKey(int code) {
    if (code >= A && code <= Z) return std::string(1, static_cast<char>(code));
    if (code >= F1 && code <= F15) return numbered("F", code - 111);
    if (code >= NUMPAD_0 && code <= NUMPAD_9) return numbered("NUMPAD ", code - 96);
    if (const char* name = namedKey(code)) return name;
    // The character with that code; codes that name no character (negative, surrogates, beyond
    // U+10FFFF, the platform's 7001 + scancode are fine) give the replacement character.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return "\xEF\xBF\xBD";
    if (code == 0) return std::string(1, '\0');
    return platform::core::Utf8::encode(static_cast<char32_t>(code));
}

}  // namespace com::quorbel

using com::quorbel::Key;

ORVINT_REGISTER_STATICS(Key, "com.quorbel.Key") {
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
        for (int i = from; i <= to; ++i) {
            const platform::core::Dynamic value(first + i - from);
            std::string name = prefix;
            name += std::to_string(i);
            c.staticProperty(name, [value] { return value; }, nullptr);
        }
    };
    family("DIGIT_", 48, 0, 9);
    family("NUMPAD_", 96, 0, 9);
    family("F", 112, 1, 15);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const platform::core::Dynamic value(static_cast<int>(letter));
        c.staticProperty(std::string(1, letter), [value] { return value; }, nullptr);
    }
    c.staticProperty(
        "keyboardNameMap",
        [] {
            auto map = platform::core::Dynamic::map();
            for (const auto& [name, code] : Key::keyboardNameMap()) map.set(name, code);
            return map;
        },
        nullptr);
    c.staticMethod("keyFromName", &Key::keyFromName).staticMethod("nameOfKey", &Key::nameOfKey);
}
