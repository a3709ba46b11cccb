/*
 * Holds one entry of a draw order, either an actor or a wall face, and compares entries to tell
 * which lies in front. The type decides which reference an entry may be given and which branch its
 * layer, show and hide calls take. References are weak, so each use locks them again and has an
 * answer ready for an object that is gone. The comparisons give 1 when the first argument ranks in
 * front, -1 when it ranks behind, and mostly 0 when they cannot decide. The registration at the
 * end offers the fields and methods under string names.
 */
#include "isometric/render/DrawStackWrapper.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/core/IsoFields.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/render/LayerDrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/actor/VActor.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

using com::quorbel::models::Actor;

namespace {

constexpr const char* DRAW_STACK_WRAPPER_CLASS = "DrawStackWrapper";

// Null when the actor carries no data or data of another kind. The pointer owns nothing, so a
// caller must keep the actor alive while using it, as layerIndex does with its locked reference.
const VActor* vactorOf(const Actor& a) { return dynamic_cast<const VActor*>(a.orvintData.get()); }

// Folds two failures into one null, a missing face and a face whose wall is gone, so callers need
// a single test.
std::shared_ptr<Wall> wallOf(const std::shared_ptr<WallFace>& face) { return face ? face->wall.lock() : nullptr; }

std::string actorText(const Actor& a) { return a.toString(); }

}  // namespace

// The type is tested before the argument, so a null actor given to a wall entry is reported as a
// mismatch. Either refusal leaves the entry unchanged.
void DrawStackWrapper::setActor(const std::shared_ptr<Actor>& a) {
    if (type != DS_ACTOR) {
        IsoErrors::report("DS30", "Cannot setActor, DS Type Mismatch=" + std::to_string(type));
        return;
    }
    if (!a) {
        TRACE_CLASS(DRAW_STACK_WRAPPER_CLASS, "setActor: needs an actor; the entry is left as it was");
        return;
    }
    actor = a;
    // Text is taken now because the reference is weak: layerIndex can still name the actor in its
    // trace after the actor itself is gone.
    name_id = a->toString();
}

// Mirrors setActor for wall entries. The face is not kept alive by the entry, so its owner must
// hold it for as long as the entry is to be of use.
void DrawStackWrapper::setWall(const std::shared_ptr<WallFace>& face) {
    if (type != DS_WALL) {
        IsoErrors::report("DS31", "Cannot setWall, DS Type Mismatch=" + std::to_string(type));
        return;
    }
    if (!face) {
        TRACE_CLASS(DRAW_STACK_WRAPPER_CLASS, "setWall: needs a wall face; the entry is left as it was");
        return;
    }
    wall = face;
    name_id = std::string();
}

// Reads the layer from the object at each call, so a change there shows at once. The fallbacks
// differ: -9 for an actor entry without a VActor, -1 for a wall entry without a wall and also for
// an unknown type, which is reported besides.
std::int32_t DrawStackWrapper::layerIndex() const {
    if (type == DS_ACTOR) {
        auto a = actor.lock();
        const VActor* va = a ? vactorOf(*a) : nullptr;
        if (!va) {
            TRACE_CLASS(DRAW_STACK_WRAPPER_CLASS, "layerIndex: the actor entry " + name_id.value_or("null") +
                                                      " has no isometric actor; it counts as not placed (-9)");
            return -9;
        }
        return va->layerIndex;
    }
    if (type == DS_WALL) {
        auto w = wallOf(wall.lock());
        if (!w) {
            TRACE_CLASS(DRAW_STACK_WRAPPER_CLASS,
                        "layerIndex: the wall entry has no wall face; it counts as on no layer (-1)");
            return -1;
        }
        return w->layerIndex;
    }
    IsoErrors::report("DS37", "Cannot layerIndex, DS Type not defined " + std::to_string(type));
    return -1;
}

