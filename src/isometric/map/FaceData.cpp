/*
 * Registers a plain record for access by name; the constructor takes id, name and normal, while
 * the two offsets start at zero and are set as fields.
 */
#include "isometric/map/FaceData.h"

#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(FaceData, "FaceData", platform::core::Object) {
    c.constructor<std::int32_t, std::string, double, double, double>()
        .field("normalX", &FaceData::normalX)
        .field("normalY", &FaceData::normalY)
        .field("normalZ", &FaceData::normalZ)
        .field("normalXOffset", &FaceData::normalXOffset)
        .field("normalYOffset", &FaceData::normalYOffset)
        .field("id", &FaceData::id)
        .field("name", &FaceData::name);
}
