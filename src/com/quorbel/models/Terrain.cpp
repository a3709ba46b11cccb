// Terrain regions, and the checks of the area shapes that regions share with them.
#include "com/quorbel/models/Terrain.h"

#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/physics/AreaBody.h"
#include "com/quorbel/models/physics/FixtureDef.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Error.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

namespace com::quorbel::models {

namespace area {

namespace {

// The area helpers serve regions and terrain regions alike; their lines name the caller in the text.
constexpr const char* TERRAIN_CLASS = "Region";

// Null is handled first because checkKinds() passes on whatever entry broke its rule, and that may
// be an empty pointer. The article is part of each name so that it fits straight into the error
// sentence.
const char* kindName(const b2Shape* shape) {
    if (!shape) return "null";
    switch (shape->GetType()) {
        case b2Shape::e_circle: return "a circle";
        case b2Shape::e_polygon: return "a polygon";
        case b2Shape::e_edge: return "an edge";
        case b2Shape::e_chain: return "a chain";
        default: return "an unknown shape";
    }
}

// Why Box2D would refuse the polygon (its mass computation asserts on these), or null.
const char* polygonFault(const b2PolygonShape& p) {
    // The count has to pass before the loops below use it as their bound, since m_vertices has
    // room for b2_maxPolygonVertices entries and no more.
    if (p.m_count < 3 || p.m_count > b2_maxPolygonVertices) return "it needs 3 to 8 vertices";
    if (!std::isfinite(p.m_radius)) return "its radius is not finite";
    for (int i = 0; i < p.m_count; ++i) {
        if (!std::isfinite(p.m_vertices[i].x) || !std::isfinite(p.m_vertices[i].y)) return "a vertex is not finite";
    }
    // The same fan as the library's mass computation: clockwise or flat outlines fail there.
    const b2Vec2 s = p.m_vertices[0];
    // Twice the signed area, summed over triangles that all start at vertex 0. For the square
    // (0,0), (1,0), (1,1), (0,1) the four terms are 0, 1, 1 and 0, so the area is 1; the same
    // square listed clockwise gives -1.
    double twiceArea = 0;
    for (int i = 0; i < p.m_count; ++i) {
        const b2Vec2 e1 = p.m_vertices[i] - s;
        const b2Vec2 e2 = (i + 1 < p.m_count ? p.m_vertices[i + 1] : p.m_vertices[0]) - s;
        twiceArea += static_cast<double>(b2Cross(e1, e2));
    }
    // Written as "not greater" so that a NaN sum is refused too, which "less or equal" would let
    // through. Finite but huge vertices can still overflow to such a sum.
    if (!(0.5 * twiceArea > 10 * b2_epsilon)) return "it has no area (or is wound clockwise)";
    return nullptr;
}

}  // namespace

// Works on the list as the caller gave it, before usable() drops anything, so the positions in the
// messages match the caller's own list, counted from 1. An empty list is accepted.
void checkKinds(std::string_view who, const ShapeList& shapes) {
    if (shapes.empty()) return;
    if (!shapes[0]) {
        throw platform::core::ScriptError::text(std::string(who) + ": shape 1 of " + std::to_string(shapes.size()) +
                                                " is null; give polygons only or one circle");
    }
    if (shapes[0]->GetType() != b2Shape::e_polygon) return;
    // Shape 0 is known to be a polygon here, so the search starts at the second entry and stops at
    // the first one that differs. A null further down the list counts as a difference.
    for (std::size_t i = 1; i < shapes.size(); ++i) {
        if (!shapes[i] || shapes[i]->GetType() != b2Shape::e_polygon) {
            throw platform::core::ScriptError::text(std::string(who) + ": shape " + std::to_string(i + 1) + " of " +
                                                    std::to_string(shapes.size()) + " is " + kindName(shapes[i].get()) +
                                                    " in a list of polygons; give polygons only or one circle");
        }
    }
}

// Keeps the order of the list and shares the shape objects with it instead of copying them. A bad
// shape costs only itself: the result may be shorter than the input, or empty, and callers must
// cope with that.
ShapeList usable(std::string_view who, const ShapeList& shapes) {
    ShapeList out;
    out.reserve(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const b2Shape* s = shapes[i].get();
        const char* fault = nullptr;
        if (!s) {
            fault = "it is null";
        } else if (s->GetType() == b2Shape::e_polygon) {
            fault = polygonFault(static_cast<const b2PolygonShape&>(*s));
        } else if (s->GetType() == b2Shape::e_circle) {
            const auto& c = static_cast<const b2CircleShape&>(*s);
            // The finite test is needed beside the sign test because NaN < 0 is false. A radius of
            // exactly 0 passes.
            if (!std::isfinite(c.m_radius) || c.m_radius < 0 || !std::isfinite(c.m_p.x) || !std::isfinite(c.m_p.y)) {
                fault = "its radius or centre is not a finite size";
            }
        }
        if (fault) {
            TRACE(std::string(who) + ": shape " + std::to_string(i + 1) + " of " + std::to_string(shapes.size()) +
                  " is skipped: " + fault);
            continue;
        }
        out.push_back(shapes[i]);
    }
    return out;
}

// The list must hold at least one shape and no nulls, as shapes[0] is read without a check. The
// Terrain constructor ensures this by passing the output of usable() after its test for an empty
// list.
void polygonExtent(const ShapeList& shapes, double& width, double& height) {
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    // b2AABB starts with unset bounds, so the first shape has to fill the box before Combine() may
    // widen it. The loop meets that shape once more, which changes nothing.
    shapes[0]->ComputeAABB(&box, identity, 0);
    for (const auto& s : shapes) {
        b2AABB own;
        s->ComputeAABB(&own, identity, 0);
        box.Combine(own);
    }
    // Adding 0.5 before floor rounds to the nearest whole pixel: 99.6 becomes 100 and 99.4 becomes
    // 99.
    width = std::floor(Engine::toPixelUnits(std::fabs(box.upperBound.x - box.lowerBound.x)) + 0.5);
    height = std::floor(Engine::toPixelUnits(std::fabs(box.upperBound.y - box.lowerBound.y)) + 0.5);
}

bool checkSize(std::string_view who, double width, double height, bool circle) {
    // Infinity and NaN need their own test, since neither is caught by <= 0.
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) {
        return platform::core::contentFault(TERRAIN_CLASS,
                                            std::string(who) + ": size " + platform::core::numberToString(width) +
                                                " x " + platform::core::numberToString(height) +
                                                " is refused; give a finite size above 0 pixels",
                                            false);
    }
    const double w = Engine::toPhysicalUnits(width);
    const double h = Engine::toPhysicalUnits(height);
    // Below this the library's mass computation asserts on the box's area.
    if (!circle && w * h <= 100 * b2_epsilon) {
        return platform::core::contentFault(TERRAIN_CLASS,
                                            std::string(who) + ": size " + platform::core::numberToString(width) +
                                                " x " + platform::core::numberToString(height) +
                                                " is too small for a physics box",
                                            false);
    }
    return true;
}

// Width and height come in physics units, while the sizes handed back are pixels. The old fixtures
// are all destroyed before the new one is made, so everything that can refuse the change has to be
// tested ahead of that loop.
bool resizeBody(Actor& actor, std::string_view who, double width, double height, bool circle, bool sensor,
                double& regionWidth, double& regionHeight) {
    b2Body* body = actor.body;
    Engine* engine = actor.engine;
    // With no body, fixture or physics world there is nothing to resize. The stored sizes keep
    // their values, yet the result is true, so the caller carries on as after a success.
    if (!body || !body->GetFixtureList() || !engine || !engine->physics) return true;
    // Box2D does not allow fixtures to be created or destroyed while its world is stepping, for
    // instance from a contact callback.
    if (body->GetWorld()->IsLocked()) {
        return platform::core::contentFault(
            TERRAIN_CLASS, std::string(who) + " of " + actor.toString() + " is refused during the physics step", false);
    }
    // Both shapes are declared outside the branches because def keeps a pointer to one of them
    // until createFixture() has run. Box2D clones the shape into the fixture, so they may go out
    // of scope afterwards.
    b2CircleShape round;
    b2PolygonShape box;
    physics::FixtureDef def;  // friction, restitution and density stay the library's defaults
    if (circle) {
        // A circle takes its diameter from the width alone; the height has no effect on the
        // fixture.
        round.m_radius = static_cast<float>(width * 0.5);
        def.def.shape = &round;
    } else {
        // SetAsBox() expects half sizes, so a box 4 wide and 2 high is passed as 2 and 1.
        box.SetAsBox(static_cast<float>(width * 0.5), static_cast<float>(height * 0.5));
        def.def.shape = &box;
    }
    def.def.isSensor = sensor;
    def.groupID = GameModel::INHERIT_ID;
    while (b2Fixture* f = body->GetFixtureList()) engine->physics->destroyFixture(f);
    engine->physics->createFixture(body, def, &actor);
    // The caller's size and the actor's cached size are written together, as setLocation() relies
    // on the first and follow() on the second.
    regionWidth = actor.cacheWidth = Engine::toPixelUnits(width);
    regionHeight = actor.cacheHeight = Engine::toPixelUnits(height);
    return true;
}

}  // namespace area

