/*
 * Ties a shared plane to one cell, in two steps. The constructor copies the face normal, and
 * setOwner later turns the plane's fractional offsets into pixels, which needs the tile size and
 * depth of the cell's map. Until then the offsets stay zero. Both results are snapshots that do
 * not follow later changes to the plane.
 */
#include "isometric/map/TilePlaneInstance.h"

#include "isometric/core/IsoFields.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/WallPlane.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

using platform::core::truncTo;

TilePlaneInstance::TilePlaneInstance(const std::shared_ptr<TilePlane>& plane) : index(plane) {
    if (!plane) return;
    nx = plane->getNormalX();
    ny = plane->getNormalY();
    nz = plane->getNormalZ();
}

void TilePlaneInstance::setOwner(const std::shared_ptr<VGraphNode>& node) {
    auto map = node ? node->map.lock() : nullptr;
    // A map that has already been destroyed fails to lock and counts as a missing one. The trace
    // names only the first cause that applies.
    if (!map || !index) {
        TRACE_CLASS("TilePlaneInstance", std::string("setOwner: ") +
                                             (!node ? "null cell" : !map ? "cell without a map" : "no tile plane") +
                                             "; offsets unchanged.");
        return;
    }
    // Products in doubles, as the offsets are fractions of a cell.
    const double t = map->tileSize;
    const double d = map->tileDepth;
    // The factor 2 is there because x offsets count in two tile sizes. With a tile size of 32, an
    // offset of 0.3 gives 19.2 and is stored as 19; -0.3 gives -19, not -20.
    xOffset = truncTo<std::int32_t>(t * index->xOffset * 2);
    yOffset = truncTo<std::int32_t>(d * index->yOffset);
    normalXOffset = truncTo<std::int32_t>(t * index->normalXOffset * 2);
    normalYOffset = truncTo<std::int32_t>(d * index->normalYOffset);
}

ORVINT_REGISTER_CLASS(TilePlaneInstance, "TilePlaneInstance", platform::core::Object) {
    c.constructor<std::shared_ptr<TilePlane>>().field("index", &TilePlaneInstance::index);
    isometric_fields::weakField(c, "owner", &TilePlaneInstance::owner);
    isometric_fields::weakField(c, "wallPlane", &TilePlaneInstance::wallPlane);
    c.field("visible", &TilePlaneInstance::visible)
        .field("xOffset", &TilePlaneInstance::xOffset)
        .field("yOffset", &TilePlaneInstance::yOffset)
        .field("normalXOffset", &TilePlaneInstance::normalXOffset)
        .field("normalYOffset", &TilePlaneInstance::normalYOffset)
        .field("didRender", &TilePlaneInstance::didRender)
        .field("nx", &TilePlaneInstance::nx)
        .field("ny", &TilePlaneInstance::ny)
        .field("nz", &TilePlaneInstance::nz)
        .field("vx", &TilePlaneInstance::vx)
        .field("vy", &TilePlaneInstance::vy)
        .field("vz", &TilePlaneInstance::vz)
        .method("setOwner", &TilePlaneInstance::setOwner);
}