// Works for actors alone; a wall entry only produces a report. An actor that is gone, or an
// unknown type, is passed over silently.
void DrawStackWrapper::show() {
    if (type == DS_ACTOR) {
        if (auto a = actor.lock()) a->enableActorDrawing();
    } else if (type == DS_WALL) {
        IsoErrors::report("DS32", "show( ) not supported for wall must use SectorRenderer");
    }
}

// Unlike show, this does act on walls, by removing the face's image. Since show refuses walls, a
// wall hidden here cannot be brought back through this class.
void DrawStackWrapper::hide() {
    if (type == DS_ACTOR) {
        if (auto a = actor.lock()) a->disableActorDrawing();
    } else if (type == DS_WALL) {
        auto face = wall.lock();
        if (face && face->instance) com::quorbel::behavior::Script::removeImage(platform::core::Dynamic(face->instance));
    }
}

bool DrawStackWrapper::AABBOverlapTest(const std::shared_ptr<DrawStackWrapper>& a,
                                       const std::shared_ptr<DrawStackWrapper>& b) {
    if (!a || !b) {
        TRACE_CLASS(DRAW_STACK_WRAPPER_CLASS, "AABBOverlapTest: needs two entries; false");
        return false;
    }
    // Strict comparisons on both axes, so boxes that only touch do not overlap: with a at sx 0 and
    // width 10, b at sx 10 fails the first test, 10 < 10, while b at sx 9 passes it.
    return b->sx < a->sx + a->width && a->sx < b->sx + b->width && b->sy < a->sy + a->height &&
           a->sy < b->sy + b->height;
}

// Tells on which side of the wall's plane the actor stands, by comparing two dot products with the
// wall's normal: one for the corner v2, one for the actor's grid position. With normal (0, 1, 0),
// v2_y 4 and the actor at y 6, d is 4 and e is 6, giving 1; at y 4 the result is 0. Only the sign
// counts, so the normal need not have length one, and the wall's extent plays no part.
std::int32_t DrawStackWrapper::actorInFrontOfWall(const std::shared_ptr<Actor>& actor,
                                                  const std::shared_ptr<WallFace>& face) {
    auto w = wallOf(face);
    if (!actor || !w) {
        TRACE_CLASS(DRAW_STACK_WRAPPER_CLASS, "actorInFrontOfWall: needs an actor and a face of a wall; 0");
        return 0;
    }
    // Summed in this order so that the two sides of the test round alike.
    const double d = face->v2_y * w->ny + face->v2_x * w->nx + face->v2_z * w->nz;
    const double px = IsometricActor::gridActorX(actor);
    const double py = IsometricActor::gridActorY(actor);
    const double pz = IsometricActor::gridActorZ(actor);
    const double e = py * w->ny + w->nx * px + w->nz * pz;
    if (e > d) return 1;
    if (e < d) return -1;
    return 0;
}

// Relies on drawStackPosition having been given to both walls, the higher one ranking in front. A
// wall that is not visible is reported and not compared. Equal positions are reported as a
// conflict too, which includes comparing a wall with itself.
std::int32_t DrawStackWrapper::wallInFrontOfWall(const std::shared_ptr<WallFace>& a, const std::shared_ptr<WallFace>& b) {
    auto wa = wallOf(a), wb = wallOf(b);
    if (!wa || !wb) {
        TRACE_CLASS(DRAW_STACK_WRAPPER_CLASS, "wallInFrontOfWall: needs two faces of walls; 0");
        return 0;
    }
    if (!wa->visible || !wb->visible) {
        IsoErrors::report("DS36", "Invalid wall in drawStackPosition");
        return 0;
    }
    if (wa->drawStackPosition > wb->drawStackPosition) return 1;
    if (wa->drawStackPosition < wb->drawStackPosition) return -1;
    IsoErrors::report("DS35", "Conflict drawStackPosition");
    return 0;
}

