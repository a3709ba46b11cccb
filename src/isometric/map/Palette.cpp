/*
 * Makes palettes usable by name, built from a name and a description, with the tile list exposed
 * beside `addTile`.
 */
#include "isometric/map/Palette.h"

#include "isometric/map/Tile.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(Palette, "Palette", platform::core::Object) {
    c.constructor<std::string, std::string>()
        .field("name", &Palette::name)
        .field("description", &Palette::description)
        .field("tiles", &Palette::tiles)
        .method("addTile", &Palette::addTile);
}
