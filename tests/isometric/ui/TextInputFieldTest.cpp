// Text input fields: the character sets by type, keys typed through the engine's key listeners
// (insertion, deletion, refused keys, code points rather than bytes, a non-key argument), the
// cursor placed by clicks through the release pass, activation and deactivation, the drawn text
// and cursor, hiding, deletion, and the operations by name with their warnings.
// The block font's glyphs advance 6 pixels; an element's left margin is 4.
#include "UiFixture.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "isometric/ui/TextInputField.h"
#include "platform/core/ClassRegistry.h"
#include "platform/events/KeyboardEvent.h"

#include <cstdint>

using namespace uitest;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Sent as the event's keyCode with a charCode of 0. SHIFT, ESCAPE, LEFT, RIGHT and F1 serve just
// the test of keys that change nothing.
constexpr int BACKSPACE = 8, DELETE = 46, ENTER = 13, SHIFT = 16, ESCAPE = 27, LEFT = 37, RIGHT = 39, F1 = 112;

// One key press: a key code with no character, or a character typed on an ordinary key (65).
struct Key {
    int keyCode;
    int charCode;
};
// A charCode of 0 marks a key without a character, so the field can act on the key code alone.
constexpr Key code(int keyCode) { return {keyCode, 0}; }
// The fixed key code keeps characters apart from editing keys: '.' has the character code 46,
// which is also DELETE's key code, so ch('.') gives {65, 46} and must insert a point rather than
// delete.
constexpr Key ch(int charCode) { return {65, charCode}; }

class TextInputFieldTest : public UiTest {
protected:
    // GoogleTest builds a new fixture for each test, so every test starts from its own initialize
    // call.
    TextInputFieldTest() { M::initialize(true); }

    // A shown, clickable 60 x 14 field element at (20, 10) with the block font.
    std::shared_ptr<TextInputField> makeField(const std::string& name, const std::string& text,
                                              const Dynamic& type = Dynamic(0), int x = 20) {
        // Needs a name not yet in use: the manager keeps a field that an element already has, so
        // loops that reuse "f" call clearElements first. The size, click flag and font are set
        // before the field is made, and showing comes last because keys reach fields of shown
        // elements.
        auto e = top(name, x, 10);
        e->width = 60;
        e->height = 14;
        M::setClick(name, true);
        M::setBodyFont(name, font);
        M::makeTextInputField(name, text, type);
        M::renderElement(name);
        M::showElement(name, false);
        // The element's tif can hold other objects than fields, so it is cast here; the result is
        // null if it holds something else.
        return std::dynamic_pointer_cast<TextInputField>(e->tif);
    }
    // Goes in at the engine's input handlers instead of calling the field, so the listener path is
    // tested too. The key goes up again at once, so none stays held between two presses.
    static void press(const Key& k) {
        com::quorbel::Input::onKeyDown(platform::events::KeyboardEvent("keyDown", k.keyCode, k.charCode));
        com::quorbel::Input::onKeyUp(platform::events::KeyboardEvent("keyUp", k.keyCode, 0));
    }
    // One press for each byte, so plain ASCII only: an "é" would arrive as two separate
    // characters. Use ch(0xE9) for that. The cast keeps a char above 127 from turning negative
    // where char is signed.
    static void type(const std::string& ascii) {
        for (char c : ascii) press(ch(static_cast<unsigned char>(c)));
    }
    // The position is set first because the listeners are invoked without one. The coordinates are
    // the screen's, not the element's: a field at x = 20 clicked at its pixel 5 needs x = 25.
    void release(double x, double y) {
        mouseAt(x, y);
        com::quorbel::Engine::invokeListeners(bare.engine->whenMouseReleasedListeners);
    }
};

// ---- character sets ----

