/*
 * Registers the event class under its full name, so that scripts can construct events, read and
 * write both fields and use the type constants by name.
 */
#include "com/quorbel/event/QuorbelEvent.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::event {

ORVINT_REGISTER_CLASS(QuorbelEvent, "com.quorbel.event.QuorbelEvent", platform::core::Object) {
    // The text is taken as an optional so that an absent one can reach the constructor, which
    // stores an empty string in its place. The field itself is a plain string and cannot hold the
    // absence.
    c.constructor<std::int32_t, std::optional<std::string>>()
        .field("type", &QuorbelEvent::type)
        .field("data1", &QuorbelEvent::data1)
        .staticReadOnly("AD_USER_OPEN", &QuorbelEvent::AD_USER_OPEN)
        .staticReadOnly("AD_USER_CLOSE", &QuorbelEvent::AD_USER_CLOSE)
        .staticReadOnly("AD_LOADED", &QuorbelEvent::AD_LOADED)
        .staticReadOnly("AD_FAILED", &QuorbelEvent::AD_FAILED)
        .staticReadOnly("AD_CLICKED", &QuorbelEvent::AD_CLICKED)
        .staticReadOnly("FULL_AD_USER_OPEN", &QuorbelEvent::FULL_AD_USER_OPEN)
        .staticReadOnly("FULL_AD_USER_CLOSE", &QuorbelEvent::FULL_AD_USER_CLOSE)
        .staticReadOnly("FULL_AD_LOADED", &QuorbelEvent::FULL_AD_LOADED)
        .staticReadOnly("FULL_AD_FAILED", &QuorbelEvent::FULL_AD_FAILED)
        .staticReadOnly("FULL_AD_CLICKED", &QuorbelEvent::FULL_AD_CLICKED)
        .staticReadOnly("GAME_CENTER_READY", &QuorbelEvent::GAME_CENTER_READY)
        .staticReadOnly("GAME_CENTER_SCORE", &QuorbelEvent::GAME_CENTER_SCORE)
        .staticReadOnly("GAME_CENTER_ACHIEVEMENT", &QuorbelEvent::GAME_CENTER_ACHIEVEMENT)
        .staticReadOnly("GAME_CENTER_ACHIEVEMENT_RESET", &QuorbelEvent::GAME_CENTER_ACHIEVEMENT_RESET)
        .staticReadOnly("GAME_CENTER_READY_FAIL", &QuorbelEvent::GAME_CENTER_READY_FAIL)
        .staticReadOnly("GAME_CENTER_SCORE_FAIL", &QuorbelEvent::GAME_CENTER_SCORE_FAIL)
        .staticReadOnly("GAME_CENTER_ACHIEVEMENT_FAIL", &QuorbelEvent::GAME_CENTER_ACHIEVEMENT_FAIL)
        .staticReadOnly("GAME_CENTER_ACHIEVEMENT_RESET_FAIL", &QuorbelEvent::GAME_CENTER_ACHIEVEMENT_RESET_FAIL)
        .staticReadOnly("KEYBOARD_EVENT", &QuorbelEvent::KEYBOARD_EVENT)
        .staticReadOnly("KEYBOARD_DONE", &QuorbelEvent::KEYBOARD_DONE)
        .staticReadOnly("KEYBOARD_SHOW", &QuorbelEvent::KEYBOARD_SHOW)
        .staticReadOnly("KEYBOARD_HIDE", &QuorbelEvent::KEYBOARD_HIDE);
}

}  // namespace com::quorbel::event
