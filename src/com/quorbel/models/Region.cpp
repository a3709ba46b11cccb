// Regions: their construction in both physics set-ups, the enter and exit queues, the logic step
// that reports them, resizing and the mouse test.
#include "com/quorbel/models/Region.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/physics/AreaBody.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Error.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace com::quorbel::models {

namespace {

// The fixed state of a region, set before the actor's construction reads it and again after it.
void fixRegionState(Actor& a) {
    // These four flags mark the actor as a region that is not terrain, is simulated at all times
    // and blocks nothing.
    a.isRegion = true;
    a.isTerrainRegion = false;
    a.alwaysSimulate = true;
    a.solid = false;
}

// Rounds the magnitude half up, so 12.4 gives 12 and -12.5 gives 13; a negative size becomes
// positive. NaN and infinity pass straight through, so callers test for finite values first.
double wholeSize(double v) { return std::floor(std::fabs(v) + 0.5); }

}  // namespace

// Never calls `construct`, so beyond the fields set here only the in-class initial values hold:
// sizes 0, empty queues, no members.
Region::Region() : Actor(Deferred{}) {
    ID = UNSET_ID;
    groupID = GameModel::REGION_ID;
    fixRegionState(*this);
}

// Screens the input, sets the fixed state, runs the base `construct`, then takes the size from one
// of two sources: the rounded bounds without physics, or the shapes once the body is set up. Both
// branches fill region, original and cache sizes together, since placing, the mouse test and
// `resetSize` read different ones of them.
Region::Region(Engine* e, double x, double y, const ShapeList& given,
               std::optional<platform::geom::Rectangle> bounds)
    : Actor(Deferred{}) {
    const bool noPhysics = Engine::state().NO_PHYSICS;
    ShapeList shapes;
    if (!noPhysics) {
        area::checkKinds("Region", given);
        shapes = area::usable("Region", given);
    }
    if (!std::isfinite(x) || !std::isfinite(y)) {
        TRACE("Region: position " + platform::core::numberToString(x) + ", " + platform::core::numberToString(y) +
              " is not finite; the region is made at 0, 0");
        x = std::isfinite(x) ? x : 0;
        y = std::isfinite(y) ? y : 0;
    }
    // Without physics the hitbox is the region: it takes the region's own whole-pixel size.
    double w = 0, h = 0;
    // Missing bounds leave the size at 0 by 0 without a trace.
    if (noPhysics && bounds) {
        if (std::isfinite(bounds->width) && std::isfinite(bounds->height)) {
            w = wholeSize(bounds->width);
            h = wholeSize(bounds->height);
        } else {
            TRACE("Region: bounds " + platform::core::numberToString(bounds->width) + " x " +
                  platform::core::numberToString(bounds->height) + " are not finite; the region has size 0");
        }
    }
    ID = UNSET_ID;
    groupID = GameModel::REGION_ID;
    fixRegionState(*this);

    Args args;
    args.x = x;
    args.y = y;
    args.layerID = -1;
    // With a body the base gets 1 by 1 whatever the shapes are; the region's real size is measured
    // from them after the body is set up.
    args.width = noPhysics ? w : 1;
    args.height = noPhysics ? h : 1;
    args.autoScale = noPhysics;
    // The base receives the first usable shape only; `setUpAreaBody` below gets the whole list.
    if (!noPhysics && !shapes.empty()) args.shape.shapes.push_back(shapes[0]);
    construct(e, UNSET_ID, GameModel::REGION_ID, args);
    fixRegionState(*this);
    setName("Region");

    simpleBounds = bounds;
    // Taken from the list as given, because `shapes` stays empty without physics.
    copy = given.empty() ? nullptr : given[0];

    if (noPhysics) {
        regionWidth = originalWidth = cacheWidth = w;
        regionHeight = originalHeight = cacheHeight = h;
        // The offset is minus half the size, so 40 by 20 gives (-20, -10). It has to be in place
        // before `resetReal` positions the region.
        currOffset = platform::geom::Point(-w * 0.5, -h * 0.5);
        resetReal(x, y);
        return;
    }
    // A region without an engine hands on a null world.
    physics::setUpAreaBody(body, engine ? engine->physics.get() : nullptr, shapes, true, GameModel::INHERIT_ID, this);
    // With no usable shape the region sizes keep their initial 0 and `isCircle` stays false.
    if (shapes.empty()) return;
    // The first shape's kind decides for the whole region.
    const b2Shape::Type kind = shapes[0]->GetType();
    if (kind == b2Shape::e_polygon) {
        isCircle = false;
        area::polygonExtent(shapes, w, h);
        regionWidth = originalWidth = cacheWidth = w;
        regionHeight = originalHeight = cacheHeight = h;
    } else if (kind == b2Shape::e_circle) {
        isCircle = true;
        // The radius is in physics units: it is doubled to a diameter, then converted to pixels.
        // Only the first circle is measured.
        const double d = Engine::toPixelUnits(2.0 * shapes[0]->m_radius);
        regionWidth = originalWidth = cacheWidth = d;
        regionHeight = originalHeight = cacheHeight = d;
    }
}

