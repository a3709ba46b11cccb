/*
 * Registers the class with the object system: a constructor taking a Sector, then its fields under
 * the names they are looked up by.
 */
#include "isometric/WallIndexData.h"

#include "isometric/IsoFields.h"
#include "isometric/Sector.h"
#include "isometric/Wall.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(WallIndexData, "WallIndexData", platform::core::Object) {
    c.constructor<std::shared_ptr<Sector>>();
    // `owner` and `wall` go through weakField, the helper VAState also uses for its std::weak_ptr
    // back link; the remaining fields are registered directly.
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
