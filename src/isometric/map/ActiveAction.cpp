/*
 * Switches cell actions on and off by text message and runs them step by step, with a wall that
 * shoots projectiles as the built-in action. A sector message passes through tellSector to
 * hearMessage, which sets active, checkWaitDelay and life; do_action then calls the stored
 * callable, which useFireWall points at fbwall. fbwall uses up that state, counting down first the
 * wait, then the life and the gap between shots. A callable has to be in place before an active
 * action is stepped, or do_action reports AA00.
 */
#include "isometric/map/ActiveAction.h"

#include "isometric/actor/VActor.h"
#include "isometric/core/ByNameCall.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/IsoFields.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/sound/VJukebox.h"
#include "platform/core/ClassBuilder.h"

#include <climits>
#include <cmath>
#include <numbers>

using platform::core::Dynamic;

namespace {

void tellSector(const std::shared_ptr<VActor>& va, const std::string& message) {
    // An actor without a sector must stop here: a cell whose sector is gone locks to null and
    // would otherwise compare equal to it.
    if (!va || !va->map || !va->sector) return;
    // Copies: a hearing action may change what the map or a cell lists.
    const auto cells = va->map->activeTiles;
    for (const auto& cell : cells) {
        if (!cell || cell->sector.lock() != va->sector) continue;
        const auto actions = cell->activeActions;
        for (const auto& a : actions) {
            if (a) a->hearMessage(message);
        }
    }
}

std::string cellText(const std::shared_ptr<VGraphNode>& cell) {
    return cell ? std::to_string(cell->gridr) + "," + std::to_string(cell->gridc) + "," + std::to_string(cell->gridl)
                : std::string("?,?,?");
}

// An integer parameter: a number cut toward zero, a missing entry 0.
std::int32_t intParameter(const MapSpecial* d, std::size_t i) {
    return d && i < d->parameters.size() ? d->parameters[i].asInt() : 0;
}
double numberParameter(const MapSpecial* d, std::size_t i) { return d ? d->numberParameter(i) : 0; }
std::optional<std::string> textParameter(const MapSpecial* d, std::size_t i) {
    return d ? d->textParameter(i) : std::nullopt;
}

// A registry's lookup by name; null when nothing has that name.
Dynamic lookUp(const char* member, const std::optional<std::string>& name) {
    Dynamic found;
    if (name) isometric_fields::callStaticByName("ResourceHandler", member, {Dynamic(*name)}, &found);
    return found;
}

}  // namespace

// The sector told is the one va holds at the time of the call, so the leaving call belongs before
// va->sector changes and the entering call after it.
void ActiveAction::playerEnteringSector(const std::shared_ptr<VActor>& va) { tellSector(va, "enter-sector"); }
void ActiveAction::playerLeavingSector(const std::shared_ptr<VActor>& va) { tellSector(va, "exit-sector"); }

void ActiveAction::hearMessage(const std::string& message) {
    // Tested first, so an action with the same text for both messages is only ever switched on.
    if (activateMessage && *activateMessage == message) {
        active = true;
        // Leaves the reading of the wait to the next fbwall step, which also clears the gap
        // between shots.
        checkWaitDelay = true;
        life = max_life;
    } else if (deactivateMessage && *deactivateMessage == message) {
        active = false;
        checkWaitDelay = false;
    }
}

void ActiveAction::do_action() {
    if (!active) return;
    if (!action.getFunction()) {
        IsoErrors::report("AA00", "null action in ActiveAction at " + cellText(owner.lock()));
        return;
    }
    platform::core::DynamicArray none;
    action.call(none);
}

