#include "com/quorbel/Key.h"

#include "platform/core/ClassBuilder.h"

#include <unordered_map>
#include <utility>

namespace com::quorbel {

namespace {

std::unordered_map<std::string, int> buildNameMap() {
    std::unordered_map<std::string, int> m;
    // Names are built by appending: g++ 12 at -O3 warns a false -Wrestrict on "literal" + string.
    auto numbered = [](const char* prefix, int i) {
        std::string name = prefix;
        name += std::to_string(i);
        return name;
    };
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

}  // namespace

int Key::keyFromName(const std::string& name) {
    static const std::unordered_map<std::string, int> map = buildNameMap();
    auto it = map.find(name);
    return it == map.end() ? 0 : it->second;
}

}  // namespace com::quorbel

using com::quorbel::Key;

ORVINT_REGISTER_STATICS(Key, "com.quorbel.Key") {
    static constexpr std::pair<const char*, const int*> codes[] = {
        {"ANY", &Key::ANY},         {"BACKSPACE", &Key::BACKSPACE}, {"TAB", &Key::TAB},   {"ENTER", &Key::ENTER},
        {"SHIFT", &Key::SHIFT},     {"CONTROL", &Key::CONTROL},     {"CAPS_LOCK", &Key::CAPS_LOCK},
        {"ESCAPE", &Key::ESCAPE},   {"SPACE", &Key::SPACE},         {"LEFT", &Key::LEFT}, {"UP", &Key::UP},
        {"RIGHT", &Key::RIGHT},     {"DOWN", &Key::DOWN},
    };
    for (const auto& [name, code] : codes) c.staticReadOnly(name, code);
    c.staticMethod("keyFromName", &Key::keyFromName);
}