namespace {

// The fixed state of a terrain region, set before the actor's construction reads it and again
// after it.
void fixTerrainState(Actor& a) {
    a.isTerrainRegion = true;
    a.isRegion = false;
    a.alwaysSimulate = true;
}

}  // namespace

Terrain::Terrain() : Actor(Deferred{}) {
    ID = UNSET_ID;
    fixTerrainState(*this);
}

// The kinds are checked first, so a mixed polygon list throws before the actor is constructed. The
// body is then built by construct(), given its shapes by setUpAreaBody(), and measured last.
Terrain::Terrain(Engine* e, double x, double y, const ShapeList& given, std::int32_t group, std::int32_t fill)
    : Actor(Deferred{}) {
    area::checkKinds("Terrain", given);
    const ShapeList shapes = area::usable("Terrain", given);
    if (!std::isfinite(x) || !std::isfinite(y)) {
        TRACE("Terrain: position " + platform::core::numberToString(x) + ", " + platform::core::numberToString(y) +
              " is not finite; the terrain region is made at 0, 0");
        x = std::isfinite(x) ? x : 0;
        y = std::isfinite(y) ? y : 0;
    }
    ID = UNSET_ID;
    fixTerrainState(*this);

    Args args;
    args.x = x;
    args.y = y;
    args.layerID = -1;
    args.width = 1;
    args.height = 1;
    args.isStationary = true;
    // Only the first usable shape goes through construct(). The complete list is handed to
    // setUpAreaBody() once the body has been set up.
    if (!shapes.empty()) args.shape.shapes.push_back(shapes[0]);
    construct(e, UNSET_ID, group, args);
    fixTerrainState(*this);

    fillColor = fill;
    // Taken from the caller's list and not the filtered one, so it may be a shape that usable()
    // left out. It is null only for an empty list, since checkKinds() throws on a null first
    // entry.
    copy = given.empty() ? nullptr : given[0];
    physics::setUpAreaBody(body, engine ? engine->physics.get() : nullptr, shapes, false, group, this);
    // Without a usable shape the region and original sizes stay 0, and the code below may not read
    // shapes[0].
    if (shapes.empty()) return;

    const b2Shape::Type kind = shapes[0]->GetType();
    if (kind == b2Shape::e_polygon) {
        isCircle = false;
        double w = 0, h = 0;
        area::polygonExtent(shapes, w, h);
        // The original size is recorded here and left alone by setRegionSize(), which is what lets
        // resetSize() return to it after any number of resizes.
        regionWidth = originalWidth = cacheWidth = w;
        regionHeight = originalHeight = cacheHeight = h;
    } else if (kind == b2Shape::e_circle) {
        isCircle = true;
        // Unlike a polygon's extent, the diameter is not rounded to whole pixels.
        const double d = Engine::toPixelUnits(2.0 * shapes[0]->m_radius);
        regionWidth = originalWidth = cacheWidth = d;
        regionHeight = originalHeight = cacheHeight = d;
    }
}

