// The asset loader of the isometric engine, statics only: the registries every asset reader fills
// (ordered lists, first record of a name wins, a name index beside each), the text and image
// caches through which every data file is read once, the master index, the asset-file frame and
// the dispatch of each asset element to the reader of its type. The boot console drives it
// through the facade; every part of the isometric engine looks its assets up here.
#pragma once

#include "isometric/core/NameIndex.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi
namespace platform::display {
class BitmapData;
}
namespace com::quorbel::models {
class Actor;
}
class FaceData;
class Flag;
class Game;
class ImageResource;
class MapNode;
class MetaActor;
class Palette;
class PlaceNode;
class ProjectileType;
class SpritePlane;
class TextResource;
class TilePlane;
class Tileset;
class VActorType;
class VObjectData;
class VSound;

class ResourceHandler {
public:
    struct State {
        // ---- registries, in reading order (libraries in index order, assets in file order) ----
        std::vector<std::shared_ptr<MetaActor>> metaActors;
        std::vector<std::shared_ptr<ImageResource>> imageResources;
        std::vector<std::shared_ptr<TextResource>> textResources;
        std::vector<std::shared_ptr<VSound>> sounds;
        std::vector<std::shared_ptr<MapNode>> maps;
        std::vector<std::shared_ptr<Tileset>> tilesets;
        std::vector<std::shared_ptr<VObjectData>> objects;
        std::vector<std::shared_ptr<TilePlane>> tileplanes;
        std::vector<std::shared_ptr<Palette>> palettelibs;
        std::vector<std::shared_ptr<Game>> games;
        std::vector<std::shared_ptr<FaceData>> faceDatas;
        std::vector<std::shared_ptr<SpritePlane>> spritePlanes;
        std::vector<std::shared_ptr<VActorType>> vActorTypes;
        std::vector<std::shared_ptr<ProjectileType>> projectileTypes;
        std::vector<std::shared_ptr<Tileset>> pntilesets;  // kept and emptied with the others; no reader fills it
        // What the last readAssets loaded, one line per map, image, tileset and meta actor.
        std::vector<std::string> latestAssets;
        // The shared image resource without a file; made by the first getImageResource("").
        std::shared_ptr<ImageResource> nullImage;

        // ---- maps awaiting their post-load processing ----
        std::vector<std::shared_ptr<MapNode>> mapsToProcess;
        std::int32_t mapCount = 0;

        // ---- working state of the staged and chunked scene builds ----
        std::shared_ptr<MapNode> mData;
        std::vector<std::shared_ptr<PlaceNode>> cPlacements;
        std::int32_t cIndex = 0;
        std::int32_t sIndex = 0;
        std::int32_t dIndex = 0;
        std::int32_t chunksToLoad = 0;
        std::int32_t chunksLoaded = 0;

        // ---- name indices beside the registries (not reachable by name) ----
        NameIndex<std::string> metaActorIndex, imageIndex, textIndex, soundIndex, mapIndex, tilesetIndex, objectIndex,
            tileplaneIndex, paletteIndex, gameIndex, faceDataIndex, spritePlaneIndex, vActorTypeIndex,
            projectileTypeIndex;
        NameIndex<std::int32_t> faceDataIdIndex;

        // ---- scene building, map processing, chunked loading ----
        std::vector<std::weak_ptr<MapNode>> processedMaps;  // each map is prepared once
    };
    static State& state();
    static void resetStatics();

    // ---- look-ups: the first record of that key in its registry, or null; none reads a file ----
    static std::shared_ptr<MetaActor> getMetaActor(const std::string& name);
    static std::shared_ptr<MapNode> getMapData(const std::string& name);
    static std::shared_ptr<Tileset> getTileset(const std::string& name);
    static std::shared_ptr<VObjectData> getObject(const std::string& name);
    static std::shared_ptr<TilePlane> getTilePlane(const std::string& name);
    static std::shared_ptr<Palette> getPalette(const std::string& name);
    static std::shared_ptr<Game> getGame(const std::string& name);
    static std::shared_ptr<FaceData> getNormalByName(const std::string& name);
    static std::shared_ptr<FaceData> getNormalByID(std::int32_t id);
    static std::shared_ptr<SpritePlane> getSpritePlaneByName(const std::string& name);
    static std::shared_ptr<VActorType> getVActorTypeByName(const std::string& name);
    // The cached resource of that file name, or null (it loads nothing). The empty name gives the
    // shared placeholder `nullImage`, made and registered by the first such call after a restart,
    // so the registry holds one placeholder at most.
    static std::shared_ptr<ImageResource> getImageResource(const std::string& fileName);