// ---- membership and the queues ----

bool Region::containsActor(const ActorPtr& actor) const { return actor && containedActors->has(actor->ID); }

// Membership changes at once, while the listeners hear of it in the next `innerUpdate`. An actor
// already inside is ignored, so repeated contacts queue one enter.
void Region::addActor(const ActorPtr& actor) {
    if (!actor || actor->ID == UNSET_ID || containedActors->has(actor->ID)) return;
    containedActors->set(actor->ID, actor->ID);
    // Left and back before the step reported it: no event at all.
    const auto it = std::find(justRemoved.begin(), justRemoved.end(), actor);
    if (it != justRemoved.end()) {
        justRemoved.erase(it);
    } else {
        justAdded.push_back(actor);
    }
}

// Membership ends at once and the exit is queued. A second call before the step reports it finds
// the actor in `justRemoved` and does nothing, so one departure gives one exit.
void Region::removeActor(const ActorPtr& actor) {
    if (!actor || actor->ID == UNSET_ID) return;
    if (std::find(justRemoved.begin(), justRemoved.end(), actor) != justRemoved.end()) return;
    containedActors->remove(actor->ID);
    // A pending enter stays: came and went within one step gives the enter, then the exit.
    justRemoved.push_back(actor);
}

// ---- the logic step ----

void Region::innerUpdate(double /*elapsed*/, bool /*ordinaryOnly*/) {
    clearCollisionInfoList();
    if (Engine::state().NO_PHYSICS) {
        // The ids are copied out first because both ways of removing an actor in the loop below
        // change the table.
        std::vector<std::int32_t> inside;
        inside.reserve(containedActors->size());
        for (const auto [key, value] : *containedActors) inside.push_back(value);
        for (const std::int32_t id : inside) {
            ActorPtr a = engine ? engine->getActor(id) : nullptr;
            if (!a || a->destroyed) {
                // Gone without leaving: forgotten, with no exit to report for it.
                containedActors->remove(id);
                continue;
            }
            // `removeActor` only queues here; the exit is reported further down in this same step.
            // If either hitbox is missing, or this one has no parent, the actor counts as still
            // inside.
            if (HITBOX && HITBOX->parent && a->HITBOX && !HITBOX->collide(*a->HITBOX)) removeActor(a);
        }
    }
    // Listeners may queue more: the queues are read again after every call.
    while (!justAdded.empty()) {
        // The actor is taken off the queue before the listeners run, so they can change the vector
        // freely, and the local pointer keeps it alive during the call.
        ActorPtr a = std::move(justAdded.back());
        justAdded.pop_back();
        Engine::invokeListeners2(whenActorEntersListeners, Dyn(a));
    }
    // Runs once the enters are drained, so an actor that came and went hears enter before exit. An
    // enter queued by an exit listener waits for the next step.
    while (!justRemoved.empty()) {
        ActorPtr a = std::move(justRemoved.back());
        justRemoved.pop_back();
        Engine::invokeListeners2(whenActorExitsListeners, Dyn(a));
    }
    if (mouseOverListeners.size() > 0) checkMouseState();
}

// ---- size, place, mouse ----

bool Region::isMouseOver() {
    const auto& s = Engine::state();
    // Mouse plus camera, divided by the scale, gives scene pixels: mouse 300, camera 100 and scale
    // 2 give 200. A region at 160 that is 40 wide ends at 200, so that point is outside.
    const double mx = (Input::state().mouseX + s.cameraX) / s.SCALE;
    const double my = (Input::state().mouseY + s.cameraY) / s.SCALE;
    const double x = getX();
    const double y = getY();
    return mx >= x && my >= y && mx < x + regionWidth && my < y + regionHeight;
}

// With a body, moving a 40 by 20 region to (100, 50) sets its centre to (120, 60). The region
// sizes must therefore be current before this is called.
void Region::setLocation(double x, double y) {
    if (!Engine::state().NO_PHYSICS) {
        // The body sits at the region's centre.
        setX(x + regionWidth * 0.5);
        setY(y + regionHeight * 0.5);
    } else {
        // A hitbox region's position is its top-left corner already.
        setXY(x, y, false, true);
    }
}