// For a terrain setX() and setY() take the centre: with a width of 40, placing the left edge at
// 100 sets x to 120.
void Terrain::setLocation(double x, double y) {
    setX(x + regionWidth * 0.5);
    setY(y + regionHeight * 0.5);
}

// Puts this terrain's centre on the centre of the other actor, so its own size plays no part. An
// actor at 10 with a width of 32 gives 26. A null actor leaves the terrain where it is.
void Terrain::follow(const ActorPtr& other) {
    if (!other) return;
    setX(other->realX + other->cacheWidth * 0.5);
    setY(other->realY + other->cacheHeight * 0.5);
}

void Terrain::setRegionSize(double width, double height) {
    if (!area::checkSize("Terrain.setRegionSize", width, height, isCircle)) return;
    // Read before resizeBody(), which overwrites both members through its reference parameters.
    const double oldW = regionWidth;
    const double oldH = regionHeight;
    const double w = Engine::toPhysicalUnits(width);
    const double h = Engine::toPhysicalUnits(height);

    if (!area::resizeBody(*this, "Terrain.setRegionSize", w, h, isCircle, false, regionWidth, regionHeight)) return;
    // The new fixture is centred on the body, so the left edge moves out by half the growth. With
    // the centre at 200, going from 100 to 140 wide moves that edge from 150 to 130; adding 20
    // restores 150, and setLocation() then puts the centre at 220.
    setLocation(getX() + (regionWidth - oldW) * 0.5, getY() + (regionHeight - oldH) * 0.5);
}

}  // namespace com::quorbel::models

namespace {
using com::quorbel::models::Terrain;
}

// The size fields are bound as plain members: writing regionWidth changes the number that
// setLocation() uses but leaves the fixtures alone. setRegionSize() changes both together.
ORVINT_REGISTER_CLASS(Terrain, "com.quorbel.models.Terrain", com::quorbel::models::Actor) {
    // Its shapes are Box2D objects, which cannot be passed by name: the engine's makers build it.
    c.noFactory();
    c.field("isCircle", &Terrain::isCircle)
        .field("fillColor", &Terrain::fillColor)
        .field("originalWidth", &Terrain::originalWidth)
        .field("originalHeight", &Terrain::originalHeight)
        .field("regionWidth", &Terrain::regionWidth)
        .field("regionHeight", &Terrain::regionHeight);
    c.method("getFillColor", &Terrain::getFillColor)
        .method("getWidth", &Terrain::getWidth)
        .method("getHeight", &Terrain::getHeight)
        .method("setLocation", &Terrain::setLocation)
        .method("follow", &Terrain::follow)
        .method("setRegionSize", &Terrain::setRegionSize)
        .method("setRegionDiameter", &Terrain::setRegionDiameter)
        .method("resetSize", &Terrain::resetSize);
}
