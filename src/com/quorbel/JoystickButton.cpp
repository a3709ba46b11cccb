/*
 * Turns the text naming a joystick input into an object holding that text and a short list of
 * numbers. fromID looks the text up in the cache held by one static State; on a miss, parse splits
 * the text into device, kind, index and sign, with readInt reading the numbers, and the result is
 * stored under the exact text. Parsing rejects nothing, so a malformed text still gets an object.
 * The registration at the end gives scripts the class and a copy of the cache.
 */
#include "com/quorbel/JoystickButton.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

#include <cctype>
#include <limits>

namespace com::quorbel {

namespace {

// Leading blanks, an optional sign, then decimal digits (hexadecimal after "0x"), up to the first
// other character; 0 without digits. Saturates instead of overflowing on a long digit run.
int readInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // The sign is read before the base prefix, so "-0x1F" gives -31; a prefix with no digits after
    // it, as in "0x", gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    long long value = 0;
    // One above the int maximum, so one clamp serves both signs: negated it is exactly the int
    // minimum, and a positive value is cut to the maximum below. Clamping at each digit keeps
    // value * base + digit far inside long long.
    constexpr long long LIMIT = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        int digit;
        if (std::isdigit(ch)) {
            digit = ch - '0';
        } else if (base == 16 && std::isxdigit(ch)) {
            digit = std::tolower(ch) - 'a' + 10;
        } else {
            break;
        }
        value = value * base + digit;
        if (value > LIMIT) value = LIMIT;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

std::vector<int> parse(const std::string& id) {
    // Without a comma, find gives npos and the whole text goes to readInt, which stops at the
    // first character that is no digit.
    const int device = readInt(std::string_view(id).substr(0, id.find(',')));
    const std::size_t lastBlank = id.rfind(' ');
    // "1, -axis 2" becomes {1, AXIS, 2, -1}: the index follows the last blank, and the sign is the
    // character just before "axis", where anything but '+' counts as minus.
    if (const std::size_t axis = id.find("axis"); axis != std::string::npos) {
        const int index = lastBlank == std::string::npos ? 0 : readInt(std::string_view(id).substr(lastBlank + 1));
        const int sign = axis > 0 && id[axis - 1] == '+' ? 1 : -1;
        return {device, JoystickButton::AXIS, index, sign};
    }
    if (id.find("hat") != std::string::npos) {
        // The second piece when split at every blank (empty pieces count).
        std::string second;
        // "0, up hat" has blanks at positions 2 and 5, so the piece between them is "up" and the
        // result {0, HAT, 1, -1}.
        if (const std::size_t first = id.find(' '); first != std::string::npos) {
            const std::size_t end = id.find(' ', first + 1);
            second = id.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
        }
        struct Word {
            const char* word;
            int hatAxis, direction;
        };
        static constexpr Word words[] = {{"up", 1, -1}, {"down", 1, 1}, {"left", 0, -1}, {"right", 0, 1}};
        for (const Word& w : words) {
            if (second == w.word) return {device, JoystickButton::HAT, w.hatAxis, w.direction};
        }
        return {device, JoystickButton::HAT, 0, 0};
    }
    // From the last blank on (the blank itself is skipped as leading white space).
    const int index = lastBlank == std::string::npos ? 0 : readInt(std::string_view(id).substr(lastBlank));
    // "0, 3" gives {0, BUTTON, 3}. The index depends on a blank: "0,3" gives {0, BUTTON, 0}.
    return {device, JoystickButton::BUTTON, index};
}

}  // namespace

JoystickButton::State& JoystickButton::state() {
    static State s;
    return s;
}

// Objects held elsewhere survive this, but fromID then makes a new object for the same text, so
// pointers from before and after a reset differ.
void JoystickButton::resetStatics() { state() = State{}; }

JoystickButtonPtr JoystickButton::fromID(const std::string& id) {
    auto& cache = state().cacheFromID;
    if (auto it = cache.find(id); it != cache.end()) return it->second;
    auto button = std::make_shared<JoystickButton>();
    button->id = id;
    button->a = parse(id);
    cache.emplace(id, button);
    return button;
}

// Compares texts, not pointers or parsed numbers; null is never equal.
bool JoystickButton::equals(const JoystickButtonPtr& other) const { return other && other->id == id; }

}  // namespace com::quorbel

using com::quorbel::JoystickButton;

// The cache lives as long as the process: identifiers are the same objects across a reload.
ORVINT_STATIC_STATE_PROCESS(JoystickButton, "JoystickButton");

ORVINT_REGISTER_CLASS(JoystickButton, "com.quorbel.JoystickButton", platform::core::Object) {
    c.constructor<>()
        .readOnly("id", &JoystickButton::id)
        .readOnly("a", &JoystickButton::a)
        .method("equals", &JoystickButton::equals)
        .staticReadOnly("DEVICE", &JoystickButton::DEVICE)
        .staticReadOnly("TYPE", &JoystickButton::TYPE)
        .staticReadOnly("AXIS", &JoystickButton::AXIS)
        .staticReadOnly("HAT", &JoystickButton::HAT)
        .staticReadOnly("BUTTON", &JoystickButton::BUTTON)
        .staticReadOnly("BALL", &JoystickButton::BALL)
        .staticReadOnly("UP", &JoystickButton::UP)
        .staticReadOnly("DOWN", &JoystickButton::DOWN)
        .staticReadOnly("LEFT", &JoystickButton::LEFT)
        .staticReadOnly("RIGHT", &JoystickButton::RIGHT)
        .staticProperty(
            "cacheFromID",
            [] {
                // Built anew for each read, so adding or removing entries leaves the cache alone;
                // the buttons in it are the cached objects themselves.
                auto map = platform::core::Dynamic::map();
                for (const auto& [id, button] : JoystickButton::state().cacheFromID) {
                    map.set(id, platform::core::Dynamic(platform::core::ObjectPtr(button)));
                }
                return map;
            },
            nullptr)
        .staticMethod("fromID", &JoystickButton::fromID);
}
