#include "isometric/map/PGate.h"

#include "isometric/core/IsoFields.h"
#include "isometric/map/PMotor.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/world/VObject.h"
#include "platform/core/ClassBuilder.h"

std::shared_ptr<PGate> PGate::make(const std::shared_ptr<VObject>& owner, std::optional<std::string> uid) {
    auto gate = std::make_shared<PGate>();
    gate->owner = owner;
    gate->uid = std::move(uid);
    gate->f_motor = std::make_shared<PMotor>(gate);
    gate->r_motor = std::make_shared<PMotor>(gate);
    return gate;
}

void PGate::update() {
    // A bare gate (made by name without motors) has nothing to step.
    if (!f_motor || !r_motor) return;
    // At a travel's end the far end's flag is cleared too: a travel of 0 steps ends on its first
    // update, before any step could clear it, and the gate would stay open and closed at once.
    if (opening) {
        if (f_motor->stepForward()) {
            opened = true;
            opening = false;
            closed = false;
            r_motor->currentStep = 0;
        } else {
            closed = false;
        }
        r_motor->reverseSync(f_motor);
    } else if (closing) {
        if (r_motor->stepForward()) {
            closed = true;
            closing = false;
            opened = false;
            f_motor->currentStep = 0;
        } else {
            opened = false;
        }
        f_motor->reverseSync(r_motor);
    } else {
        return;
    }
    objPositionUpdate();
    vactorUpdate();
}

namespace {
// Whether a travel on the motor can start: steps left, or a motor of 0 steps, which makes its
// whole travel in the next update (otherwise a door of close time 0 could never close).
bool canStart(const PMotor& m) { return m.currentStep < m.steps || m.steps == 0; }

void playFrom(const std::shared_ptr<platform::core::Object>& sound, const std::weak_ptr<VObject>& owner) {
    auto o = owner.lock();
    VJukebox::playToPlayer(platform::core::Dynamic(sound), o ? o->gx : 0, o ? o->gy : 0, o ? o->gz : 0);
}
}  // namespace

bool PGate::do_open() {
    if (opened || !f_motor || !canStart(*f_motor)) return false;
    playFrom(openSound, owner);
    opening = true;
    return true;
}

bool PGate::do_close() {
    if (closed || !r_motor || !canStart(*r_motor)) return false;
    playFrom(closeSound, owner);
    closing = true;
    return true;
}

void PGate::objPositionUpdate() {
    auto o = owner.lock();
    if (!o || !f_motor) return;
    o->gx = f_motor->pos_x();
    o->gy = f_motor->pos_y();
    o->gz = f_motor->pos_z();
}

void PGate::vactorUpdate() {
    auto o = owner.lock();
    if (!o || !o->vactor) return;
    auto& va = *o->vactor;
    // The actor keeps the offset it was made with (its type's grid origin: a door's footprint is
    // centred in its cell), and its footprint moves with it: a sliding door must not leave its
    // blocking circle behind.
    const double ox = va.vat ? va.vat->gridOriginX() : 0, oy = va.vat ? va.vat->gridOriginY() : 0;
    va.set_gx(o->gx + ox);
    va.set_gy(o->gy + oy);
    va.gz = o->gz;
    va.positionUpdate();
    va.vaSensor = opened;
}

ORVINT_REGISTER_CLASS(PGate, "PGate", platform::core::Object) {
    c.factory([](platform::core::DynamicArray& args) {
        auto owner = args.empty() ? nullptr : args[0].getObjectAs<VObject>();
        std::optional<std::string> uid;
        if (args.size() > 1 && !args[1].isNull()) uid = args[1].toString();
        return PGate::make(owner, std::move(uid));
    });
    isometric_fields::weakField(c, "owner", &PGate::owner);
    c.field("uid", &PGate::uid)
        .field("f_motor", &PGate::f_motor)
        .field("r_motor", &PGate::r_motor)
        .field("openWait", &PGate::openWait)
        .field("clock", &PGate::clock)
        .field("close_at", &PGate::close_at)
        .field("opening", &PGate::opening)
        .field("closing", &PGate::closing)
        .field("opened", &PGate::opened)
        .field("closed", &PGate::closed)
        .field("openSound", &PGate::openSound)
        .field("closeSound", &PGate::closeSound)
        .method("update", &PGate::update)
        .method("do_open", &PGate::do_open)
        .method("do_close", &PGate::do_close)
        .method("objPositionUpdate", &PGate::objPositionUpdate)
        .method("vactorUpdate", &PGate::vactorUpdate);
}
