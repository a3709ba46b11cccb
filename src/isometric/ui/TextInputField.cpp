/*
 * Edits a line of UTF-8 text as keys and clicks arrive. A key is first matched by key code as a
 * deletion or Enter; otherwise its character is inserted if the accepted set allows it. Each edit,
 * click and reset stores a new cursorPosition and then calls updateCursorPXPosition, which
 * measures the text before the cursor and has the owner drawn again. Positions count code points
 * and are turned into byte offsets just before the string is changed.
 */
#include "isometric/ui/TextInputField.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "isometric/core/IsoFields.h"
#include "isometric/ui/InterfaceElement.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Utf8.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct CharacterSet {
    std::string_view characters;
    bool leadNegative;
};

// Types 1 to 6, in order.
constexpr std::array<CharacterSet, 6> CHARACTER_SETS{{
    {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789", false},
    {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ", false},
    {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", false},
    {"0123456789-", true},
    {"0123456789.-", true},
    {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ._-0123456789", false},
}};

// The byte offset where code point n begins (the text's size for n at or past its length).
std::size_t byteOffset(std::string_view text, std::int32_t n) {
    // In "é1" the first character takes two bytes, so n = 1 gives 2. A negative n gives 0.
    std::size_t pos = 0;
    for (std::int32_t i = 0; i < n && pos < text.size(); ++i) {
        pos += platform::core::Utf8::characterLength(text, pos);
    }
    return pos;
}

}  // namespace

TextInputField::TextInputField(const std::shared_ptr<InterfaceElement>& owner, std::string initcontent,
                               const Dyn& type)
    : owner(owner), initcontent(std::move(initcontent)) {
    // Copied from the member, because the parameter of the same name has already been moved from.
    content = this->initcontent;
    const double number = type.isNumber() ? type.asNumber() : 0.0;
    tiftype = platform::core::truncTo<std::int32_t>(number);
    // The set is picked by the value itself: 5.5 keeps tiftype 5 but matches no set.
    for (std::size_t i = 0; i < CHARACTER_SETS.size(); ++i) {
        // Type t sits at index t - 1: a value of 4 matches at i = 3, the digits with "-".
        if (number != static_cast<double>(i + 1)) continue;
        setAcceptableCharacters(std::string(CHARACTER_SETS[i].characters));
        leadNegative = CHARACTER_SETS[i].leadNegative;
    }
    // Set directly, so construction does not draw the owner; cursorPXPosition stays 0 until
    // updateCursorPXPosition runs.
    cursorPosition = lengthOf(content);
}

std::int32_t TextInputField::lengthOf(const std::string& text) {
    std::int32_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += platform::core::Utf8::characterLength(text, pos)) ++n;
    return n;
}

void TextInputField::setAcceptableCharacters(const std::string& text) {
    acceptableCharacters = platform::core::Utf8::characters(text);
}

// Clamps on reading and does not write back: with "abc", a cursorPosition of 9 reads as 3 and -2
// as 0.
std::int32_t TextInputField::cursor() const { return std::clamp(cursorPosition, 0, lengthOf(content)); }

// --- keys ---

void TextInputField::processKeyboard(const Dyn& event) {
    const auto key = event.getObjectAs<com::quorbel::Input::KeyEvent>();
    if (!key) return;
    // These keys are handled before the character set is consulted, so a restricted set cannot
    // block deleting or Enter.
    switch (key->event.keyCode) {
    case KEY_BACKSPACE: delCharacter(Dyn(0)); return;
    case KEY_DELETE: delCharacter(Dyn(1)); return;
    case KEY_ENTER: onEnter(); return;
    default: break;
    }
    const std::string c = com::quorbel::behavior::Script::charFromCharCode(key->event.charCode);
    if (acceptableCharacters.empty()) {
        if (!c.empty()) addCharacter(c);
        return;
    }
    if (std::find(acceptableCharacters.begin(), acceptableCharacters.end(), c) != acceptableCharacters.end()) {
        addCharacter(c);
    } else if ((tiftype == 4 || tiftype == 5) && content.empty() && c == "-") {
        // A set without "-" still lets a number field start negative.
        addCharacter("-");
    }
}

// --- editing ---

void TextInputField::addCharacter(const std::string& t) {
    if (t.empty()) return;
    // The clamped position is used for both the insertion and the new cursor: "x" put into "abc"
    // at 1 gives "axbc" with the cursor at 2.
    const std::int32_t at = cursor();
    content.insert(byteOffset(content, at), t);
    cursorPosition = at + 1;
    updateCursorPXPosition();
}

void TextInputField::delCharacter(const Dyn& direction) {
    const double d = direction.isNumber() ? direction.asNumber() : 0.0;
    const std::int32_t at = cursor();
    const std::int32_t length = lengthOf(content);
    std::int32_t removed = -1;  // the index of the character to remove
    if (d == 0.0 && at > 0) {
        // In "abc" with the cursor at 2, direction 0 removes index 1 and leaves "ac" with the
        // cursor at 1; direction 1 removes index 2 and leaves "ab" with the cursor still at 2.
        removed = at - 1;
    } else if (d == 1.0 && at < length) {
        removed = at;
    } else if (d == 1.0 && length == 0) {
        // Emptying an empty text counts as a removal: the owner is drawn again.
        removed = 0;
    }
    if (removed < 0) return;
    // An empty text gets here with removed = 0 but has nothing to erase; it only goes on to the
    // redraw.
    if (length > 0) {
        const std::size_t from = byteOffset(content, removed);
        content.erase(from, platform::core::Utf8::characterLength(content, from));
    }
    cursorPosition = d == 0.0 ? at - 1 : at;
    updateCursorPXPosition();
}

void TextInputField::reset() {
    content = initcontent;
    cursorPosition = lengthOf(content);
    updateCursorPXPosition();
}

// --- cursor ---

double TextInputField::charWidth(const std::string& ch) const {
    // A character measures 0 when the owner is gone or has no usable body font, so callers need no
    // check of their own.
    const auto element = owner.lock();
    if (!element || !element->body_font || !element->body_font->font) return 0.0;
    return element->body_font->font->getTextWidth(ch);
}

void TextInputField::updateCursorPXPosition() {
    const auto element = owner.lock();
    // The sum stays a double and is cut once at the end: a margin of 2 and three widths of 5.5
    // give 18.5, stored as 18. Cutting each width would give 17.
    double px = element ? element->margin_left : 0;
    const std::int32_t n = cursor();
    const auto chars = platform::core::Utf8::characters(content);
    for (std::int32_t i = 0; i < n; ++i) px += charWidth(chars[static_cast<std::size_t>(i)]);
    cursorPXPosition = platform::core::truncTo<std::int32_t>(px);
    redrawOwner();
}

// Puts the cursor before the first character whose right edge lies beyond px. With three
// characters 10 wide, px = 12 passes the first edge at 10 but not the second at 20, so the cursor
// becomes 1; px = 35 passes them all and gives 3. An empty text gives 0.
void TextInputField::updateCursorPositionOnClick(double px) {
    const auto chars = platform::core::Utf8::characters(content);
    cursorPosition = 0;
    double sum = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        sum += charWidth(chars[i]);
        if (px < sum) {
            cursorPosition = static_cast<std::int32_t>(i);
            break;
        }
        if (i + 1 == chars.size()) cursorPosition = static_cast<std::int32_t>(chars.size());
    }
    updateCursorPXPosition();
}

void TextInputField::redrawOwner() const {
    const auto element = owner.lock();
    if (!element || element->is_deleting) return;
    element->render();
    element->show();
}

// --- registration ---

ORVINT_REGISTER_CLASS(TextInputField, "TextInputField", platform::core::Object) {
    using T = TextInputField;
    c.factory([](platform::core::DynamicArray& args) {
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : platform::core::Dynamic(); };
        return std::make_shared<T>(arg(0).getObjectAs<InterfaceElement>(),
                                   platform::core::fromDynamic<std::string>(arg(1)), arg(2));
    });
    isometric_fields::weakField(c, "owner", &T::owner);
    c.field("initcontent", &T::initcontent)
        .field("content", &T::content)
        .field("tiftype", &T::tiftype)
        .field("acceptableCharacters", &T::acceptableCharacters)
        .field("leadNegative", &T::leadNegative)
        .field("cursorPosition", &T::cursorPosition)
        .field("cursorPXPosition", &T::cursorPXPosition)
        .field("tifActive", &T::tifActive)
        .method("setAcceptableCharacters", &T::setAcceptableCharacters)
        .method("processKeyboard", &T::processKeyboard)
        .method("addCharacter", &T::addCharacter)
        .method("delCharacter", &T::delCharacter)
        .method("onEnter", &T::onEnter)
        .method("updateCursorPXPosition", &T::updateCursorPXPosition)
        .method("updateCursorPositionOnClick", &T::updateCursorPositionOnClick)
        .method("reset", &T::reset);
}
