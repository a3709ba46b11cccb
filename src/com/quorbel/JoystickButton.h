// The identity of one joystick input: a button, one direction of an axis or of a hat, named by a
// short text ("0, 3", "1, -axis 2", "0, up hat"). Input builds these texts from joystick events,
// binds them to controls and saves them; fromID parses each distinct text once and hands out the
// same object for it ever after, so bindings compare by identity.
#pragma once

#include "platform/core/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel {

class JoystickButton;
using JoystickButtonPtr = std::shared_ptr<JoystickButton>;

class JoystickButton : public platform::core::Object {
public:
    // Positions in `a`.
    static constexpr int DEVICE = 0;
    static constexpr int TYPE = 1;
    // Kinds.
    static constexpr int AXIS = 0;
    static constexpr int HAT = 1;
    static constexpr int BUTTON = 2;
    static constexpr int BALL = 3;
    // Hat directions (declared for scripts; parsing writes axis and sign instead).
    static constexpr int UP = 0;
    static constexpr int DOWN = 1;
    static constexpr int LEFT = 2;
    static constexpr int RIGHT = 3;

    // The cached object for the text, parsed on first use. Never fails: unreadable parts are 0.
    static JoystickButtonPtr fromID(const std::string& id);
    bool equals(const JoystickButtonPtr& other) const;
    // a[i], or 0 beyond its end (a short list has no direction).
    int part(std::size_t i) const { return i < a.size() ? a[i] : 0; }

    std::string id;
    // axis: device, AXIS, axis, sign (+1/-1); hat: device, HAT, 0 horizontal / 1 vertical,
    // -1 left or up / +1 right or down / 0 unknown word; button: device, BUTTON, button.
    std::vector<int> a;

    // Identifier text -> its object; only grows, for the life of the process.
    struct State {
        std::map<std::string, JoystickButtonPtr> cacheFromID;
    };
    static State& state();
    static void resetStatics();
};

}  // namespace com::quorbel
