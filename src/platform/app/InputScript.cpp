/*
 * Turns a text script into a list of events ordered by frame, then replays that list as SDL
 * events. All checking is done while parsing, line by line, so the replay has no error path. The
 * replay walks the list with an index that only moves forward, which works because the parser
 * refuses a frame below the one before. Text is split into single characters at parse time, and
 * each becomes three SDL events when pushed.
 */
#include "platform/app/InputScript.h"

#include "platform/core/Error.h"
#include "platform/core/Utf8.h"
#include "platform/input/KeyCodes.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace platform::app {

namespace {

using Event = InputScript::Event;

// Splits at white space. A word that begins with `#` ends the line, but a `#` inside a word stays
// part of it.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        if (w[0] == '#') break;
        out.push_back(w);
    }
    return out;
}

// The number must fill the whole text: "12x", "+5" and a value too large for int all fail. A minus
// sign passes, so a caller that wants no negatives tests for them itself; mouse positions may be
// negative.
bool wholeNumber(const std::string& text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// The first scancode the translator reads as this key code; UNKNOWN when no key sends it.
SDL_Scancode scancodeOf(int code) {
    for (int sc = SDL_SCANCODE_A; sc < SDL_NUM_SCANCODES; ++sc) {
        if (input::KeyCodes::fromScancode(static_cast<SDL_Scancode>(sc)) == code) return static_cast<SDL_Scancode>(sc);
    }
    return SDL_SCANCODE_UNKNOWN;
}

// The US-layout key of an ASCII character, as a keyboard would type it.
void keyOfCharacter(char32_t c, Event& e) {
    // The two tables run in parallel: a character's index in `shifted` is its key's index in
    // `plain`, so they must keep the same length and order. For example '@' stands at index 1,
    // which gives the key '2' with Shift.
    static constexpr char shifted[] = "!@#$%^&*()_+~{}|:\"<>?";
    static constexpr char plain[] = "1234567890-=`[]\\;',./";
    e.sym = static_cast<SDL_Keycode>(c);
    e.shift = false;
    if (c >= 'A' && c <= 'Z') {
        e.sym = static_cast<SDL_Keycode>(c - 'A' + 'a');
        e.shift = true;
    } else if (c < 0x80) {
        // strchr also finds the terminating zero of the table, so a zero character would match
        // without the test on c.
        if (const char* s = std::strchr(shifted, static_cast<int>(c)); s && c != 0) {
            e.sym = static_cast<SDL_Keycode>(plain[s - shifted]);
            e.shift = true;
        }
    }
}

// The modifier travels only in the event's mod field; no separate event for the Shift key is
// pushed.
void pushKey(bool down, SDL_Keycode sym, SDL_Scancode scancode, bool shift) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
    SDL_PushEvent(&e);
}

}  // namespace

