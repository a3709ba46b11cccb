/*
 * Registers the stored wall record, so that it can be made for a sector and have its fields
 * reached by name.
 */
#include "isometric/map/WallIndexData.h"

#include "isometric/core/IsoFields.h"
#include "isometric/map/Sector.h"
#include "isometric/light/Wall.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(WallIndexData, "WallIndexData", platform::core::Object) {
    c.constructor<std::shared_ptr<Sector>>();
    // The two back-references go through the weak-field helper because they are weak pointers:
    // reading them by name must cope with a sector or wall that is already gone, and the record
    // keeps neither alive.
    isometric_fields::weakField(c, "owner", &WallIndexData::owner);
    isometric_fields::weakField(c, "wall", &WallIndexData::wall);
    c.field("wparray", &WallIndexData::wparray)
        .field("id", &WallIndexData::id)
        .field("nodeType", &WallIndexData::nodeType)
        .field("nx", &WallIndexData::nx)
        .field("ny", &WallIndexData::ny)
        .field("nz", &WallIndexData::nz)
        .field("visibleWallPosition", &WallIndexData::visibleWallPosition)
        .field("drawStackPosition", &WallIndexData::drawStackPosition)
        .field("layerIndex", &WallIndexData::layerIndex)
        .field("hasSubs", &WallIndexData::hasSubs)
        .field("subsLayerIndex", &WallIndexData::subsLayerIndex);
}
