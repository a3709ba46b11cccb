// A gate of a map (a door, a portcullis): moves its object between the closed and the open
// position along a straight line, opening on `f_motor` and closing on `r_motor`, one step per
// world update. Made by a door special at game start; driven by `VObject.update` and the switches
// (`VObject.useSwitch`); main thread.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class PMotor;
class VObject;

class PGate : public platform::core::Object {
public:
    // A gate with no motors (the registry's bare instance); use make.
    PGate() = default;
    // The gate and its two motors, owned by it; both sounds none, all flags false.
    static std::shared_ptr<PGate> make(const std::shared_ptr<VObject>& owner, std::optional<std::string> uid);

    // ---- fields (in declaration order) ----
    std::weak_ptr<VObject> owner;  // the object owns its gate
    std::optional<std::string> uid;  // absent matches only an absent target
    std::shared_ptr<PMotor> f_motor;  // closed -> open
    std::shared_ptr<PMotor> r_motor;  // open -> closed
    std::int32_t openWait = 0;
    std::int32_t clock = 0;
    std::int32_t close_at = 0;
    bool opening = false;
    bool closing = false;
    bool opened = false;
    bool closed = false;
    // The sound records (`VSound`) played to the player when a travel starts; none is silent.
    std::shared_ptr<platform::core::Object> openSound;
    std::shared_ptr<platform::core::Object> closeSound;

    // One step of the travel under way (opening first when both are set); nothing otherwise.
    void update();
    // Starts the opening (the closing) travel with its sound; false when the gate is open
    // (closed) already or its motor has no steps left. A motor of 0 steps starts and then
    // travels in one update.
    bool do_open();
    bool do_close();
    // The owner to `f_motor`'s point; then its actor to the owner's point plus the actor type's
    // grid origin, re-homed, a sensor (no longer blocking the way) while the gate is open.
    void objPositionUpdate();
    void vactorUpdate();
};
