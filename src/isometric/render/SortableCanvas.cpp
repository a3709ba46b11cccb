/*
 * Binds a canvas to the wall or subsector it stands for, names it for traces and registers the
 * class's members under string names. SectorRenderer::makeCanvas creates a canvas in a shared_ptr,
 * then calls makeWall or makeSubs; the pair tests later branch on type and lock the matching weak
 * link.
 */
#include "isometric/render/SortableCanvas.h"

#include "isometric/core/IsoFields.h"
#include "isometric/light/Wall.h"
#include "isometric/map/Subsector.h"
#include "isometric/nav/GenNode.h"
#include "isometric/render/PsuedoWall.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <string>

void SortableCanvas::makeWall(const std::shared_ptr<Wall>& w) {
    if (!w) {
        TRACE_CLASS("SortableCanvas", "makeWall: needs a Wall; nothing done");
        return;
    }
    // The pair tests choose their link by type, so a subs link left from an earlier makeSubs is
    // ignored.
    type = SC_WALL;
    wall = w;
    // shared_from_this needs a shared_ptr that already owns this canvas, so it must come from
    // make_shared, not the stack.
    w->sc = std::static_pointer_cast<SortableCanvas>(shared_from_this());
}

void SortableCanvas::makeSubs(const std::shared_ptr<Subsector>& s) {
    if (!s) {
        TRACE_CLASS("SortableCanvas", "makeSubs: needs a Subsector; nothing done");
        return;
    }
    type = SC_SUBS;
    subs = s;
    // Building the canvases again, as after a refused stored order, overwrites sc, so the
    // subsector points at its newest canvas.
    s->sc = std::static_pointer_cast<SortableCanvas>(shared_from_this());
}

std::string SortableCanvas::string_id() const {
    if (type == SC_WALL) {
        if (auto w = wall.lock()) return "Wall " + std::to_string(w->id);
    } else if (type == SC_SUBS) {
        auto s = subs.lock();
        // A subsector whose floor has id 12 gives "Subs 12", while that floor's own canvas gives
        // "Wall 12".
        if (s && s->floor) return "Subs " + std::to_string(s->floor->id);
    }
    // Root canvases end here too, as does a new canvas, whose type is SC_WALL before any wall is
    // linked.
    return "INVALID!";
}

ORVINT_REGISTER_CLASS(SortableCanvas, "SortableCanvas", platform::core::Object) {
    // Registered by address: static storage keeps these copies valid after the block ends.
    static const std::int32_t wallKind = SortableCanvas::SC_WALL, subsKind = SortableCanvas::SC_SUBS,
                              rootKind = SortableCanvas::SC_ROOT;
    static const double tiny = SortableCanvas::SC_TINY, tinyAngle = SortableCanvas::SC_TINY_ANGLE,
                        tinyPct = SortableCanvas::SC_TINYPCT;
    c.staticReadOnly("SC_WALL", &wallKind)
        .staticReadOnly("SC_SUBS", &subsKind)
        .staticReadOnly("SC_ROOT", &rootKind)
        .staticReadOnly("SC_TINY", &tiny)
        .staticReadOnly("SC_TINY_ANGLE", &tinyAngle)
        .staticReadOnly("SC_TINYPCT", &tinyPct)
        .field("type", &SortableCanvas::type);
    isometric_fields::weakField(c, "wall", &SortableCanvas::wall);
    isometric_fields::weakField(c, "subs", &SortableCanvas::subs);
    isometric_fields::weakField(c, "wallGraphNode", &SortableCanvas::wallGraphNode);
    // Only the shared_ptr tests are registered; they check for null before calling the reference
    // versions.
    c.method("makeWall", &SortableCanvas::makeWall)
        .method("makeSubs", &SortableCanvas::makeSubs)
        .method("makeRoot", &SortableCanvas::makeRoot)
        .method("isWall", &SortableCanvas::isWall)
        .method("isSubs", &SortableCanvas::isSubs)
        .method("isRoot", &SortableCanvas::isRoot)
        .method("string_id", &SortableCanvas::string_id)
        .staticMethod("proximityTest", &SortableCanvas::proximityTest)
        .staticMethod("wallProximityTest", &SortableCanvas::wallProximityTest)
        .staticMethod("wallSubsProximityTest", &SortableCanvas::wallSubsProximityTest)
        .staticMethod("subsProximityTest", &SortableCanvas::subsProximityTest)
        .staticMethod("psuedoWallProximityTest", &SortableCanvas::psuedoWallProximityTest)
        .staticMethod("proximityOverlap", &SortableCanvas::proximityOverlap)
        .staticMethod("wallProximityOverlap", &SortableCanvas::wallProximityOverlap)
        .staticMethod("wallSubsProximityOverlap", &SortableCanvas::wallSubsProximityOverlap)
        .staticMethod("subsProximityOverlap", &SortableCanvas::subsProximityOverlap);
}