TEST_F(TextInputFieldTest, TheTypeChoosesTheCharacterSet) {
    // A count of 0 means no set, and typing is then unrestricted, as the key tests show for types
    // 0 and 9. The counts fit what those tests accept: type 2 takes the blank that type 3 refuses
    // (53 against 52), type 5 the point that type 4 refuses (12 against 11).
    struct Case {
        Dynamic type;
        std::int32_t tiftype;
        std::size_t count;
        bool leadNegative;
    } cases[] = {
        {Dynamic(0), 0, 0, false},   {Dynamic(1), 1, 63, false},  {Dynamic(2), 2, 53, false},
        {Dynamic(3), 3, 52, false},  {Dynamic(4), 4, 11, true},   {Dynamic(5), 5, 12, true},
        {Dynamic(6), 6, 65, false},  {Dynamic(9), 9, 0, false},   {Dynamic(-1), -1, 0, false},
        {Dynamic(5.0), 5, 12, true},
        {Dynamic(5.5), 5, 0, false},   // kept as an integer, but no set is 5.5
        {Dynamic("5"), 0, 0, false},   // a text is no number
        {Dynamic(), 0, 0, false},
    };
    for (const auto& c : cases) {
        // Built without an owner: setting up the text, the set and the cursor needs no element.
        TextInputField f(nullptr, "abc", c.type);
        EXPECT_EQ(f.tiftype, c.tiftype) << c.type.toString();
        EXPECT_EQ(f.acceptableCharacters.size(), c.count) << c.type.toString();
        EXPECT_EQ(f.leadNegative, c.leadNegative) << c.type.toString();
        // The start text is not filtered: "abc" stays even in types 4 and 5, which refuse typed
        // letters.
        EXPECT_EQ(f.content, "abc");
        EXPECT_EQ(f.cursorPosition, 3);
        EXPECT_FALSE(f.tifActive);
        // The pixel column is not worked out by the constructor; it stays 0 until
        // updateCursorPXPosition or a click sets it, although the cursor already stands at 3.
        EXPECT_EQ(f.cursorPXPosition, 0);
    }
    TextInputField f(nullptr, "x", Dynamic(6));
    EXPECT_EQ(f.acceptableCharacters.front(), "a");
    EXPECT_EQ(f.acceptableCharacters[52], ".");
    // Replaces the 65 entries of type 6 instead of adding to them, and splits by code point: three
    // bytes give two entries.
    f.setAcceptableCharacters("é-");
    EXPECT_EQ(f.acceptableCharacters, (std::vector<std::string>{"é", "-"}));
    f.setAcceptableCharacters("");
    EXPECT_TRUE(f.acceptableCharacters.empty());
    // The cursor counts code points: "é" is two bytes, one character.
    EXPECT_EQ(TextInputField(nullptr, "aé", Dynamic()).cursorPosition, 2);
}

// ---- keys ----

TEST_F(TextInputFieldTest, KeysEditTheTextAtTheCursor) {
    // Each row starts a new field, puts the cursor at `cursor` and presses the keys in order. In
    // "minus anywhere", '-' makes "1-", '.' and 'a' are refused without moving the cursor, and '2'
    // makes "1-2" with the cursor at 3. The set judges single characters, not the whole number, so
    // "1.5.-" passes in type 5.
    struct Case {
        const char* what;
        int type;
        const char* start;
        int cursor;
        std::vector<Key> keys;
        const char* text;
        int cursorAfter;
    } cases[] = {
        {"backspace at the end", 0, "abc", 3, {code(BACKSPACE)}, "ab", 2},
        {"backspace inside", 0, "abc", 2, {code(BACKSPACE)}, "ac", 1},
        {"backspace at 0", 0, "abc", 0, {code(BACKSPACE)}, "abc", 0},
        {"delete at 0", 0, "abc", 0, {code(DELETE)}, "bc", 0},
        {"delete at 0 of one", 0, "a", 0, {code(DELETE)}, "", 0},
        {"delete inside", 0, "abc", 1, {code(DELETE)}, "ac", 1},
        {"delete at the end", 0, "abc", 3, {code(DELETE)}, "abc", 3},
        {"delete in an empty text", 0, "", 0, {code(DELETE)}, "", 0},
        {"x at 1", 0, "abc", 1, {ch('x')}, "axbc", 2},
        {"x at 0", 0, "abc", 0, {ch('x')}, "xabc", 1},
        {"into an empty text", 0, "", 0, {ch('x')}, "x", 1},
        {"enter", 0, "abc", 1, {code(ENTER)}, "abc", 1},
        {"type 4: minus anywhere", 4, "1", 1, {ch('-'), ch('.'), ch('a'), ch('2')}, "1-2", 3},
        {"type 5 as typed", 5, "", 0, {ch('1'), ch('.'), ch('5'), ch('.'), ch('-')}, "1.5.-", 5},
        {"type 5 refuses letters", 5, "", 0, {ch('e'), ch('E'), ch(' ')}, "", 0},
        {"type 6: a file name", 6, "", 0, {ch('m'), ch('a'), ch('p'), ch('_'), ch('0'), ch('1'), ch(' '), ch('/')},
         "map_01", 6},
        {"type 3 refuses digits and blanks", 3, "ab", 2, {ch('1'), ch(' '), ch('c')}, "abc", 3},
        {"type 2 takes blanks", 2, "ab", 2, {ch(' '), ch('1')}, "ab ", 3},
        {"type 9 takes anything", 9, "", 0, {ch('#'), ch(0xE9)}, "#é", 2},
    };
    for (const auto& c : cases) {
        M::clearElements();
        auto f = makeField("f", c.start, Dynamic(c.type));
        // Set directly rather than by a click, because a click would also move the cursor.
        f->tifActive = true;
        // A new field has its cursor at the end of the text, so the row's own position must be set
        // after makeField.
        f->cursorPosition = c.cursor;
        for (const Key& k : c.keys) press(k);
        EXPECT_EQ(f->content, c.text) << c.what;
        EXPECT_EQ(f->cursorPosition, c.cursorAfter) << c.what;
        EXPECT_TRUE(f->tifActive) << c.what;
    }
}

