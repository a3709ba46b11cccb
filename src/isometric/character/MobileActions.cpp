// `Mobile`: its actions (walking, closing in to strike, shooting, damage and stun).
#include "isometric/actor/VActor.h"
#include "isometric/character/AIHandler.h"
#include "isometric/character/AITask.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/IsoFields.h"
#include "isometric/geom/VCircle.h"
#include "isometric/geom/VCylinder.h"
#include "isometric/map/MapNode.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/ui/VPrompt.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>
#include <cmath>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// The strike and stun values live in the character data, copied from the type; until the data
// carries them they are read from the type, which holds the same values.
template <class Data>
std::int32_t strikeMovesOf(const Data& cd, const MobileIndexData* kind) {
    if constexpr (requires { cd.strikeMoves; }) {
        return cd.strikeMoves;
    } else {
        return kind ? kind->strikeMoves : 0;
    }
}
template <class Data>
double strikeWarmupOf(const Data& cd, const MobileIndexData* kind) {
    if constexpr (requires { cd.strikeWarmup; }) {
        return cd.strikeWarmup;
    } else {
        return kind ? kind->strikeWarmup : 0;
    }
}
template <class Data>
double strikeTimeOf(const Data& cd, const MobileIndexData* kind) {
    if constexpr (requires { cd.strikeTime; }) {
        return cd.strikeTime;
    } else {
        return kind ? kind->strikeTime : 0;
    }
}
template <class Data>
void stunAtLeast(Data& cd, double steps) {
    if constexpr (requires { cd.stunTimer; }) {
        cd.stunTimer = platform::core::truncTo<std::int32_t>(std::max(steps, double(cd.stunTimer)));
    }
}

double currentTileSize() {
    auto m = MapNode::state().currentMap;
    return m ? m->tileSize : 0;
}
double currentTileDepth() {
    auto m = MapNode::state().currentMap;
    return m ? m->tileDepth : 0;
}
double radiusOf(const VActor& a) { return a.bounding_cyl && a.bounding_cyl->base ? a.bounding_cyl->base->radius : 0; }

}  // namespace

// --- helpers ---

Dynamic Mobile::later(void (Mobile::*step)()) {
    std::weak_ptr<Mobile> self = std::static_pointer_cast<Mobile>(shared_from_this());
    return Dynamic::function([self, step](DynamicArray&) {
        if (auto m = self.lock()) ((*m).*step)();
        return Dynamic();
    });
}

void Mobile::thinkEvent(const std::string& event) {
    auto b = brain;
    if (!b) return;
    b->think(std::make_shared<AITask>(b, event, 0, AIHandler::priorityFunction(AIHandler::PRIORITY_NORMAL), Dynamic(),
                                      Dynamic(), Dynamic()));
}

bool Mobile::inReach(const VActor& m, const VActor& t) {
    const double d =
        std::max(0.0, std::hypot(m.gx - t.gx, m.gy - t.gy) - (0.6 * radiusOf(t) + 0.6 * radiusOf(m)));
    return currentTileSize() * 0.375 > d && currentTileDepth() * 0.375 >= std::abs(m.gz - t.gz);
}

// --- walking ---

void Mobile::startWalkingTo(double x, double y) {
    if (!vactor) {
        IsoErrors::report("MB11", "Cannot startWalkingTo no vactor  " + name);
        return;
    }
    if (brain) {
        brain->remember("target_gx", Dynamic(x));
        brain->remember("target_gy", Dynamic(y));
    }
    vactor->forceState("walk", 0, true);
    do_walk();
}

void Mobile::do_walk() {
    auto va = vactor;
    if (!va) return;
    const double tx = brain ? brain->memory.get("target_gx").numberOrZero() : 0;
    const double ty = brain ? brain->memory.get("target_gy").numberOrZero() : 0;
    const double dx = tx - va->gx, dy = ty - va->gy;
    in_moving_state = true;
    in_moving_state_temp = true;
    if (std::hypot(dx, dy) < 1.0) {
        va->jump_to(tx, ty);
        thinkEvent("arrived");
        return;
    }
    setDirectionToPoint(tx, ty);
    const double s = currentTileSize() * walk_speed;
    va->XYAccelerate(dx, dy, s, s, 1.25);
    VJukebox::playToPlayer(soundMap.get("step"), va->gx, va->gy, va->gz, 50, 1);
}

