// Turns SDL's keyboard, mouse and touch events into the platform's input events and dispatches
// them on the target (the stage). Application feeds it every SDL event of a pump and calls
// flush() at the end of the pump; tests feed it hand-made SDL events.
#pragma once

#include "platform/events/EventDispatcher.h"

#include <SDL.h>

#include <array>
#include <optional>

namespace platform::input {

class InputTranslator {
public:
    // Non-owning; events are dropped while there is no target.
    void setTarget(events::EventDispatcher* target) { this->target = target; }
    events::EventDispatcher* getTarget() const { return target; }
    // Stage pixels per window coordinate (the window's drawing scale) and the stage's size in
    // pixels, which touch positions (given as fractions of the window) are scaled to.
    void setScale(double scaleX, double scaleY);
    void setStageSize(double width, double height);
    // Where the stage's picture lies in the drawing area (the presenter's letterbox): its
    // top-left corner in drawing pixels and its scale. A pointer over the window is read through
    // it, so that a window larger than the stage still clicks on what it shows. A scale of 0 or
    // less is taken as 1.
    void setPlacement(double offsetX, double offsetY, double scale);

    // Handles one SDL event; false when it is not an input event this translator knows.
    bool handle(const SDL_Event& event);
    // Delivers a key-down still waiting for the text the key typed. A key's text arrives as a
    // separate event right after it in the same pump, so the pump ends with a flush.
    void flush();

    // The pointer's last known position in stage coordinates.
    double getPointerX() const { return pointerX; }
    double getPointerY() const { return pointerY; }
    bool isMouseDown() const { return leftDown; }

    // Whether a touch device exists (desktops usually have none), or what a test forced.
    static bool supportsTouch();
    // Tests: the answer of supportsTouch(); nullopt asks SDL again.
    static void forceTouchSupport(std::optional<bool> supported);

private:
    void deliverKey(const SDL_KeyboardEvent& key, int charCode);
    // A character typed without a key of its own: a key-down and a key-up of key code 0.
    void deliverTypedCharacter(int charCode);
    void mouseButton(const SDL_MouseButtonEvent& button);
    void dispatch(events::Event& event);

    events::EventDispatcher* target = nullptr;
    double scaleX = 1;
    double scaleY = 1;
    double stageWidth = 0;
    double stageHeight = 0;
    double placedX = 0;
    double placedY = 0;
    double placedScale = 1;
    double pointerX = 0;
    double pointerY = 0;
    bool leftDown = false;
    std::optional<SDL_KeyboardEvent> pendingDown;
    // The character each key typed when it went down, for its key-up.
    std::array<int, SDL_NUM_SCANCODES> typed{};
    SDL_FingerID primaryFinger = 0;
    int fingersDown = 0;
};

}  // namespace platform::input