// The character codes 31, 127 and 159 are edges of the two control ranges, 0 to 31 and 127 to 159.
// The next code, 160, is taken in type 0, as the following test shows.
TEST_F(TextInputFieldTest, KeysWithoutACharacterChangeNothingInAnyType) {
    const Key keys[] = {code(SHIFT), code(ESCAPE), code(LEFT), code(RIGHT), code(F1), ch(31), ch(127), ch(159)};
    for (int t = 0; t <= 6; ++t) {
        M::clearElements();
        auto f = makeField("f", "ab", Dynamic(t));
        f->tifActive = true;
        // Between the two letters, so a move to either side or a deletion in either direction
        // would show.
        f->cursorPosition = 1;
        const auto picture = InterfaceManager::getInterfaceByName("f")->image;
        for (const Key& k : keys) press(k);
        EXPECT_EQ(f->content, "ab") << t;
        EXPECT_EQ(f->cursorPosition, 1) << t;
        // Nothing changed, nothing redrawn.
        EXPECT_EQ(InterfaceManager::getInterfaceByName("f")->image, picture) << t;
    }
}

// 0xA0 is 160, the lowest code above the control range. Types 1 to 6 refuse both characters
// because their sets lack them; type 0 has no set to ask. Each character is stored as two bytes of
// UTF-8.
TEST_F(TextInputFieldTest, CharactersFrom160UpOnlyInTypeZero) {
    for (int t = 0; t <= 6; ++t) {
        M::clearElements();
        auto f = makeField("f", "", Dynamic(t));
        f->tifActive = true;
        press(ch(0xE9));
        press(ch(0xA0));
        EXPECT_EQ(f->content, t == 0 ? "é\u00A0" : "") << t;
    }
}

// The field's leadNegative flag lets a minus into an empty text even when the set lacks it. With
// "1" already there the set decides, and the minus is refused.
TEST_F(TextInputFieldTest, AMinusStartsANumberOutsideItsSet) {
    struct Case {
        int type;
        const char* start;
        const char* text;
    } cases[] = {
        {4, "", "-"}, {5, "", "-"}, {4, "1", "1"}, {5, "1", "1"},
        {6, "", ""},  // only the number types start negative
    };
    for (const auto& c : cases) {
        M::clearElements();
        auto f = makeField("f", c.start, Dynamic(c.type));
        // Takes the minus out of the sets of types 4 and 5 but leaves leadNegative as the type set
        // it, so the flag alone is tested.
        f->setAcceptableCharacters("0123456789");
        f->tifActive = true;
        press(ch('-'));
        EXPECT_EQ(f->content, c.text) << c.type << " " << c.start;
    }
}

