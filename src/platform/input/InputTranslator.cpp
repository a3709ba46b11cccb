/*
 * Turns SDL input events into the display layer's keyboard, mouse and touch events and dispatches
 * them to one target. SDL reports a key press and the text it types separately, so handle() holds
 * a key-down in pendingDown until the next event: text supplies its character, and anything else
 * makes flush() send it with a derived one. Pointer positions are mapped back through the
 * placement to stage coordinates, and the last one is kept for wheel events. Call order matters:
 * scale, stage size and placement must be current before pointer events arrive.
 */
#include "platform/input/InputTranslator.h"

#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"
#include "platform/input/KeyCodes.h"

namespace platform::input {

namespace {

// The code point at the front of a UTF-8 text, which is moved past it; 0 at its end or at a
// malformed sequence, where the text is left.
int takeCodePoint(const char*& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (s[0] == 0) return 0;
    int extra = 0;
    int cp = 0;
    if (s[0] < 0x80) {
        cp = s[0];
    } else if ((s[0] & 0xE0) == 0xC0) {
        extra = 1;
        // The lead byte keeps its low bits and each following byte adds six. For C3 A9, 0x03
        // shifted left by 6 and joined with 0x29 gives 0xE9, which is é.
        cp = s[0] & 0x1F;
    } else if ((s[0] & 0xF0) == 0xE0) {
        extra = 2;
        cp = s[0] & 0x0F;
    } else if ((s[0] & 0xF8) == 0xF0) {
        extra = 3;
        cp = s[0] & 0x07;
    } else {
        return 0;
    }
    for (int i = 1; i <= extra; ++i) {
        // The terminating 0 fails this test too, so a sequence cut short is never read past its
        // end.
        if ((s[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    text += 1 + extra;
    return cp;
}

template <class E>
void setModifiers(E& event, Uint16 mod) {
    event.shiftKey = (mod & KMOD_SHIFT) != 0;
    event.ctrlKey = (mod & KMOD_CTRL) != 0;
    event.altKey = (mod & KMOD_ALT) != 0;
    event.commandKey = (mod & KMOD_GUI) != 0;
}

}  // namespace

void InputTranslator::setScale(double sx, double sy) {
    // Zero or negative scales fall back to 1, which keeps pointer positions usable.
    scaleX = sx > 0 ? sx : 1;
    scaleY = sy > 0 ? sy : 1;
}

void InputTranslator::setStageSize(double width, double height) {
    stageWidth = width;
    stageHeight = height;
}

void InputTranslator::setPlacement(double offsetX, double offsetY, double scale) {
    placedX = offsetX;
    placedY = offsetY;
    // Pointer positions are divided by this, so it must stay above 0.
    placedScale = scale > 0 ? scale : 1;
}

namespace {
// Shared by all translators; while empty, SDL's device count decides.
std::optional<bool> forcedTouch;
}

bool InputTranslator::supportsTouch() { return forcedTouch ? *forcedTouch : SDL_GetNumTouchDevices() > 0; }

void InputTranslator::forceTouchSupport(std::optional<bool> supported) { forcedTouch = supported; }

void InputTranslator::dispatch(events::Event& event) {
    // Without a target the event is dropped, though handle() still reports it as handled.
    if (target) target->dispatchEvent(event);
}

// A key-down that is the last event so far stays pending until this runs or another event comes.
void InputTranslator::flush() {
    if (!pendingDown) return;
    SDL_KeyboardEvent key = *pendingDown;
    pendingDown.reset();
    deliverKey(key, KeyCodes::deriveCharCode(key.keysym.sym, key.keysym.mod));
}

// Remembers in typed, by scancode, the character each key went down with, so the key-up reports
// the same one. If a key went down as 65 and Shift is let go first, its key-up still carries 65. A
// stored 0 means no character, and the key-up keeps the code passed in.
void InputTranslator::deliverKey(const SDL_KeyboardEvent& key, int charCode) {
    const bool down = key.type == SDL_KEYDOWN;
    const SDL_Scancode sc = key.keysym.scancode;
    const bool inRange = sc >= 0 && sc < SDL_NUM_SCANCODES;
    if (down) {
        if (inRange) typed[sc] = charCode;
    } else if (inRange && typed[sc] != 0) {
        charCode = typed[sc];
        typed[sc] = 0;
    }
    events::KeyboardEvent event(down ? events::KeyboardEvent::KEY_DOWN : events::KeyboardEvent::KEY_UP,
                                KeyCodes::fromSDL(key.keysym.sym, sc), charCode);
    event.keyLocation = KeyCodes::location(sc);
    event.repeat = key.repeat != 0;
    setModifiers(event, key.keysym.mod);
    dispatch(event);
}

void InputTranslator::deliverTypedCharacter(int charCode) {
    // SDL's text event carries no modifiers, so the current keyboard state stands in for them.
    const auto mod = static_cast<Uint16>(SDL_GetModState());
    for (const char* type : {events::KeyboardEvent::KEY_DOWN, events::KeyboardEvent::KEY_UP}) {
        events::KeyboardEvent event(type, 0, charCode);
        setModifiers(event, mod);
        dispatch(event);
    }
}

void InputTranslator::mouseButton(const SDL_MouseButtonEvent& button) {
    using events::MouseEvent;
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    const char* type = nullptr;
    switch (button.button) {
        case SDL_BUTTON_LEFT:
            type = down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP;
            // Updated before the event is built, so a left press reports buttonDown true and its
            // release false. Right and middle buttons leave it alone: buttonDown speaks for the
            // left button only.
            leftDown = down;
            break;
        case SDL_BUTTON_RIGHT: type = down ? MouseEvent::RIGHT_MOUSE_DOWN : MouseEvent::RIGHT_MOUSE_UP; break;
        case SDL_BUTTON_MIDDLE: type = down ? MouseEvent::MIDDLE_MOUSE_DOWN : MouseEvent::MIDDLE_MOUSE_UP; break;
        default: return;  // side buttons: nothing listens for them
    }
    // Scales SDL's position to the placement's units, removes the offset, then undoes the stage
    // scale. With x 300, scaleX 2, offset 240 and stage scale 1.8, (600 - 240) / 1.8 = 200.
    pointerX = (button.x * scaleX - placedX) / placedScale;
    pointerY = (button.y * scaleY - placedY) / placedScale;
    MouseEvent event(type, pointerX, pointerY);
    event.buttonDown = leftDown;
    event.clickCount = button.clicks;
    setModifiers(event, static_cast<Uint16>(SDL_GetModState()));
    dispatch(event);
}

bool InputTranslator::handle(const SDL_Event& e) {
    using events::MouseEvent;
    using events::TouchEvent;
    // A key-down waits for its text only up to the next event.
    if (pendingDown && e.type != SDL_TEXTINPUT) flush();
    switch (e.type) {
        case SDL_KEYDOWN:
            // Only stored, so nothing is dispatched yet. A key-down already waiting was flushed
            // above, which keeps presses in order.
            pendingDown = e.key;
            return true;
        case SDL_KEYUP:
            deliverKey(e.key, KeyCodes::deriveCharCode(e.key.keysym.sym, e.key.keysym.mod));
            return true;
        case SDL_TEXTINPUT: {
            const char* rest = e.text.text;
            if (pendingDown) {
                SDL_KeyboardEvent key = *pendingDown;
                pendingDown.reset();
                // The first character belongs to the waiting key and the rest go to the loop
                // below: for "ab" the key gets 97, and 98 follows as a press and release of its
                // own.
                int ch = takeCodePoint(rest);
                if (ch == 0) ch = KeyCodes::deriveCharCode(key.keysym.sym, key.keysym.mod);
                deliverKey(key, ch);
            }
            // Characters no key-down of their own typed: an input method's or a dead key's
            // composed letter, a keysym the keyboard map lacks. Each is pressed and released as
            // a key of code 0, so that what listens for typed characters gets them.
            while (const int ch = takeCodePoint(rest)) deliverTypedCharacter(ch);
            return true;
        }
        case SDL_MOUSEMOTION: {
            pointerX = (e.motion.x * scaleX - placedX) / placedScale;
            pointerY = (e.motion.y * scaleY - placedY) / placedScale;
            MouseEvent event(MouseEvent::MOUSE_MOVE, pointerX, pointerY);
            event.buttonDown = leftDown;
            setModifiers(event, static_cast<Uint16>(SDL_GetModState()));
            dispatch(event);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouseButton(e.button);
            return true;
        case SDL_MOUSEWHEEL: {
            int delta = e.wheel.y;
            // Flipped scrolling arrives with its sign reversed; negating it gives both settings
            // the same meaning.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
            if (delta == 0) return true;  // sideways scrolling
            MouseEvent event(MouseEvent::MOUSE_WHEEL, pointerX, pointerY);
            event.delta = delta;
            event.buttonDown = leftDown;
            setModifiers(event, static_cast<Uint16>(SDL_GetModState()));
            dispatch(event);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const char* type = e.type == SDL_FINGERDOWN   ? TouchEvent::TOUCH_BEGIN
                               : e.type == SDL_FINGERUP ? TouchEvent::TOUCH_END
                                                        : TouchEvent::TOUCH_MOVE;
            if (e.type == SDL_FINGERDOWN) {
                // The first finger of a gesture is the primary one. If it lifts while others stay
                // down, no other takes over; the next choice comes when a finger lands with none
                // down.
                if (fingersDown == 0) primaryFinger = e.tfinger.fingerId;
                ++fingersDown;
            }
            TouchEvent event(type, static_cast<std::int64_t>(e.tfinger.fingerId),
                             (e.tfinger.x * stageWidth - placedX) / placedScale,
                             (e.tfinger.y * stageHeight - placedY) / placedScale);
            event.pressure = e.tfinger.pressure;
            event.isPrimaryTouchPoint = e.tfinger.fingerId == primaryFinger;
            // The check keeps the count from going negative on a finger-up whose finger-down was
            // never seen here.
            if (e.type == SDL_FINGERUP && fingersDown > 0) --fingersDown;
            dispatch(event);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace platform::input