// The bottom flag outranks the sums: a bottom actor with sum 50 still goes behind another with sum
// 3. When both or neither have the flag, the larger sum is in front and equal sums give 0.
std::int32_t DrawStackWrapper::actorOrder(bool aBottom, double aSum, bool bBottom, double bSum) {
    if (aBottom && !bBottom) return -1;
    if (bBottom && !aBottom) return 1;
    if (aSum > bSum) return 1;
    if (aSum < bSum) return -1;
    return 0;
}

// Ranks by gx + gy + gz after the bottom flag. Sums of 2 + 3 + 1 = 6 against 4 + 1 + 0 = 5 give 1,
// while different places with the same sum tie at 0. Both actors need a VActor; the first one
// lacking it is reported and ends the comparison.
std::int32_t DrawStackWrapper::actorInFrontOfActor(const std::shared_ptr<Actor>& a, const std::shared_ptr<Actor>& b) {
    if (!a || !b) {
        TRACE_CLASS(DRAW_STACK_WRAPPER_CLASS, "actorInFrontOfActor: needs two actors; 0");
        return 0;
    }
    const VActor* va = vactorOf(*a);
    if (!va) {
        IsoErrors::report("DS38", "Cannot proximity check " + actorText(*a) + " no VActor");
        return 0;
    }
    const VActor* vb = vactorOf(*b);
    if (!vb) {
        IsoErrors::report("DS39", "Cannot proximity check " + actorText(*b) + " no VActor");
        return 0;
    }
    return actorOrder(a->drawBottom, (va->gx + va->gy) + va->gz, b->drawBottom, (vb->gx + vb->gy) + vb->gz);
}

// Picks the test by the pair of types. A reference that has expired is passed on as null, and the
// chosen test then traces it and gives 0. A pair with an unknown type gives 0 without a report.
std::int32_t DrawStackWrapper::abProximity(const std::shared_ptr<DrawStackWrapper>& a,
                                           const std::shared_ptr<DrawStackWrapper>& b) {
    if (!a || !b) {
        TRACE_CLASS(DRAW_STACK_WRAPPER_CLASS, "abProximity: needs two entries; 0");
        return 0;
    }
    if (a->type == DS_WALL && b->type == DS_WALL) return wallInFrontOfWall(a->wall.lock(), b->wall.lock());
    if (a->type == DS_ACTOR && b->type == DS_WALL) return actorInFrontOfWall(a->actor.lock(), b->wall.lock());
    // The test takes the actor first, so the arguments are swapped and the sign turned: an actor
    // in front gives 1 there and -1 here, placing wall a behind.
    if (a->type == DS_WALL && b->type == DS_ACTOR) return -actorInFrontOfWall(b->actor.lock(), a->wall.lock());
    if (a->type == DS_ACTOR && b->type == DS_ACTOR) return actorInFrontOfActor(a->actor.lock(), b->actor.lock());
    return 0;
}

// Same comparison as the wall branch of abProximity, for callers that expect walls only: any other
// type is reported instead of being sent to another test.
std::int32_t DrawStackWrapper::wallProximity(const std::shared_ptr<DrawStackWrapper>& a,
                                             const std::shared_ptr<DrawStackWrapper>& b) {
    if (!a || !b) {
        TRACE_CLASS(DRAW_STACK_WRAPPER_CLASS, "wallProximity: needs two entries; 0");
        return 0;
    }
    if (a->type != DS_WALL || b->type != DS_WALL) {
        IsoErrors::report("DS33", "wallProximity( ) on DrawStackWrapper not a wall.");
        return 0;
    }
    return wallInFrontOfWall(a->wall.lock(), b->wall.lock());
}

