/*
 * Keeps tiles in the order they were added and finds them by id. Adding a tile also points its
 * weak owner link at this tileset, replacing any earlier owner.
 */
#include "isometric/map/Tileset.h"

#include "isometric/core/IsoErrors.h"
#include "isometric/map/Tile.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

void Tileset::addTile(const std::shared_ptr<Tile>& tile) {
    if (!tile) {
        TRACE_CLASS("Tileset", "addTile: null tile; tileset " + name + " unchanged.");
        return;
    }
    // A tileset not held by a shared pointer (a test's local) cannot be named; the tile is added.
    tile->owner = std::static_pointer_cast<Tileset>(weak_from_this().lock());
    tiles.push_back(tile);
}

std::shared_ptr<Tile> Tileset::getTileID(std::int32_t id) const {
    // Adding does not check for duplicate ids, so the earliest match wins. The null test covers
    // entries placed in the list without addTile.
    for (const auto& t : tiles) {
        if (t && t->id == id) return t;
    }
    IsoErrors::report("TS01", "getTileID: No tile with ID=" + std::to_string(id) + ".");
    return nullptr;
}

ORVINT_REGISTER_CLASS(Tileset, "Tileset", platform::core::Object) {
    c.constructor<std::string>()
        .field("name", &Tileset::name)
        .field("tiles", &Tileset::tiles)
        .method("addTile", &Tileset::addTile)
        .method("getTileID", &Tileset::getTileID);
}
