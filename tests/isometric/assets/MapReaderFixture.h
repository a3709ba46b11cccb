// Reads inline map texts the way the asset loader hands them over, against a small registered
// tileset "TS" (one tile of every kind), the meta actor "Crate", an NPC kind and an object type,
// and collects the isometric engine's error lists.
#pragma once

#include "com/quorbel/Engine.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MetaActor.h"
#include "isometric/character/Mobile.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/Tileset.h"
#include "isometric/world/VObjectData.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace maptest {

struct MapReaderFixture {
    // Tile ids of "TS".
    static constexpr int FLOOR = 1;         // a cell
    static constexpr int VTILE = 2;         // a cell single placements accept
    static constexpr int VACTOR = 3;        // places "Crate"
    static constexpr int MOBILE = 4;        // an NPC of kind "Guard"
    static constexpr int OBJECT = 5;        // an object "Chest"
    static constexpr int FLOOR_CRATE = 6;   // a cell that also places "Crate"
    static constexpr int ACTOR = 7;         // places "Crate", refused by pt
    static constexpr int VACTOR_BARE = 8;   // a vactor tile without an asset
    static constexpr int MOBILE_BARE = 9;   // a mobile tile without a kind
    static constexpr int OBJECT_BARE = 10;  // an object tile without a type

    MapReaderFixture() {
        // Each fixture starts with empty error lists, so a table's cases see only their own.
        IsoErrors::reset();
        auto& s = ResourceHandler::state();
        crate = std::make_shared<MetaActor>("actor", "Crate", "Crate");
        s.metaActors.push_back(crate);
        guard = std::make_shared<MobileIndexData>();
        guard->name = "Guard";
        MobileIndexData::state().registry.push_back(guard);
        chest = std::make_shared<VObjectData>();
        chest->name = "Chest";
        s.objects.push_back(chest);
        tileset = std::make_shared<Tileset>("TS");
        tile(FLOOR, Tile::TILE_TYPE_TILE, Tile::STRUCTURE_TYPE_FLOOR);
        tile(VTILE, Tile::TILE_TYPE_VTILE, Tile::STRUCTURE_TYPE_FLOOR);
        tile(VACTOR, Tile::TILE_TYPE_VACTOR)->asset = crate;
        tile(MOBILE, Tile::TILE_TYPE_MOBILE)->mobileIndexData = guard;
        tile(OBJECT, Tile::TILE_TYPE_OBJECT)->objectIndexData = chest;
        tile(FLOOR_CRATE, Tile::TILE_TYPE_TILE, Tile::STRUCTURE_TYPE_FLOOR)->asset = crate;
        tile(ACTOR, Tile::TILE_TYPE_ACTOR)->asset = crate;
        tile(VACTOR_BARE, Tile::TILE_TYPE_VACTOR);
        tile(MOBILE_BARE, Tile::TILE_TYPE_MOBILE);
        tile(OBJECT_BARE, Tile::TILE_TYPE_OBJECT);
        s.tilesets.push_back(tileset);
    }

    std::shared_ptr<Tile> tile(int id, int type, int structure = Tile::STRUCTURE_TYPE_AIR) {
        auto t = std::make_shared<Tile>(id);
        t->name = "t" + std::to_string(id);
        t->tileType = type;
        t->structureType = structure;
        tileset->addTile(t);
        return t;
    }

    // A map element of 4 columns, 3 rows and 2 levels, 16-pixel tiles and 32-pixel levels, unless
    // other attributes are given.
    static std::string map(const std::string& children,
                           const std::string& attrs = R"(width="4" height="3" depth="2" tilesize="16" tiledepth="32")") {
        return "<asset type=\"map\" name=\"M\" " + attrs + ">" + children + "</asset>";
    }
    // A sector of that id whose box starts at (row, col, level) with the given columns and rows,
    // one level deep; the camera cell is the box's first.
    static std::string sector(int id, int row, int col, int width, int height, int depth = 1) {
        const auto n = [](int v) { return "\"" + std::to_string(v) + "\""; };
        return "<sector id=" + n(id) + " cameraX=" + n(col) + " cameraY=" + n(row) + " cameraZ=\"0\" row=" + n(row) +
               " col=" + n(col) + " level=\"0\" width=" + n(width) + " height=" + n(height) + " depth=" + n(depth) + "/>";
    }

    // Reads the text as the map file "m.xml"; the map registered by this read, or null.
    std::shared_ptr<MapNode> read(const std::string& xml) {
        pugi::xml_document doc;
        const auto ok = doc.load_string(xml.c_str());
        EXPECT_TRUE(ok) << ok.description() << " in " << xml;
        const auto before = ResourceHandler::state().maps.size();
        ResourceHandler::readMap("m.xml", "map", doc.document_element());
        const auto& maps = ResourceHandler::state().maps;
        return maps.size() > before ? maps.back() : nullptr;
    }

    void screen(int width, int height, double scale) {
        auto& e = com::quorbel::Engine::state();
        e.screenWidth = width;
        e.screenHeight = height;
        e.SCALE = scale;
    }
    // A registered image resource of that file name (no pixels).
    void loadImage(const std::string& name) {
        auto r = std::make_shared<ImageResource>();
        r->fileName = name;
        ResourceHandler::state().imageResources.push_back(r);
    }

    static const std::vector<std::string>& codes() { return IsoErrors::state().errorCodes; }
    static const std::vector<std::string>& messages() { return IsoErrors::state().errorStrings; }
    static void expectNoErrors() { EXPECT_EQ(codes(), std::vector<std::string>{}); }
    // The last error reported has this code and text; it is the only one.
    static void expectLastError(const std::string& code, const std::string& message) {
        ASSERT_EQ(codes(), std::vector<std::string>{code});
        EXPECT_EQ(messages().back(), code + ": " + message);
    }

    struct Fault {
        std::string what;
        std::string xml;
        std::string code;
        std::string message;  // after "In file \"m.xml\", "
    };
    // Each map text stops the read: no map is registered and the last error has that code and
    // text; with `alone` it is the only error (else reports of called operations may precede it).
    static void expectStops(const std::vector<Fault>& cases, bool alone = false) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            MapReaderFixture f;
            EXPECT_FALSE(f.read(c.xml));
            EXPECT_TRUE(ResourceHandler::state().latestAssets.empty());
            if (alone) {
                EXPECT_EQ(codes(), std::vector<std::string>{c.code});
            }
            ASSERT_FALSE(codes().empty());
            EXPECT_EQ(codes().back(), c.code);
            EXPECT_EQ(messages().back(), c.code + ": In file \"m.xml\", " + c.message);
        }
    }

    std::shared_ptr<MetaActor> crate;
    std::shared_ptr<MobileIndexData> guard;
    std::shared_ptr<VObjectData> chest;
    std::shared_ptr<Tileset> tileset;
};

}  // namespace maptest
