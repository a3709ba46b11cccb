// libFuzzer target for the isometric asset loader: any bytes as the XML text of a library (or a
// lone asset) of any type, read after a fixed prerequisite library as the boot reads the game's
// libraries in index order, then every listing of the registries. Bad input must end in the
// loader's error reports, never a crash, hang, leak or sanitizer report. Kept inputs live in
// tests/data/fuzz/iso_assets/.
#include "IsoAssetTarget.h"

#include "isometric/assets/ResourceHandler.h"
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
    return 0;
}