    // ---- listings: a new list of one text per record, in registry order ----
    static std::vector<std::string> listNPCs();
    static std::vector<std::string> listVActorTypes();
    static std::vector<std::string> listSpritePlanes();
    static std::vector<std::string> listPalettes();
    static std::vector<std::string> listPaletteDescriptions();
    // "3: [floor] = (0,0,1)": the id, the name and the vector as "%.15g".
    static std::vector<std::string> listNormals();
    static std::vector<std::string> listImages();
    static std::vector<std::string> listObjects();
    static std::vector<std::string> listGames();
    static std::vector<std::string> listMaps();
    static std::vector<std::string> listMetaActors();
    static std::vector<std::string> listTilesets();
    static std::vector<std::string> listTilePlanes();
    static std::vector<std::string> listTexts();

    // ---- file caches and parsing ----
    // The text of "assets/data/" + fileName, read once: a file that gave no text is cached empty
    // (RH00 once, from the text resource) and never read again until restart.
    static std::string readTextData(const std::string& fileName);
    static bool isTextData(const std::string& fileName);
    // The bitmap of "assets/data/" + fileName, decoded once; null for a file that did not load
    // (RH05 once). Names with ".." or an absolute path read as missing files.
    static std::shared_ptr<platform::display::BitmapData> readImageData(const std::string& fileName);
    // The document of the data file, line breaks and tabs removed before parsing, or null: RH01
    // for a text that is empty then, RH0E for text that is not well-formed XML or has no element.
    // Parsed anew on every call (only the text is cached). The root is document_element().
    static std::unique_ptr<pugi::xml_document> parseData(const std::string& fileName);
    // The same for `text` given in the file's place (RH01 and RH0E name `fileName`).
    static std::unique_ptr<pugi::xml_document> parseText(const std::string& fileName, const std::string& text);
    // Whether `text` would read as the data file `fileName` before it takes the file's place:
    // nothing, or the first fault that would stop it (the code, ": ", the engine's message). The
    // text parses as parseData parses, and each map asset of an asset or library file has a
    // whole frame (name, sizes and cell count); nothing is read into the registries and nothing
    // is reported.
    static std::optional<std::string> checkAssetText(const std::string& fileName, const std::string& text);
    // The library file names the index lists, in document order; empty on failure (RH00), with
    // RH0A for each child that is not "library" and a trace for an empty "library".
    static std::vector<std::string> readIndex(const std::string& fileName);
    // Empties every registry and both caches, the name indices, `nullImage`, the map queue, the NPC
    // kinds (MobileIndexData.registry) and the specials of every map read (MapSpecial.allSpecials),
    // so a reboot reads everything anew. The scene-building state stays.
    static void restart();

    // The item card of an object definition: [name, icon name, icon template, 1, description,
    // actions, typename, false, [[stat name, value, hidden]...], displayName, null, false]; null
    // for an unknown name. Without an icon, entries 2 and 3 are null.
    static platform::core::Dynamic objectDataAsList(const std::string& name);
    static platform::core::Dynamic objectDataAsList2(const std::shared_ptr<VObjectData>& data);

    // ---- asset files ----
    // Reads one asset file: an "asset" root, or the "asset" children of a "library" root in
    // document order (other children skipped); RH02 for any other root. Starts `latestAssets` anew.
    static void readAssets(const std::string& fileName);
    // One asset element: skipped with a notice when it has "cancel", RH03 without "type", RH04 for
    // a type no reader takes; otherwise the reader of its type (matched exactly).
    static void readAsset(const std::string& fileName, const pugi::xml_node& asset);

    // ---- asset readers: (file name for messages, type word, asset element) ----
    // Each reports through OrvintIsometric.orvintError, messages starting "In file \"" + file +
    // "\", ", and ends on a failure; loading goes on with the next asset.
    static void readAssetText(const std::string& fileName, const std::string& typeName, const pugi::xml_node& element);
    static void readImageNode(const std::string& fileName, const std::string& typeName, const pugi::xml_node& element);
    static void readPaletteLib(const std::string& fileName, const std::string& typeName, const pugi::xml_node& element);
    static void readFaceData(const std::string& fileName, const std::string& typeName, const pugi::xml_node& element);
    static void readTilePlane(const std::string& fileName, const std::string& typeName, const pugi::xml_node& element);
    static void readSpritePlane(const std::string& fileName, const std::string& typeName, const pugi::xml_node& element);
    // Registers the tileset only when every tile read; its tiles join their palettes then too.
    static void readTileset(const std::string& fileName, const std::string& typeName, const pugi::xml_node& element);