TEST_F(TextInputFieldTest, CharactersAreCodePointsNotBytes) {
    auto f = makeField("f", "", Dynamic(0));
    f->tifActive = true;
    // The steps share one field and each goes on from the text the last one left, so their order
    // matters.
    struct Step {
        Key key;
        const char* text;
        int cursor;
    } steps[] = {
        {ch(0xE9), "é", 1},
        {ch('b'), "éb", 2},
        {ch(0xE9), "ébé", 3},
        {code(BACKSPACE), "éb", 2},
        {code(BACKSPACE), "é", 1},
        {code(BACKSPACE), "", 0},
    };
    for (const auto& s : steps) {
        press(s.key);
        EXPECT_EQ(f->content, s.text) << s.text;
        EXPECT_EQ(f->cursorPosition, s.cursor) << s.text;
        // The margin of 4 plus 6 for each character: "éb" gives 4 + 12 = 16. Counting its three
        // bytes would give 22.
        EXPECT_EQ(f->cursorPXPosition, 4 + 6 * s.cursor) << s.text;
    }
    // Inside the text and after it: each "é" goes whole.
    f->content = "aéb";
    // Assigning content leaves the cursor where it was, so it is put before the "é" by hand.
    f->cursorPosition = 1;
    press(code(DELETE));
    EXPECT_EQ(f->content, "ab");
    f->content = "aéb";
    f->cursorPosition = 1;
    press(ch(0xE9));
    EXPECT_EQ(f->content, "aééb");
    EXPECT_EQ(f->cursorPosition, 2);
    // A byte that is no UTF-8 counts as one character and goes alone.
    f->content = "a\xFF";
    f->cursorPosition = 2;
    press(code(BACKSPACE));
    EXPECT_EQ(f->content, "a");
}

TEST_F(TextInputFieldTest, ANonKeyArgumentReachesTheFieldAsNullAndIsIgnored) {
    auto f = makeField("f", "ab", Dynamic(0));
    f->tifActive = true;
    const auto picture = InterfaceManager::getInterfaceByName("f")->image;
    com::quorbel::Engine::invokeListeners2(bare.engine->whenAnyKeyPressedListeners, Dynamic("x"));
    M::processKeyboard(Dynamic());
    // An object, but not a keyboard event, so the type must be checked before a key code is read.
    f->processKeyboard(Dynamic(std::make_shared<StubField>()));
    // 8 is the key code of BACKSPACE; taken for a key, it would leave "a".
    f->processKeyboard(Dynamic(8));
    EXPECT_EQ(f->content, "ab");
    EXPECT_EQ(f->cursorPosition, 2);
    EXPECT_EQ(InterfaceManager::getInterfaceByName("f")->image, picture);
}

TEST_F(TextInputFieldTest, KeysReachOnlyActiveFieldsOfShownElements) {
    auto a = makeField("a", "", Dynamic(0), 0);
    auto b = makeField("b", "", Dynamic(0), 100);
    auto c = makeField("c", "", Dynamic(0), 200);
    a->tifActive = true;
    // The flag alone is not enough: hiding c does not clear it, so it is the hidden element that
    // keeps the key from c.
    c->tifActive = true;
    M::hideElement("c", false);
    type("k");
    EXPECT_EQ(a->content, "k");
    EXPECT_EQ(b->content, "");
    // Hiding reset c; it is off the active list and takes no keys.
    EXPECT_EQ(c->content, "");
}

// ---- deletion by name ----

TEST_F(TextInputFieldTest, DeletionByNameReadsTheDirectionAsANumber) {
    // 0 deletes before the cursor, 1 after it. From "abc" with the cursor at 2, 0 removes "b" and
    // moves the cursor to 1, while 1 removes "c" and leaves it at 2. Other numbers delete nothing,
    // and 0.5 is not rounded to either.
    struct Case {
        Dynamic direction;
        const char* text;
        int cursor;
    } cases[] = {
        {Dynamic(0), "ac", 1},   {Dynamic(1), "ab", 2},        {Dynamic(1.0), "ab", 2},
        {Dynamic(2), "abc", 2},  {Dynamic(0.5), "abc", 2},     {Dynamic(-1), "abc", 2},
        {Dynamic("1"), "ac", 1},  // a text is no number: 0
        {Dynamic(), "ac", 1},
    };
    for (const auto& c : cases) {
        auto held = std::make_shared<TextInputField>(nullptr, "abc", Dynamic(0));
        held->cursorPosition = 2;
        DynamicArray args{c.direction};
        platform::core::callMember(Dynamic(held), "delCharacter", args);
        EXPECT_EQ(held->content, c.text) << c.direction.toString();
        EXPECT_EQ(held->cursorPosition, c.cursor) << c.direction.toString();
    }
}