void Mobile::scan_on_frame_while_walking() {
    if (brain && brain->knows("targetVA")) thinkEvent("walkscan");
}

void Mobile::stop_walk(bool toIdle) {
    if (!vactor) return;
    vactor->XYDecelerate(0);
    if (toIdle) vactor->forceState("idle", 0, true);
}

void Mobile::setDirectionToPoint(double x, double y) {
    if (!vactor) {
        IsoErrors::report("MB10", "setDirectionToPoint no vactor " + name);
        return;
    }
    vactor->setDirectionToPoint(x, y);
}

// --- closing in to strike ---

void Mobile::do_walk_and_strike() {
    if (!vactor || !charData || !brain) return;
    if (charData->en < strikeMovesOf(*charData, index.get())) return;
    auto target = brain->recall("targetVA").getObjectAs<VActor>();
    if (!target || !inReach(*vactor, *target)) return;
    setDirectionToPoint(target->gx, target->gy);
    stop_walk(false);
    vactor->forceState("attack", 0, true);
    vactor->doLater(400, later(&Mobile::do_strike));
}

void Mobile::do_stand_and_strike() {
    if (!vactor || !charData || !brain) return;
    if (charData->en < strikeMovesOf(*charData, index.get())) return;
    if (!brain->knows("targetVA")) return;
    auto target = brain->recall("targetVA").getObjectAs<VActor>();
    if (!target || !inReach(*vactor, *target)) return;
    setDirectionToPoint(target->gx, target->gy);
    stop_walk(false);
    vactor->forceState("attack", 0, true);
    brain->do_say("gotcha", Dynamic(), Dynamic());
    vactor->doLater(strikeWarmupOf(*charData, index.get()) * 1000, later(&Mobile::do_strike));
}

void Mobile::do_strike() {
    // A blow due after `disable` has no actor to strike with: nothing (not an error).
    if (!vactor) return;
    isometric_fields::notBuiltYet("Mobile.do_strike");
}

void Mobile::end_strike() {
    if (vactor) vactor->forceState("idle", 0, true);
}

// --- shooting ---

void Mobile::shootToward(double x, double y, double z) {
    if (!vactor) return;
    if (brain) brain->remember("no_shoot", Dynamic(true));
    vactor->doLater((index ? index->shootDelay : 0) * 1000, later(&Mobile::resume_shoot));
    setDirectionToPoint(x, y);
    stop_walk(false);
    vactor->forceState("shoot", 0, true);
    if (brain) {
        brain->remember("shoot_gx", Dynamic(x));
        brain->remember("shoot_gy", Dynamic(y));
        brain->remember("shoot_gz", Dynamic(z));
    }
    vactor->doLater(400, later(&Mobile::do_shoot));
}

void Mobile::do_shoot() {
    if (!vactor) return;
    if (!index || !index->shootProjectile) {
        IsoErrors::report("MB15", "null ProjectileType " + (index ? index->name : std::string("null")));
        return;
    }
    isometric_fields::notBuiltYet("Mobile.do_shoot");
}

void Mobile::resume_shoot() {
    if (brain) brain->forget("no_shoot");
}

// --- damage ---

void Mobile::start_damage(double stun) {
    if (!vactor) return;
    if (stun > 0) VPrompt::send_to_char(displayName + " is STUNNED.", 0);
    stop_walk(false);
    vactor->forceState("dmg", 0, true);
    // One number counts world steps of stun and milliseconds of the damage state.
    const double s = std::isnan(stun) || stun < 65 ? 65 : stun;
    if (charData) stunAtLeast(*charData, s);
    vactor->doLater(s, later(&Mobile::end_damage));
}

void Mobile::end_damage() {
    if (vactor) vactor->forceState("idle", 0, true);
}
