// libFuzzer target for the isometric asset loader: any bytes as the XML text of a library (or a
// lone asset) of any type, read after a fixed prerequisite library as the boot reads the game's
// libraries in index order, then every listing of the registries; when a game it defines begins
// (OrvintIsometric.beginGame: its start map found, its inventory and equipment taken up), 200
// world steps with the engine's timers. Bad input must end in the loader's and the characters'
// error reports, never a crash, hang, leak or sanitizer report. Kept inputs live in
// tests/data/fuzz/iso_assets/.
#include "IsoAssetTarget.h"

#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/world/Game.h"
#include "isometric/world/World.h"
#include "isometric/world/VObjectData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    isofuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    isofuzz::Session session;
    isofuzz::writeData("lib.xml", data, size);
    ResourceHandler::readAssets("lib.xml");
    // The index reader takes the same bytes as a master index.
    ResourceHandler::readIndex("lib.xml");

    using R = ResourceHandler;
    for (auto list : {&R::listNPCs, &R::listVActorTypes, &R::listSpritePlanes, &R::listPalettes,
                      &R::listPaletteDescriptions, &R::listNormals, &R::listImages, &R::listObjects, &R::listGames,
                      &R::listMaps, &R::listMetaActors, &R::listTilesets, &R::listTilePlanes, &R::listTexts,
                      &R::listSounds, &R::listProjectileTypes}) {
        list();
    }
    for (const auto& o : ResourceHandler::state().objects) {
        if (o) ResourceHandler::objectDataAsList(o->name);
    }

    // The first game that begins plays on: the player's inventory, the map's characters and the
    // world step meet what the assets gave them.
    const auto games = ResourceHandler::state().games;
    for (const auto& game : games) {
        if (!game || !OrvintIsometric::beginGame(game->name)) continue;
        for (int i = 0; i < 200; ++i) {
            session.engine().update(10);
            World::globalUpdate();
        }
        break;
    }
    return 0;
}