    // ---- readers and look-ups of the character, sound and game definitions (their own files) ----
    static void readMetaActor(const std::string& fileName, const std::string& typeName, const pugi::xml_node& element);
    static void readSound(const std::string& fileName, const std::string& typeName, const pugi::xml_node& element);
    static void readGame(const std::string& fileName, const std::string& typeName, const pugi::xml_node& element);
    static void readVActorType(const std::string& fileName, const std::string& typeName, const pugi::xml_node& element);
    static void readProjectileType(const std::string& fileName, const std::string& typeName,
                                   const pugi::xml_node& element);
    static void readPlayerData(const std::string& fileName, const std::string& typeName, const pugi::xml_node& element);
    static void readNPC(const std::string& fileName, const std::string& typeName, const pugi::xml_node& element);
    static void readObject(const std::string& fileName, const std::string& typeName, const pugi::xml_node& element);
    // First record of that name (soundIndex, projectileTypeIndex beside the lists), or null.
    static std::shared_ptr<VSound> getSound(const std::string& name);
    static std::shared_ptr<ProjectileType> getProjectileTypeByName(const std::string& name);
    static std::vector<std::string> listSounds();
    static std::vector<std::string> listProjectileTypes();

    // ---- the map reader (its own files) ----
    static void readMap(const std::string& fileName, const std::string& typeName, const pugi::xml_node& element);
    // The map's frame only, as readMap reads it first: false after the fault that would stop it
    // (reported); no cells are made and nothing is kept.
    static bool checkMapFrame(const std::string& fileName, const pugi::xml_node& element);

    // ---- scene building, map processing, chunked loading ----
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;
    // The map's scene in one call: size, projection, view box, map-level settings, every
    // placement as an actor, light data, sector preparation, then "_customEvent_" + event. The
    // first error ends it.
    static void loadSceneFromMeta(const std::string& mapName, const std::string& eventName);
    // The same in steps: set-up (false on error); one placement per call (true while placements
    // remain; a failed one is skipped); nothing; one sector id per call up to MAX_SECTOR_LOADED;
    // the final event.
    static bool loadSceneFromMeta1(const std::string& mapName, const std::string& eventName);
    static bool loadSceneFromMeta2(const std::string& mapName, const std::string& eventName);
    static bool loadSceneFromMeta2B(const std::string& mapName, const std::string& eventName);
    static bool loadSceneFromMeta3(const std::string& mapName, const std::string& eventName);
    static bool loadSceneFromMeta4(const std::string& mapName, const std::string& eventName);
    // One actor of the meta actor at grid (x, y, z) on the current draw-stack map; null on error.
    static ActorPtr createActorFromMeta(const std::string& name, double x, double y, double z, bool useSectors,
                                        const std::vector<std::int32_t>& sectors);
    // Queues every loaded map for its post-load pipeline.
    static void startMapProcessing();
    // Prepares the first queued map (one already prepared is skipped); true when none was queued.
    static bool processNextMap();
    // Starts loading the world's map into the current scene on layer `layerId`; false on error.
    static bool startLoadingSequence(std::int32_t layerId);
    // One chunk: a sector's draw stack, else a placement; true when the load has just finished.
    static bool loadNextChunk();
    // The world takes the loaded map (its characters enabled, its objects dropped).
    static void finishMapLoading();

    // ---- map flags as string lists ----
    // The string form of every flag of the map in list order; with onlySaving, saving flags only.
    static std::vector<std::vector<std::string>> exportFlagsToArray(const std::shared_ptr<MapNode>& map,
                                                                    bool onlySaving);
    // A flag rebuilt from its string form (missing entries read as 0, false or none), added to the
    // map and returned; null and a trace without a map.
    static std::shared_ptr<Flag> newFlagFromStringArray(const std::shared_ptr<MapNode>& map,
                                                        const std::vector<std::optional<std::string>>& entries);
};
