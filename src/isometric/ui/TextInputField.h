// A one-line editable text box held by an interface element (`tif`): its text, its cursor and the
// characters a key may insert. Keys reach it through InterfaceManager's key pass, clicks through
// the element's activateTIF; the element draws it (renderTIF) and reads it back (getValue).
// Counts (cursor, lengths) are code points of the UTF-8 text; a byte that is no UTF-8 counts one.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class InterfaceElement;

class TextInputField : public platform::core::Object {
public:
    using Dyn = platform::core::Dynamic;

    static constexpr std::int32_t KEY_BACKSPACE = 8;
    static constexpr std::int32_t KEY_DELETE = 46;
    static constexpr std::int32_t KEY_ENTER = 13;

    // tiftype: a number 1 to 6 picks a character set; anything else accepts every character, and
    // a value that is no number counts 0. The cursor starts at the end of the text.
    TextInputField(const std::shared_ptr<InterfaceElement>& owner, std::string initcontent, const Dyn& tiftype = Dyn());

    // One entry per code point; the empty text accepts every character.
    void setAcceptableCharacters(const std::string& text);
    // event: a key event of the display layer; anything else (null included) is ignored.
    void processKeyboard(const Dyn& event);
    // Inserts t at the cursor and moves the cursor one on; the empty text changes nothing.
    void addCharacter(const std::string& t);
    // direction 0 removes before the cursor, 1 after it; a value that is no number counts 0, any
    // other number removes nothing. Nothing removed: nothing redrawn.
    void delCharacter(const Dyn& direction = Dyn(0));
    void onEnter() {}
    // The cursor's pixel column in the owner's picture; then the owner is drawn and shown.
    void updateCursorPXPosition();
    // px: the click's offset from the element's left edge. The widths are summed from 0, not from
    // the left margin where the text begins.
    void updateCursorPositionOnClick(double px);
    void reset();

    // The number of code points of text.
    static std::int32_t lengthOf(const std::string& text);

    // ---- fields, in declared order ----
    // Non-owning: the element holds the field.
    std::weak_ptr<InterfaceElement> owner;
    std::string initcontent;
    std::string content;
    std::int32_t tiftype = 0;
    std::vector<std::string> acceptableCharacters;
    bool leadNegative = false;
    std::int32_t cursorPosition = 0;
    std::int32_t cursorPXPosition = 0;
    bool tifActive = false;

private:
    // cursorPosition within 0 .. the text's length: scripts may set it to anything.
    std::int32_t cursor() const;
    // The width of one character in the owner's body font, in the font's own pixels.
    double charWidth(const std::string& ch) const;
    // Draws and shows the owner, unless it is gone or being deleted (a deleted element stays
    // off the screen for good).
    void redrawOwner() const;
};