// 9 in "abc" counts as 3, so a backspace gives "ab" with the cursor at 2; -3 counts as 0. The
// nearest end is written back only with an edit: a backspace at -3 has nothing to delete and
// leaves the cursor at -3.
TEST_F(TextInputFieldTest, ACursorSetOutsideTheTextIsTakenAtItsNearestEnd) {
    struct Case {
        int cursor;
        Key key;
        const char* text;
        int cursorAfter;
    } cases[] = {
        {9, code(BACKSPACE), "ab", 2}, {9, ch('x'), "abcx", 4}, {-3, code(DELETE), "bc", 0},
        {-3, ch('x'), "xabc", 1},      {-3, code(BACKSPACE), "abc", -3},
    };
    for (const auto& c : cases) {
        M::clearElements();
        auto f = makeField("f", "abc");
        f->tifActive = true;
        f->cursorPosition = c.cursor;
        press(c.key);
        EXPECT_EQ(f->content, c.text) << c.cursor;
        EXPECT_EQ(f->cursorPosition, c.cursorAfter) << c.cursor;
    }
}

// ---- clicks ----

TEST_F(TextInputFieldTest, AClickPutsTheCursorBeforeTheCharacterWhoseRunningWidthPassesIt) {
    // Here px counts from the element's left edge, and the right edges of "abc" lie at 6, 12 and
    // 18. At 9 the first edge beyond the click is 12, the second character's, so the cursor goes
    // to 1. The edge must be greater than the click: 6 gives 1, not 0, and 18 gives the end.
    struct Case {
        const char* text;
        int px;
        int cursor;
    } cases[] = {
        {"abc", 0, 0},
        {"abc", 5, 0},    // left of the first character's right edge, 6
        {"abc", 6, 1},
        {"abc", 9, 1},    // counted from 0: the text begins at 4, its first glyph covers 4..9 on screen
        {"abc", 17, 2},
        {"abc", 18, 3},   // past the last: the end
        {"abc", 59, 3},
        {"", 30, 0},
        {"éé", 7, 1},
    };
    for (const auto& c : cases) {
        M::clearElements();
        auto f = makeField("f", c.text);
        release(20 + c.px, 12);
        EXPECT_TRUE(f->tifActive) << c.text << " " << c.px;
        EXPECT_EQ(f->cursorPosition, c.cursor) << c.text << " " << c.px;
        EXPECT_EQ(f->cursorPXPosition, 4 + 6 * c.cursor) << c.text << " " << c.px;
    }
}

TEST_F(TextInputFieldTest, WidthsAreTheFontsOwnPixels) {
    // Neither the engine scale nor the font's own scale and spacing change the cursor's column.
    com::quorbel::Engine::state().SCALE = 2;
    // With a scale of 2 and a spacing of 3 in force, each glyph must still count 6 pixels, so
    // "abc" ends at 4 + 18 = 22.
    font->fontScale = 2;
    font->letterSpacing = 3;
    auto e = top("f", 0, 0);
    e->body_font = font;
    e->makeTextInputField("abc", Dynamic(0));
    auto f = std::dynamic_pointer_cast<TextInputField>(e->tif);
    f->updateCursorPXPosition();
    EXPECT_EQ(f->cursorPXPosition, 4 + 18);
    // Takes pixels from the element's left edge, not a screen position: 7 lies past the first
    // edge, 6, but not the second, 12.
    f->updateCursorPositionOnClick(7);
    EXPECT_EQ(f->cursorPosition, 1);
    EXPECT_EQ(f->cursorPXPosition, 4 + 6);
}