void ActiveAction::fbwall() {
    const MapSpecial* d = data.get();
    // Each activation reads the wait again and shoots as soon as it is over.
    if (checkWaitDelay) {
        // Cleared before the length check, so a parameter list that is too short gives one AA04
        // per activation and not one per step.
        checkWaitDelay = false;
        if (!d || d->parameters.size() < 11) {
            IsoErrors::report("AA04", "Parameters array length exceeded. Probably an outdated Ketmur5 map.");
            return;
        }
        waitDelay = intParameter(d, 10);
        delay = 0;
    }
    // A wait of 3 uses up three steps, the activation step included, and the fourth goes on to
    // shoot. Returning here keeps the wait from eating into the life.
    if (waitDelay > 0) {
        --waitDelay;
        return;
    }
    // The last step of the firing phase still shoots: the switch-off comes before the shot.
    if (max_life > 0) {
        // Life counts steps, not shots, as it drops before the gap is checked. With max_life 3 and
        // a gap of 1, steps one and three shoot and step two only counts. The INT_MIN test keeps
        // the decrement from overflowing.
        if (life > INT_MIN) --life;
        if (life <= 0) active = false;
    }
    if (delay > 0) {
        --delay;
        return;
    }
    // Set before anything below can fail, so a missing map or unknown type is tried again only
    // after the full gap. A value of 4 gives a shot on every fifth step.
    delay = intParameter(d, 8);

    const auto cell = owner.lock();
    const auto map = cell ? cell->map.lock() : nullptr;
    if (!map) return;
    // Parameters run row, column, level, while x follows the column and y the row, hence index 1
    // for x and 0 for y. Offsets may be fractions: 0.5 in column 4 gives 4.5 tiles.
    const double gx = map->tileSize * (numberParameter(d, 1) + cell->gridc);
    const double gy = map->tileSize * (numberParameter(d, 0) + cell->gridr);
    const double gz = map->tileDepth * (numberParameter(d, 2) + cell->gridl);
    const auto typeName = textParameter(d, 3);
    const Dynamic type = lookUp("getProjectileTypeByName", typeName);
    // A missing name and a name the registry does not know both arrive here as null; the report
    // prints the former as "null".
    if (type.isNull()) {
        IsoErrors::report("AA01", "Did not make projectile at " + cellText(cell) + " no type \"" +
                                      typeName.value_or("null") + "\"");
        return;
    }
    Dynamic made;
    isometric_fields::callStaticByName("Projectile", "makeProjectile", {type, Dynamic(gx), Dynamic(gy), Dynamic(gz)},
                                       &made);
    // Off the map or in a cell a projectile may not enter: nothing flies, nothing is said.
    const auto shot = made.getObjectAs<VActor>();
    if (!shot) return;
    // Parameter 9 is in degrees: 0 shoots along growing columns, 90 along growing rows.
    double theta = numberParameter(d, 9) * std::numbers::pi / 180;
    // A fire-ball with a NaN or infinite velocity would carry it into the physics: straight on.
    if (!std::isfinite(theta)) theta = 0;
    const Dynamic projectile = IsoLink<Projectile>::up(shot->projectile.lock());
    // The speed comes from the projectile linked to the new actor; without that link, or without a
    // numeric velocity, it is 0 and the shot gets no velocity.
    const double speed = projectile.isNull() ? 0 : platform::core::getMember(projectile, "velocity").numberOrZero();
    shot->vx = std::cos(theta) * speed;
    shot->vy = std::sin(theta) * speed;
    shot->vz = 0;
    const auto soundName = textParameter(d, 4);
    // No sound name, or an empty one, means a silent shot and is not an error. The shot already
    // has its velocity by now, so leaving here or at AA03 costs only the sound.
    if (!soundName || soundName->empty()) return;
    const Dynamic sound = lookUp("getSound", soundName);
    if (sound.isNull()) {
        IsoErrors::report("AA03", "Did not make projectile at " + cellText(cell) + " no sound " + *soundName);
        return;
    }
    VJukebox::playToPlayer(sound, gx, gy, gz, 100, 2);
}

void ActiveAction::useFireWall() {
    // The action must already be held by a shared_ptr when this is called, so it cannot be done
    // from the constructor.
    std::weak_ptr<ActiveAction> self = std::static_pointer_cast<ActiveAction>(shared_from_this());
    action = platform::core::Dynamic::function([self](platform::core::DynamicArray&) {
        // The lock keeps the action alive for the whole step; if the action is already gone, a
        // leftover copy of the callable does nothing.
        if (auto a = self.lock()) a->fbwall();
        return platform::core::Dynamic();
    });
}

ORVINT_REGISTER_CLASS(ActiveAction, "ActiveAction", platform::core::Object) {
    c.constructor<std::shared_ptr<VGraphNode>, std::shared_ptr<MapSpecial>>()
        .field("data", &ActiveAction::data)
        .field("action", &ActiveAction::action)
        .field("delay", &ActiveAction::delay)
        .field("waitDelay", &ActiveAction::waitDelay)
        .field("life", &ActiveAction::life)
        .field("max_life", &ActiveAction::max_life)
        .field("active", &ActiveAction::active)
        .field("checkWaitDelay", &ActiveAction::checkWaitDelay)
        .field("activateMessage", &ActiveAction::activateMessage)
        .field("deactivateMessage", &ActiveAction::deactivateMessage)
        .method("do_action", &ActiveAction::do_action)
        .method("hearMessage", &ActiveAction::hearMessage)
        .method("fbwall", &ActiveAction::fbwall)
        .method("useFireWall", &ActiveAction::useFireWall);
    // The owner is a weak_ptr, so it is registered through the weak-field helper and not in the
    // chain of plain fields above.
    isometric_fields::weakField(c, "owner", &ActiveAction::owner);
    c.staticMethod("playerEnteringSector", &ActiveAction::playerEnteringSector)
        .staticMethod("playerLeavingSector", &ActiveAction::playerLeavingSector);
}
