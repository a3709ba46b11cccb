// Typed events of the display layer: the stage, display objects, sounds and sockets dispatch them.
// Subclasses add the fields their kind carries (key codes, mouse position, ...).
#pragma once

#include <string>

namespace platform::events {

class EventDispatcher;

class Event {
public:
    explicit Event(std::string type) : type(std::move(type)) {}
    virtual ~Event() = default;

    std::string type;
    // Set by dispatchEvent; non-owning.
    EventDispatcher* target = nullptr;
    EventDispatcher* currentTarget = nullptr;

    // Stops the remaining listeners of this dispatch.
    void stopImmediatePropagation() { stopped = true; }
    bool isStopped() const { return stopped; }

    // Standard type names.
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* FULL_SCREEN = "fullScreen";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* SOUND_COMPLETE = "soundComplete";

private:
    bool stopped = false;
};

}  // namespace platform::events