TEST_F(TextInputFieldTest, AReleaseActivatesOnlyTheFieldUnderIt) {
    auto a = makeField("a", "one", Dynamic(0), 0);
    auto b = makeField("b", "two", Dynamic(0), 100);
    auto e = top("plain", 200, 10);
    e->width = e->height = 10;
    M::setBodyFont("plain", font);
    M::makeTextInputField("plain", "x", Dynamic(0));
    M::renderElement("plain");
    M::showElement("plain", false);
    auto plain = std::dynamic_pointer_cast<TextInputField>(e->tif);
    // The releases follow one another on the same three fields, so the second also shows that a
    // release elsewhere deactivates "a". At 300 there is no element, and 205 lies inside "plain",
    // which spans 200 to 210.
    struct Step {
        double x;
        bool a, b, plain;
    } steps[] = {
        {5, true, false, false},
        {105, false, true, false},
        {300, false, false, false},
        {205, false, false, false},  // not clickable: never active through the mouse
    };
    for (const auto& s : steps) {
        release(s.x, 12);
        EXPECT_EQ(a->tifActive, s.a) << s.x;
        EXPECT_EQ(b->tifActive, s.b) << s.x;
        EXPECT_EQ(plain->tifActive, s.plain) << s.x;
    }
    // Enter keeps an active field active.
    release(5, 12);
    press(code(ENTER));
    EXPECT_TRUE(a->tifActive);
}

TEST_F(TextInputFieldTest, TheStoredCallablesHoldTheirElementWeakly) {
    // The returned field is not kept, since holding it would keep the weak pointer below from
    // expiring.
    makeField("f", "abc");
    auto e = M::getInterfaceByName("f");
    // Copies that outlive the element. If they owned it, clearElements could not free it; called
    // afterwards, they must find it gone and do nothing.
    const Dynamic onClick = e->on_click;
    const Dynamic onNotClick = e->on_not_click;
    std::weak_ptr<InterfaceElement> weak = e;
    std::weak_ptr<platform::core::Object> field = e->tif;
    e.reset();
    M::clearElements();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(field.expired());
    DynamicArray none;
    onClick.call(none);
    onNotClick.call(none);
}

// ---- drawing ----

TEST_F(TextInputFieldTest, TheTextAndTheCursorAreDrawn) {
    constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
    constexpr std::uint32_t FILL = 0xFF263248u;
    constexpr std::uint32_t ACTIVE = 0xFFFFE0E0u;
    // A 1-pixel line at x = 16 covers half of columns 15 and 16: E0 + (FF - E0) / 2 = F0. Its
    // round caps stick out half a pixel past each end, a quarter disc in column 16: π / 16 of
    // the white, E0 + 31 × 0.196 = E6.
    constexpr std::uint32_t HALF = 0xFFFFF0F0u;
    constexpr std::uint32_t CAP = 0xFFFFE6E6u;
    // For a height of 14 the line ends at 14 − 4 + 1 = 11; for the drawn height of 17, at 14.
    struct Case {
        const char* what;
        int height;
        bool active;
        std::uint32_t background;
        int lineEnd;  // height − margin_bottom + 1, the line runs from margin_top − 1 = 3
    } cases[] = {
        {"inactive", 14, false, FILL, 0},
        {"active", 14, true, ACTIVE, 11},
        {"percentage", -4, true, ACTIVE, 14},  // 4 % of 432 is 17: the drawn height
    };
    for (const auto& c : cases) {
        M::clearElements();
        auto e = top("f", 0, 0);
        e->width = 30;
        e->height = c.height;
        e->draw_border = false;
        e->body_font = font;
        e->makeTextInputField("ab", Dynamic(0));
        auto f = std::dynamic_pointer_cast<TextInputField>(e->tif);
        f->tifActive = c.active;
        f->updateCursorPXPosition();
        ASSERT_EQ(f->cursorPXPosition, 16) << c.what;
        // The text: two blocks from the margins, (4, 4) to (15, 11).
        EXPECT_EQ(e->image->getPixel32(4, 4), WHITE) << c.what;
        EXPECT_EQ(e->image->getPixel32(15, 11), WHITE) << c.what;
        EXPECT_EQ(e->image->getPixel32(4, 12), c.background) << c.what;
        EXPECT_EQ(e->image->getPixel32(25, 6), c.background) << c.what;
        // Runs to rheight, the drawn height, because height itself is -4 in the percentage row.
        for (int y = 0; y < e->rheight; ++y) {
            std::uint32_t expected = c.background;
            // The line runs from 3 to lineEnd and fills the rows 3 to lineEnd − 1; its caps spill
            // into row 2 above and row lineEnd below.
            if (c.active && (y == 2 || y == c.lineEnd)) expected = CAP;
            else if (c.active && y >= 3 && y < c.lineEnd) expected = HALF;
            EXPECT_EQ(e->image->getPixel32(16, y), expected) << c.what << " row " << y;
            EXPECT_EQ(e->image->getPixel32(17, y), c.background) << c.what << " row " << y;
        }
        // Row 3 lies above the text, which begins at row 4, so the line's left half is seen in
        // column 15 against the background instead of on a white glyph.
        EXPECT_EQ(e->image->getPixel32(15, 3), c.active ? HALF : c.background) << c.what;
    }
}