void Region::follow(const ActorPtr& other) {
    if (!other) return;
    setX(other->realX + other->cacheWidth * 0.5);
    setY(other->realY + other->cacheHeight * 0.5);
}

void Region::setRegionSize(double width, double height) {
    if (Engine::state().NO_PHYSICS) {
        // The hitbox takes the new size; the top-left corner stays.
        if (!std::isfinite(width) || !std::isfinite(height)) {
            return platform::core::contentFault("Region", "Region.setRegionSize: size " + platform::core::numberToString(width) +
                                                              " x " + platform::core::numberToString(height) +
                                                              " is refused; give a finite size in pixels");
        }
        const double w = wholeSize(width);
        const double h = wholeSize(height);
        // The original sizes are left alone, so `resetSize` can still return to them.
        regionWidth = cacheWidth = w;
        regionHeight = cacheHeight = h;
        currOffset = platform::geom::Point(-w * 0.5, -h * 0.5);
        if (auto box = std::dynamic_pointer_cast<collision::Hitbox>(HITBOX)) {
            box->set_width(static_cast<std::int32_t>(w));
            box->set_height(static_cast<std::int32_t>(h));
        }
        // realX, realY are the top-left corner here: the new offset keeps them so.
        resetReal(realX, realY);
        return;
    }
    if (!area::checkSize("Region.setRegionSize", width, height, isCircle)) return;
    // Saved now because `resizeBody` is handed `regionWidth` and `regionHeight` to update.
    const double oldW = regionWidth;
    const double oldH = regionHeight;
    const double w = Engine::toPhysicalUnits(width);
    const double h = Engine::toPhysicalUnits(height);

    if (!area::resizeBody(*this, "Region.setRegionSize", w, h, isCircle, true, regionWidth, regionHeight)) return;
    // Resizing keeps the centre, so growing from 40 to 100 wide moves a left edge at 100 to 70.
    // Adding (100 - 40) * 0.5 = 30 brings it back to 100.
    setLocation(getX() + (regionWidth - oldW) * 0.5, getY() + (regionHeight - oldH) * 0.5);
}

}  // namespace com::quorbel::models

namespace {
using com::quorbel::models::Region;
using platform::core::Dynamic;
using platform::core::DynamicArray;
}  // namespace

ORVINT_REGISTER_CLASS(Region, "com.quorbel.models.Region", com::quorbel::models::Actor) {
    // Its shapes are Box2D objects, which cannot be passed by name: the engine's makers build it.
    c.noFactory();
    c.field("isCircle", &Region::isCircle)
        .readOnly("containedActors", &Region::containedActors)
        .field("regionWidth", &Region::regionWidth)
        .field("regionHeight", &Region::regionHeight)
        .field("originalWidth", &Region::originalWidth)
        .field("originalHeight", &Region::originalHeight)
        .field("whenActorEntersListeners", &Region::whenActorEntersListeners)
        .field("whenActorExitsListeners", &Region::whenActorExitsListeners)
        .readOnly("justAdded", &Region::justAdded)
        .readOnly("justRemoved", &Region::justRemoved)
        .property(
            "simpleBounds",
            [](Region& r) -> Dynamic {
                // Scripts get a newly built map, or null without bounds; changing that map does
                // not change the region, and there is no setter.
                if (!r.simpleBounds) return nullptr;
                const auto& b = *r.simpleBounds;
                return Dynamic::map({{"x", b.x}, {"y", b.y}, {"width", b.width}, {"height", b.height}});
            },
            nullptr);
    c.method("containsActor", &Region::containsActor)
        .method("getContainedActors", &Region::getContainedActors)
        .method("addActor", &Region::addActor)
        .method("removeActor", &Region::removeActor)
        .method("setRegionSize", &Region::setRegionSize)
        .method("setRegionDiameter", &Region::setRegionDiameter)
        .method("resetSize", &Region::resetSize)
        .method("getWidth", &Region::getWidth)
        .method("getHeight", &Region::getHeight)
        .method("isMouseOver", &Region::isMouseOver)
        .method("setLocation", &Region::setLocation)
        .method("follow", &Region::follow)
        .rawMethod("innerUpdate", [](Region& self, DynamicArray& args) -> Dynamic {
            // A missing elapsed time reads as 0 and a missing second argument as true, so scripts
            // may call this with no arguments.
            self.innerUpdate(args.empty() ? 0 : args[0].numberOrZero(), args.size() < 2 || args[1].asBoolean());
            return nullptr;
        });
}
