// A report of a host-platform service (ads, game center, on-screen keyboard): a type and a text.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace com::quorbel::event {

// An event does not record its kind of service: the EventMaster list it is added to settles that,
// and NativeListener compares only the type within that list.
class QuorbelEvent : public platform::core::Object {
public:
    // Ad types fill 100 to 109, each FULL_AD value five above its AD counterpart: AD_LOADED is 102
    // and FULL_AD_LOADED is 107.
    static constexpr std::int32_t AD_USER_OPEN = 100;
    static constexpr std::int32_t AD_USER_CLOSE = 101;
    static constexpr std::int32_t AD_LOADED = 102;
    static constexpr std::int32_t AD_FAILED = 103;
    static constexpr std::int32_t AD_CLICKED = 104;
    static constexpr std::int32_t FULL_AD_USER_OPEN = 105;
    static constexpr std::int32_t FULL_AD_USER_CLOSE = 106;
    static constexpr std::int32_t FULL_AD_LOADED = 107;
    static constexpr std::int32_t FULL_AD_FAILED = 108;
    static constexpr std::int32_t FULL_AD_CLICKED = 109;
    // Game center types fill 300 to 307, each failure four above its success: GAME_CENTER_SCORE is
    // 301 and GAME_CENTER_SCORE_FAIL is 305.
    static constexpr std::int32_t GAME_CENTER_READY = 300;
    static constexpr std::int32_t GAME_CENTER_SCORE = 301;
    static constexpr std::int32_t GAME_CENTER_ACHIEVEMENT = 302;
    static constexpr std::int32_t GAME_CENTER_ACHIEVEMENT_RESET = 303;
    static constexpr std::int32_t GAME_CENTER_READY_FAIL = 304;
    static constexpr std::int32_t GAME_CENTER_SCORE_FAIL = 305;
    static constexpr std::int32_t GAME_CENTER_ACHIEVEMENT_FAIL = 306;
    static constexpr std::int32_t GAME_CENTER_ACHIEVEMENT_RESET_FAIL = 307;
    static constexpr std::int32_t KEYBOARD_EVENT = 400;
    static constexpr std::int32_t KEYBOARD_DONE = 401;
    static constexpr std::int32_t KEYBOARD_SHOW = 402;
    static constexpr std::int32_t KEYBOARD_HIDE = 403;

    // A missing text is stored as "".
    QuorbelEvent(std::int32_t type, std::optional<std::string> data1)
        : type(type), data1(data1 ? std::move(*data1) : std::string()) {}

    // Any number is accepted; one that no listener asks for is passed over.
    std::int32_t type;
    // Handed to the callables of game center and keyboard listeners; ad listeners are called
    // without it.
    std::string data1;
};

using QuorbelEventPtr = std::shared_ptr<QuorbelEvent>;

}  // namespace com::quorbel::event