TEST_F(TextInputFieldTest, WithoutABodyFontOnlyTheBackgroundIsDrawn) {
    auto e = top("f", 0, 0);
    e->width = 30;
    e->height = 14;
    e->draw_border = false;
    e->makeTextInputField("ab", Dynamic(0));
    auto f = std::dynamic_pointer_cast<TextInputField>(e->tif);
    f->tifActive = true;
    // Drops whatever making the field traced, so the comparison below sees just the warning from
    // the update, which draws the element again.
    trace.lines.clear();
    f->updateCursorPXPosition();
    EXPECT_EQ(trace.lines, std::vector<std::string>{"WARNING: Cannot render InterfaceElement \"f\" null body font."});
    // Without a font the widths count 0: the cursor stays at the margin, and is not drawn.
    EXPECT_EQ(f->cursorPXPosition, 4);
    // A cursor line at x = 4 would tint columns 3 and 4, and row 6 is within its height.
    for (int x : {3, 4, 5}) EXPECT_EQ(e->image->getPixel32(x, 6), 0xFFFFE0E0u) << x;
}

// ---- hiding, deletion ----

TEST_F(TextInputFieldTest, HidingBringsBackTheStartText) {
    auto f = makeField("f", "abc");
    // x = 25 is pixel 5 of the field, left of the first edge at 6, so the cursor goes to 0 and
    // "xy" lands before "abc".
    release(25, 12);
    type("xy");
    EXPECT_EQ(f->content, "xyabc");
    M::hideElement("f", false);
    EXPECT_EQ(f->content, "abc");
    EXPECT_EQ(f->cursorPosition, 3);
    EXPECT_TRUE(f->tifActive);  // left as it was
    M::showElement("f", false);
    EXPECT_EQ(M::getValue("f").toString(), "abc");
}

TEST_F(TextInputFieldTest, ADeletedFieldIsNeitherResetNorShownAgain) {
    auto f = makeField("f", "abc");
    // Held on purpose past the deletion: the element stays alive, so its weakly held callables
    // still find it and must see for themselves that it was deleted.
    auto e = M::getInterfaceByName("f");
    release(25, 12);
    type("x");
    const auto hud = bare.engine->hudLayer->getNumChildren();
    M::deleteInterfaceByName("f");
    EXPECT_EQ(bare.engine->hudLayer->getNumChildren(), hud - 1);
    EXPECT_EQ(f->content, "xabc");  // no reset while deleting
    // Neither the next release nor the callables someone still holds bring it back.
    release(300, 300);
    DynamicArray none;
    e->on_not_click.call(none);
    e->on_click.call(none);
    EXPECT_FALSE(e->imageInstance);
    EXPECT_EQ(bare.engine->hudLayer->getNumChildren(), hud - 1);
}

// ---- by name ----