InputScript InputScript::parse(const std::string& text, const std::string& file, const KeyNames& names) {
    InputScript script;
    std::istringstream in(text);
    int lastFrame = 0;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline removes only the line feed. A carriage return left by a CRLF file would end up
        // in a text line's string and be refused there as a control character.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The checks below count on this throwing: w[1], for instance, is read straight after the
        // test that there are two words.
        auto bad = [&](const std::string& what) { core::fail(file + ":" + std::to_string(number) + ": " + what); };
        const auto w = words(line);
        if (w.empty()) continue;
        Event e;
        e.line = number;
        if (!wholeNumber(w[0], e.frame) || e.frame < 0) {
            bad("\"" + w[0] + "\" is no frame number; a line starts with a whole number 0 or more");
        }
        // Equal frames are allowed and keep their order in the file. The list must stay sorted
        // because pushUpTo stops at the first event of a later frame.
        if (e.frame < lastFrame) {
            bad("frame " + std::to_string(e.frame) + " is below the frame of the line before, " +
                std::to_string(lastFrame));
        }
        lastFrame = e.frame;
        if (w.size() < 2) bad("no event after the frame; expected key, mouse or text");
        const std::string& kind = w[1];
        if (kind == "key") {
            if (w.size() != 4) bad("a key line is F key NAME down|up");
            e.kind = Event::Kind::Key;
            // Without a name lookup every key line is refused, since 0 stands for an unknown name.
            e.code = names ? names(w[2]) : 0;
            if (e.code == 0) bad("unknown key name \"" + w[2] + "\"");
            e.scancode = scancodeOf(e.code);
            if (e.scancode == SDL_SCANCODE_UNKNOWN) bad("no key of the keyboard sends \"" + w[2] + "\"");
            if (w[3] != "down" && w[3] != "up") bad("\"" + w[3] + "\" is neither down nor up");
            e.down = w[3] == "down";
            script.list.push_back(e);
        } else if (kind == "mouse") {
            if (w.size() != 5) bad("a mouse line is F mouse X Y move|down|up");
            e.kind = Event::Kind::Mouse;
            if (!wholeNumber(w[2], e.x) || !wholeNumber(w[3], e.y)) {
                bad("\"" + w[2] + " " + w[3] + "\" is no position; X and Y are whole numbers");
            }
            if (w[4] != "move" && w[4] != "down" && w[4] != "up") bad("\"" + w[4] + "\" is not move, down or up");
            e.move = w[4] == "move";
            e.down = w[4] == "down";
            script.list.push_back(e);
        } else if (kind == "text") {
            // The text is the rest of the line after one space, kept as it is.
            const std::size_t at = line.find("text") + 4;
            // The only word before it is a number, so the first "text" found is the event word.
            // One separator is dropped and the rest kept, `#` included: "3 text  a #b" with two
            // spaces types " a #b".
            const std::string typed = at < line.size() ? line.substr(at + 1) : std::string();
            if (typed.empty()) bad("a text line is F text STRING, and the string is empty");
            std::size_t pos = 0;
            while (pos < typed.size()) {
                const std::size_t start = pos;
                const auto c = core::Utf8::decodeAt(typed, pos);
                // Decoding moves `pos` past the character, so the message uses `start`, counted
                // from 1 within the typed string.
                if (!c) bad("the text is not UTF-8 at byte " + std::to_string(start + 1));
                if (*c < 0x20 || *c == 0x7F) {
                    bad("the text holds control character " + std::to_string(*c) + "; use a key line");
                }
                // The copy gives every character the line's frame and number. "5 text ab" adds two
                // events for frame 5, both pushed before that frame's pump.
                Event ch = e;
                ch.kind = Event::Kind::Text;
                ch.text = typed.substr(start, pos - start);
                keyOfCharacter(*c, ch);
                script.list.push_back(std::move(ch));
            }
        } else {
            bad("unknown event \"" + kind + "\"; expected key, mouse or text");
        }
    }
    return script;
}

InputScript InputScript::load(const std::string& path, const KeyNames& names) {
    // Binary mode hands the bytes over unchanged; parse deals with carriage returns itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) core::fail(path + ": cannot be read: " + std::strerror(errno));
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) core::fail(path + ": cannot be read");
    return parse(text, path, names);
}

// An event goes out once, even if a frame number is repeated. Skipped frames are caught up in
// order: with events at 3 and 5, a call for 5 that follows one for 2 pushes both.
void InputScript::pushUpTo(int frame) {
    for (; next < list.size() && list[next].frame <= frame; ++next) {
        const Event& e = list[next];
        switch (e.kind) {
        case Event::Kind::Key: {
            // The layout's key for the scancode, so that the key types what it would; a key the
            // layout names nothing for is sent by its position.
            SDL_Keycode sym = SDL_GetKeyFromScancode(e.scancode);
            if (sym == SDLK_UNKNOWN) sym = SDL_SCANCODE_TO_KEYCODE(e.scancode);
            pushKey(e.down, sym, e.scancode, false);
            break;
        }
        case Event::Kind::Mouse: {
            SDL_Event m{};
            if (e.move) {
                m.type = SDL_MOUSEMOTION;
                // A pushed event carries only what is set here, so the held button is taken from
                // the script's last down or up.
                m.motion.state = buttonHeld ? SDL_BUTTON_LMASK : 0;
                m.motion.x = e.x;
                m.motion.y = e.y;
            } else {
                m.type = e.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                m.button.button = SDL_BUTTON_LEFT;
                m.button.state = e.down ? SDL_PRESSED : SDL_RELEASED;
                m.button.clicks = 1;
                m.button.x = e.x;
                m.button.y = e.y;
                buttonHeld = e.down;
            }
            SDL_PushEvent(&m);
            break;
        }
        case Event::Kind::Text: {
            // The translator takes text only right after a key-down, as a keyboard sends it.
            const SDL_Scancode sc = e.sym < 0x80 ? SDL_GetScancodeFromKey(e.sym) : SDL_SCANCODE_UNKNOWN;
            // For "A" this is key 'a' with Shift down, then the text "A", then the key up. A
            // character outside ASCII has an unknown scancode, and its sym is its code point.
            pushKey(true, e.sym, sc, e.shift);
            SDL_Event t{};
            t.type = SDL_TEXTINPUT;
            // The string holds one UTF-8 character, at most four bytes, so it fits the event's
            // fixed buffer with its terminator.
            std::snprintf(t.text.text, sizeof t.text.text, "%s", e.text.c_str());
            SDL_PushEvent(&t);
            pushKey(false, e.sym, sc, e.shift);
            break;
        }
        }
    }
}

}  // namespace platform::app