// The actor counterpart of wallProximity; a wall entry is reported and gives 0.
std::int32_t DrawStackWrapper::actorProximity(const std::shared_ptr<DrawStackWrapper>& a,
                                              const std::shared_ptr<DrawStackWrapper>& b) {
    if (!a || !b) {
        TRACE_CLASS(DRAW_STACK_WRAPPER_CLASS, "actorProximity: needs two entries; 0");
        return 0;
    }
    if (a->type != DS_ACTOR || b->type != DS_ACTOR) {
        IsoErrors::report("DS34", "actorProximity( ) on DrawStackWrapper not an actor.");
        return 0;
    }
    return actorInFrontOfActor(a->actor.lock(), b->actor.lock());
}

// Looks at the positions alone, without the visibility test and conflict report of
// wallInFrontOfWall. Two walls never give 0 here: positions 3 and 7 give -1, while 7 and 7 give 1.
std::int32_t DrawStackWrapper::wallProximity2(const std::shared_ptr<DrawStackWrapper>& a,
                                              const std::shared_ptr<DrawStackWrapper>& b) {
    if (!a || !b) {
        TRACE_CLASS(DRAW_STACK_WRAPPER_CLASS, "wallProximity2: needs two entries; 0");
        return 0;
    }
    if (a->type != DS_WALL || b->type != DS_WALL) {
        IsoErrors::report("DS40", "wallProximity( ) on DrawStackWrapper not a wall.");
        return 0;
    }
    auto wa = wallOf(a->wall.lock()), wb = wallOf(b->wall.lock());
    if (!wa || !wb) {
        TRACE_CLASS(DRAW_STACK_WRAPPER_CLASS, "wallProximity2: an entry has no face of a wall; 0");
        return 0;
    }
    return wa->drawStackPosition < wb->drawStackPosition ? -1 : 1;
}

ORVINT_REGISTER_CLASS(DrawStackWrapper, "DrawStackWrapper", platform::core::Object) {
    // Static because their addresses are handed to the class builder, and these stay valid after
    // the registration returns.
    static const std::int32_t dsActor = DrawStackWrapper::DS_ACTOR;
    static const std::int32_t dsWall = DrawStackWrapper::DS_WALL;
    c.constructor<std::int32_t>().staticReadOnly("DS_ACTOR", &dsActor).staticReadOnly("DS_WALL", &dsWall);
    // The weak references are registered through weakField, the plain values through field. The
    // strings are the names callers use, so renaming a C++ member need not change them.
    isometric_fields::weakField(c, "on_layer", &DrawStackWrapper::on_layer);
    c.field("sx", &DrawStackWrapper::sx)
        .field("sy", &DrawStackWrapper::sy)
        .field("width", &DrawStackWrapper::width)
        .field("height", &DrawStackWrapper::height)
        .field("type", &DrawStackWrapper::type);
    isometric_fields::weakField(c, "wall", &DrawStackWrapper::wall);
    isometric_fields::weakField(c, "actor", &DrawStackWrapper::actor);
    c.field("name_id", &DrawStackWrapper::name_id)
        .method("setActor", &DrawStackWrapper::setActor)
        .method("setWall", &DrawStackWrapper::setWall)
        .method("layerIndex", &DrawStackWrapper::layerIndex)
        .method("show", &DrawStackWrapper::show)
        .method("hide", &DrawStackWrapper::hide)
        .staticMethod("AABBOverlapTest", &DrawStackWrapper::AABBOverlapTest)
        .staticMethod("actorInFrontOfWall", &DrawStackWrapper::actorInFrontOfWall)
        .staticMethod("wallInFrontOfWall", &DrawStackWrapper::wallInFrontOfWall)
        .staticMethod("actorInFrontOfActor", &DrawStackWrapper::actorInFrontOfActor)
        .staticMethod("abProximity", &DrawStackWrapper::abProximity)
        .staticMethod("wallProximity", &DrawStackWrapper::wallProximity)
        .staticMethod("actorProximity", &DrawStackWrapper::actorProximity)
        .staticMethod("wallProximity2", &DrawStackWrapper::wallProximity2);
}