TEST_F(TextInputFieldTest, TheManagerWarnsAndKeepsWhatIsThere) {
    auto f = makeField("f", "abc", Dynamic(5));
    top("plain");
    struct Case {
        // Lambdas without captures turn into plain function pointers, so they can use the static
        // manager but not the test's locals.
        void (*call)();
        const char* line;
    } cases[] = {
        {[] { M::makeTextInputField("none", "x", Dynamic(0)); }, "WARNING: No InterfaceElement by name \"none\"."},
        {[] { M::updateTIFStart("none", "x"); }, "WARNING: No InterfaceElement by name \"none\"."},
        {[] { M::makeTextInputField("f", "x", Dynamic(0)); },
         "WARNING: InterfaceElement \"f\" already had text input field."},
        {[] { M::updateTIFStart("plain", "x"); }, "WARNING: InterfaceElement \"plain\" no text input field."},
    };
    for (const auto& c : cases) {
        trace.lines.clear();
        c.call();
        EXPECT_EQ(trace.lines, std::vector<std::string>{c.line});
    }
    // The refused call left the same field object in place, still of type 5 rather than the 0 it
    // asked for.
    EXPECT_EQ(std::dynamic_pointer_cast<TextInputField>(M::getInterfaceByName("f")->tif), f);
    EXPECT_EQ(f->tiftype, 5);
    EXPECT_FALSE(M::getInterfaceByName("plain")->tif);

    M::hideElement("f", false);
    // Replaces both the start text and the current one and puts the cursor at the new end. A later
    // reset would therefore bring back "1.5", not "abc".
    M::updateTIFStart("f", "1.5");
    EXPECT_EQ(f->initcontent, "1.5");
    EXPECT_EQ(f->content, "1.5");
    EXPECT_EQ(f->cursorPosition, 3);
    // Shown again by the update, though it was hidden.
    EXPECT_TRUE(M::getInterfaceByName("f")->imageInstance);
}

TEST_F(TextInputFieldTest, ScriptsReachTheFieldByName) {
    top("f");
    DynamicArray args{Dynamic("f"), Dynamic("map"), Dynamic(6)};
    platform::core::ClassRegistry::find("InterfaceManager")->callStatic("makeTextInputField", args);
    const Dynamic tif = platform::core::getMember(Dynamic(M::getInterfaceByName("f")), "tif");
    EXPECT_EQ(platform::core::getMember(tif, "tiftype").getInt(), 6);
    EXPECT_EQ(platform::core::getMember(tif, "cursorPosition").getInt(), 3);
    DynamicArray text{Dynamic("_01")};
    // Takes the whole text "_01" in one call and inserts it at the cursor, which stands at the end
    // of "map".
    platform::core::callMember(tif, "addCharacter", text);
    EXPECT_EQ(M::getValue("f").toString(), "map_01");
    DynamicArray none;
    platform::core::callMember(tif, "reset", none);
    EXPECT_EQ(platform::core::getMember(tif, "content").toString(), "map");
    // The owner is read back as the element; made by name, a field takes a missing type as 0.
    EXPECT_EQ(platform::core::getMember(tif, "owner").getObjectAs<InterfaceElement>(), M::getInterfaceByName("f"));
    // A null owner and a null text, with the type left out; the text becomes empty.
    DynamicArray make{Dynamic(), Dynamic()};
    const Dynamic made(platform::core::ClassRegistry::find("TextInputField")->create(make));
    EXPECT_EQ(platform::core::getMember(made, "content").toString(), "");
    EXPECT_EQ(platform::core::getMember(made, "tiftype").getInt(), 0);
}

// `tif` set by name to an object that is no field: asked nothing, one trace a reach, where each
// render, hide, release and key raised a script error.
TEST_F(TextInputFieldTest, ATifThatIsNoFieldIsPassedOver) {
    makeField("f", "abc");
    auto other = top("other");
    const auto element = M::getInterfaceByName("f");
    // Replaces the field with an ordinary element, an object that has no content member to read.
    platform::core::setMember(Dynamic(element), "tif", Dynamic(other));
    ASSERT_EQ(element->tif, other);
    trace.lines.clear();
    EXPECT_TRUE(M::getValue("f").isNull());
    const std::string warning =
        "WARNING: InterfaceElement \"f\": its tif (InterfaceElement) has no content; passed over";
    EXPECT_EQ(trace.lines, std::vector<std::string>{warning});
    M::renderElement("f");
    release(25, 15);
    press(ch('x'));
    M::hideElement("f", false);
    // Only asks that something was traced, not how often. The main point is that the render,
    // release, key and hide above all return without an exception, which would fail the test.
    EXPECT_FALSE(trace.lines.empty());
}

}  // namespace
