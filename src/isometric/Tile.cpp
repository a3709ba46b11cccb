/*
 * Registers the tile's fields under the exact strings that by-name access must use, the spelling
 * of psuedoFloor included.
 */
#include "isometric/Tile.h"

#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(Tile, "Tile", platform::core::Object) {
    // Construction sets the id alone; the other fields start at their class defaults until they
    // are written.
    c.constructor<std::int32_t>()
        .field("id", &Tile::id)
        .field("name", &Tile::name)
        .field("tileType", &Tile::tileType)
        .field("structureType", &Tile::structureType)
        .field("invisible", &Tile::invisible)
        .field("partial", &Tile::partial)
        .field("halfpillar", &Tile::halfpillar)
        .field("shadow_blocker", &Tile::shadow_blocker)
        .field("noEnterFlag", &Tile::noEnterFlag)
        .field("psuedoFloor", &Tile::psuedoFloor)
        .field("capHeight", &Tile::capHeight)
        .field("slopeX", &Tile::slopeX)
        .field("interceptX", &Tile::interceptX)
        .field("slopeY", &Tile::slopeY)
        .field("interceptY", &Tile::interceptY);
}
