// `SoundProbe`: scene 123 "Facade", every family of OrvintEngine reached by name through the
// class registry, as a script reaches it, on EchoHall.
#include "scripts/enginetest/SoundProbe.h"

#include "scripts/enginetest/IsoProbeKit.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/light/VLight.h"
#include "isometric/map/MapNode.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/io/Files.h"

#include <filesystem>

namespace scripts::enginetest {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

const std::string FACADE = "SoundProbe: ";
const char* const FACADE_MAP = "EchoHall";
const char* const FACADE_GRAPH = "probe-path";
// A light source and a lit actor stand in the north hall, three cells apart.
constexpr double FACADE_LIGHT_X = 8 * 16, FACADE_LIT_X = 11 * 16, FACADE_ROW_Y = 1 * 16;

// The member called as a script calls it: by its name, its arguments converted by the registry.
Dynamic facadeCall(const char* member, DynamicArray args = {}) {
    const auto* info = platform::core::ClassRegistry::find("OrvintEngine");
    if (!info) return Dynamic();
    return info->callStatic(member, args);
}

std::string facadeText(const Dynamic& v) { return v.isNull() ? std::string("null") : v.toString(); }

// The first `n` entries of a list and how many there are, so the transcript does not grow with
// every resource added to the game.
std::string facadeListHead(const Dynamic& list, std::size_t n) {
    if (!list.isArray()) return facadeText(list);
    std::string out = std::to_string(list.size()) + " [";
    for (std::size_t i = 0; i < list.size() && i < n; ++i) out += (i ? ", " : "") + list.get(i).toString();
    return out + (list.size() > n ? ", ...]" : "]");
}

std::string facadeLightText(const VLight& l) {
    return "at " + point(l.x, l.y, l.z) + ", colour " + num(l.redMultiplier) + " " + num(l.greenMultiplier) + " " +
           num(l.blueMultiplier) + ", radius " + num(l.radius) + ", full radius " + num(l.fRadius) + ", ambient " +
           num(l.sectorAmbient) + ", spot " + num(l.spot) + " toward " + point(l.dirx, l.diry, l.dirz);
}

std::string facadeCameraText() {
    const double x = facadeCall("getCameraX").asNumber();
    const double y = facadeCall("getCameraY").asNumber();
    const double z = facadeCall("getCameraZ").asNumber();
    return point(x, y, z);
}

}  // namespace

// --- the set-up ---

// One stage a drawn frame, as the loading scene goes: the libraries, every map processed, the
// game begun, then the map's chunks with the loader's counters.
void SoundProbe::facadeFrame() {
    switch (stage) {
        case Stage::Read: {
            const auto libraries = facadeCall("readIndex", {Dynamic("orvint.xml")});
            for (std::size_t i = 0; i < libraries.size(); ++i) facadeCall("readAssets", {libraries.get(i)});
            TRACE(FACADE + "readIndex orvint.xml: " + facadeText(libraries) + "; latestAssets " +
                  facadeListHead(facadeCall("latestAssets"), 0));
            stage = Stage::Process;
            break;
        }
        case Stage::Process:
            if (!processingStarted) {
                processingStarted = true;
                facadeCall("startMapProcessing");
            }
            if (facadeCall("processNextMap").asBoolean()) {
                TRACE(FACADE + "processNextMap: done, mapCount " + facadeText(facadeCall("mapCount")));
                stage = Stage::Begin;
            }
            break;
        case Stage::Begin: {
            const bool begun = facadeCall("beginGame", {Dynamic(GAME)}).asBoolean();
            const bool started = begun && facadeCall("startLoadingSequence", {Dynamic(RENDERING_LAYER)}).asBoolean();
            TRACE(FACADE + "beginGame " + GAME + ": " + (begun ? "true" : "false") + "; startLoadingSequence: " +
                  (started ? "true" : "false") + ", chunksToLoad " + facadeText(facadeCall("chunksToLoad")));
            stage = started ? Stage::Load : Stage::Done;
            break;
        }
        case Stage::Load: {
            ++chunks;
            const bool done = facadeCall("loadNextChunk").asBoolean();
            TRACE(FACADE + "loadNextChunk " + std::to_string(chunks) + ": chunksLoaded " +
                  facadeText(facadeCall("chunksLoaded")) + " of " + facadeText(facadeCall("chunksToLoad")) +
                  (done ? ", the map is loaded" : ""));
            if (done) {
                const auto shown = facadeCall("currentMap").getObjectAs<MapNode>();
                TRACE(FACADE + "currentMap " + (shown ? shown->name : std::string("none")) + " (\"" +
                      facadeText(facadeCall("getMapDisplayName")) + "\"); getMapWidth " +
                      facadeText(facadeCall("getMapWidth", {Dynamic(FACADE_MAP)})) + ", getMapHeight " +
                      facadeText(facadeCall("getMapHeight", {Dynamic(FACADE_MAP)})) + ", getMapDepth " +
                      facadeText(facadeCall("getMapDepth", {Dynamic(FACADE_MAP)})));
                stage = Stage::Play;
                playStart = steps;
            }
            break;
        }
        case Stage::Play: facadeCall("MDSUpdate"); break;
        default: break;
    }
}

// --- the families ---

// One report provoked, read back as codes and texts, and the queue emptied.
void SoundProbe::facadeErrors() {
    TRACE(FACADE + at() + "hasErrors " + facadeText(facadeCall("hasErrors")) + ", errorCodes \"" +
          facadeText(facadeCall("errorCodes")) + "\"");
    facadeCall("userError", {Dynamic("PR01"), Dynamic("a report the probe provokes")});
    TRACE(FACADE + at() + "after userError: errorState " + facadeText(facadeCall("errorState")) + ", errorCodes \"" +
          facadeText(facadeCall("errorCodes")) + "\", errors " + facadeText(facadeCall("errors")));
    facadeCall("resetErrors");
    TRACE(FACADE + at() + "after resetErrors: hasErrors " + facadeText(facadeCall("hasErrors")) + ", errorCodes \"" +
          facadeText(facadeCall("errorCodes")) + "\"");
}

// Each kind word the listing knows, and one it does not (null).
void SoundProbe::facadeLists() {
    for (const char* kind : {"actor", "game", "map", "sound", "tileset", "vactor", "nothing"})
        TRACE(FACADE + at() + "listResources \"" + kind + "\": " +
              facadeListHead(facadeCall("listResources", {Dynamic(kind)}), 3));
    TRACE(FACADE + at() + "listMaps " + facadeListHead(facadeCall("listMaps"), 3) + ", listGames " +
          facadeListHead(facadeCall("listGames"), 3));
}

// An actor of the player's type made isometric, placed and set moving on each axis.
void SoundProbe::facadeActors() {
    auto type = Script::getActorTypeByName(PLAYER_TYPE);
    auto actor = type ? Script::createActor(type, 0, 0, RENDERING_LAYER) : nullptr;
    if (!actor) {
        TRACE(FACADE + at() + "no actor of " + PLAYER_TYPE);
        return;
    }
    const Dynamic a(actor);
    TRACE(FACADE + at() + "isIsometric before: " + facadeText(facadeCall("isIsometric", {a})));
    facadeCall("makeActorIsometric", {a, Dynamic(0), Dynamic(type), Dynamic(false)});
    const double at3[] = {5 * 16 + 8, 2 * 16 + 8, 0};
    const double speed[] = {1.5, -0.5, 0};
    for (int axis = 0; axis < 3; ++axis) {
        facadeCall("setActorPosition", {Dynamic(axis), a, Dynamic(at3[axis])});
        facadeCall("setActorVelocity", {Dynamic(axis), a, Dynamic(speed[axis])});
    }
    std::string where, moving;
    for (int axis = 0; axis < 3; ++axis) {
        where += (axis ? ", " : "") + facadeText(facadeCall("gridActorPosition", {Dynamic(axis), a}));
        moving += (axis ? ", " : "") + facadeText(facadeCall("gridActorVelocity", {Dynamic(axis), a}));
    }
    TRACE(FACADE + at() + "isIsometric " + facadeText(facadeCall("isIsometric", {a})) + "; grid position " + where +
          "; velocity " + moving + "; sectorFor " + facadeText(facadeCall("sectorFor", {a})));
    actor->setVisible(false);
}

// A light added to the north hall and tuned by the five setters; then an actor registered as a
// light source and another as lit by it.
void SoundProbe::facadeLights() {
    const auto map = facadeCall("getMapNodeByName", {Dynamic(FACADE_MAP)});
    const auto sector = facadeCall("getSectorByID", {map, Dynamic(0)});
    const auto light =
        facadeCall("addVLight", {map, sector, Dynamic(FACADE_LIGHT_X), Dynamic(FACADE_ROW_Y), Dynamic(24)});
    facadeCall("setLightColor", {Dynamic(1.0), Dynamic(0.5), Dynamic(0.25)});
    facadeCall("setLightRadius", {Dynamic(200)});
    facadeCall("setLightFRadius", {Dynamic(40)});
    facadeCall("setLightambient", {Dynamic(0.3)});
    facadeCall("setLightSpot", {Dynamic(0.5), Dynamic(1), Dynamic(0), Dynamic(0)});
    const auto added = light.getObjectAs<VLight>();
    TRACE(FACADE + at() + "addVLight: " + (added ? facadeLightText(*added) : std::string("no light")));
    auto type = Script::getActorTypeByName(PLAYER_TYPE);
    auto source = type ? Script::createActor(type, 0, 0, RENDERING_LAYER) : nullptr;
    auto lit = type ? Script::createActor(type, 0, 0, RENDERING_LAYER) : nullptr;
    if (!source || !lit) return;
    const Dynamic s(source), l(lit);
    for (const auto& [who, x] : {std::pair{s, FACADE_LIGHT_X}, std::pair{l, FACADE_LIT_X}}) {
        facadeCall("makeActorIsometric", {who, Dynamic(0), Dynamic(type), Dynamic(false)});
        facadeCall("setActorPosition", {Dynamic(0), who, Dynamic(x)});
        facadeCall("setActorPosition", {Dynamic(1), who, Dynamic(FACADE_ROW_Y)});
    }
    facadeCall("registerLightF", {s});
    facadeCall("setActorLightReach", {s, Dynamic(96)});
    facadeCall("setActorLightPower", {s, Dynamic(0.75)});
    facadeCall("registerIlluminable", {l});
    TRACE(FACADE + at() + "registerLightF: isLight " + facadeText(facadeCall("isLight", {s})) + ", reach " +
          facadeText(facadeCall("getActorLightReach", {s})) + ", power " +
          facadeText(facadeCall("getActorLightPower", {s})) + "; registerIlluminable: isIlluminable " +
          facadeText(facadeCall("isIlluminable", {l})) + ", the source isIlluminable " +
          facadeText(facadeCall("isIlluminable", {s})));
    source->setVisible(false);
    lit->setVisible(false);
}

// A glide of half a second inside a view box of a third of the hall; isMovingCamera is traced
// each step while it runs. The glide goes a step a drawn frame of the draw stack, which the probe
// renders by name meanwhile, as a script's drawing event would.
void SoundProbe::facadeCamera() {
    facadeCall("setViewWidth", {Dynamic(16 * 16)});
    facadeCall("setViewHeight", {Dynamic(8 * 16)});
    facadeCall("setViewDepth", {Dynamic(32)});
    const std::string view = facadeText(facadeCall("getViewWidth")) + " x " + facadeText(facadeCall("getViewHeight")) +
                             " x " + facadeText(facadeCall("getViewDepth"));
    TRACE(FACADE + at() + "view " + view + ", camera at " + facadeCameraText());
    facadeCall("moveCameraToXYZ2", {Dynamic(64), Dynamic(0), Dynamic(0), Dynamic(0.5)});
    const bool moving = facadeCall("isMovingCamera").asBoolean();
    cameraWatched = true;
    TRACE(FACADE + at() + "moveCameraToXYZ2 64, 0, 0 in 0.5 s: isMovingCamera " + (moving ? "true" : "false"));
}

void SoundProbe::watchCamera() {
    if (!cameraWatched) return;
    const bool moving = facadeCall("isMovingCamera").asBoolean();
    TRACE(FACADE + at() + "isMovingCamera " + (moving ? "true" : "false") + ", camera at " + facadeCameraText());
    if (!moving) cameraWatched = false;
}

// A graph over five cells of the hall's row 1, one edge dearer than going round it.
void SoundProbe::facadeGraph() {
    const auto graph = facadeCall("createGraph", {Dynamic(FACADE_GRAPH), Dynamic(true)});
    for (int c = 0; c < 4; ++c) facadeCall("addNode", {Dynamic(FACADE_GRAPH), Dynamic(1), Dynamic(c)});
    facadeCall("addNode", {Dynamic(FACADE_GRAPH), Dynamic(2), Dynamic(1)});
    struct Edge {
        int r, c, r2, c2;
        double cost;
    };
    const Edge edges[] = {{1, 0, 1, 1, 1}, {1, 1, 1, 2, 10}, {1, 2, 1, 3, 1}, {1, 1, 2, 1, 2}, {2, 1, 1, 2, 2}};
    for (const auto& e : edges)
        for (const bool back : {false, true})
            facadeCall("connectNode", {Dynamic(FACADE_GRAPH), Dynamic(back ? e.r2 : e.r), Dynamic(back ? e.c2 : e.c),
                                       Dynamic(back ? e.r : e.r2), Dynamic(back ? e.c : e.c2), Dynamic(e.cost),
                                       Dynamic(0)});
    facadeCall("setNodeName", {Dynamic(FACADE_GRAPH), Dynamic(1), Dynamic(3), Dynamic("goal")});
    const auto path = facadeCall("findPath", {Dynamic(FACADE_GRAPH), Dynamic(1), Dynamic(0), Dynamic(1), Dynamic(3),
                                              Dynamic(false)});
    TRACE(FACADE + at() + "createGraph " + (graph.isObject() ? "made" : "null") + ", graphDefined " +
          facadeText(facadeCall("graphDefined", {Dynamic(FACADE_GRAPH)})) + ", isConnectionAt 1,1 to 1,2 " +
          facadeText(facadeCall("isConnectionAt", {Dynamic(FACADE_GRAPH), Dynamic(1), Dynamic(1), Dynamic(1),
                                                   Dynamic(2)})));
    TRACE(FACADE + at() + "findPath 1,0 to 1,3: " + facadeText(path) + ", pathCost " +
          facadeText(facadeCall("pathCost", {path})) + ", mergePath " + facadeText(facadeCall("mergePath", {path})));
    const auto none = facadeCall("findPath", {Dynamic(FACADE_GRAPH), Dynamic(1), Dynamic(0), Dynamic(5), Dynamic(5),
                                              Dynamic(false)});
    TRACE(FACADE + at() + "findPath to a cell outside the graph: " + facadeText(none));
    facadeCall("deleteGraph", {Dynamic(FACADE_GRAPH)});
}

// Each sector's subsectors and walls with their boxes on the sector canvas, and the outline images
// of its first subsector and first wall, which the probe draws from now on.
void SoundProbe::facadeOutlines() {
    for (int sector = 0; sector < 2; ++sector) {
        const Dynamic m(FACADE_MAP), s(sector);
        const auto count = facadeCall("getOVCount", {m, s}).asInt();
        std::string subs;
        for (int i = 0; i < count; ++i) {
            const Dynamic k(i);
            subs += std::string(i ? "; " : "") + facadeText(facadeCall("getOVX", {m, s, k})) + "," +
                    facadeText(facadeCall("getOVY", {m, s, k})) + " " +
                    facadeText(facadeCall("getOVWidth", {m, s, k})) + "x" +
                    facadeText(facadeCall("getOVHeight", {m, s, k})) + " floor " +
                    facadeText(facadeCall("getOVFloorID", {m, s, k}));
        }
        const auto walls = facadeCall("getWallCount", {m, s}).asInt();
        std::string wallText;
        for (int i = 0; i < walls; ++i) {
            const Dynamic k(i);
            wallText += std::string(i ? "; " : "") + "id " + facadeText(facadeCall("getWallID", {m, s, k})) + " " +
                        facadeText(facadeCall("getWallX", {m, s, k})) + "," +
                        facadeText(facadeCall("getWallY", {m, s, k})) + " " +
                        facadeText(facadeCall("getWallWidth", {m, s, k})) + "x" +
                        facadeText(facadeCall("getWallHeight", {m, s, k})) + " faces " +
                        facadeText(facadeCall("getWallFaceCount", {m, s, k}));
        }
        TRACE(FACADE + at() + "sector " + std::to_string(sector) + ": " + std::to_string(count) + " subsectors (" +
              subs + "), " + std::to_string(walls) + " walls (" + wallText + ")");
        for (const char* member : {"getOVImage", "getWallImage"}) {
            const auto image = facadeCall(member, {m, s, Dynamic(0)}).getObjectAs<platform::display::BitmapData>();
            TRACE(FACADE + at() + member + " " + std::to_string(sector) + ", 0: " +
                  (image ? std::to_string(image->getWidth()) + " x " + std::to_string(image->getHeight())
                         : std::string("null")));
            if (image) outlines.push_back(image);
        }
    }
    TRACE(FACADE + at() + "getOVCount of sector 9: " + facadeText(facadeCall("getOVCount", {Dynamic(FACADE_MAP),
                                                                                          Dynamic(9)})) +
          ", of map \"nothing\": " + facadeText(facadeCall("getOVCount", {Dynamic("nothing"), Dynamic(0)})));
}

// The memory figure is masked in the transcript: it differs from run to run.
void SoundProbe::facadeDiagnostics() {
    TRACE(FACADE + at() + "ncomma 1234567: " + facadeText(facadeCall("ncomma", {Dynamic(1234567)})) + ", ncomma -42: " +
          facadeText(facadeCall("ncomma", {Dynamic(-42)})));
    // A unit square under one quad that holds it, and under a list too short to mean anything.
    Dynamic covered = Dynamic::array({Dynamic(1), Dynamic(1), Dynamic(2), Dynamic(1), Dynamic(2), Dynamic(2),
                                      Dynamic(1), Dynamic(2), Dynamic(0), Dynamic(0), Dynamic(4), Dynamic(0),
                                      Dynamic(4), Dynamic(4), Dynamic(0), Dynamic(4)});
    TRACE(FACADE + at() + "quadCoverTest of a square under one quad: " +
          facadeText(facadeCall("quadCoverTest", {covered})) + ", of 3 numbers: " +
          facadeText(facadeCall("quadCoverTest", {Dynamic::array({Dynamic(1), Dynamic(2), Dynamic(3)})})));
    TRACE(FACADE + at() + "rammb RAM MB: " + std::to_string(facadeCall("rammb").asInt()));
}

// A new map named, sized, laid out and walled, as the console's new-map road goes; a save under a
// name that climbs out of the data folder is refused and writes nothing.
void SoundProbe::facadeNewMap() {
    const std::string bad = "../facade-new.xml";
    // Where the name would land beside the game directory's data folder, and under the game itself.
    const auto game = std::filesystem::path(platform::io::Files::gameDirectory());
    const auto written = [&game] {
        return std::filesystem::exists(game / "assets/facade-new.xml") || std::filesystem::exists(game / "facade-new.xml");
    };
    const bool before = written();
    // Each call in its own statement, as the order matters: sizes given after the name lay the
    // grid out at once, and setMapInit would then refuse; given before it, setMapInit lays it out,
    // and the tile's size is only taken by a laid-out map.
    const auto made = facadeCall("setCurrentMap", {Dynamic("new")});
    const auto named = facadeCall("getMapName");
    TRACE(FACADE + at() + "setCurrentMap \"new\": " + facadeText(made) + ", getMapName \"" + facadeText(named) + "\"");
    const auto sized = facadeCall("setMapDimensions", {Dynamic(4), Dynamic(6), Dynamic(1)});
    const auto renamed = facadeCall("setMapName", {Dynamic("FacadeHall")});
    const auto laid = facadeCall("setMapInit");
    const auto tiled = facadeCall("setTileDimensions", {Dynamic(16), Dynamic(32)});
    TRACE(FACADE + at() + "setMapDimensions 4, 6, 1: " + facadeText(sized) + ", setMapName \"FacadeHall\": " +
          facadeText(renamed) + ", setMapInit: " + facadeText(laid) + ", setTileDimensions 16, 32: " +
          facadeText(tiled) + ", mapEditorLoadLevel " + facadeText(facadeCall("mapEditorLoadLevel")));
    facadeCall("buildWalls");
    const auto name = facadeCall("getMapName");
    TRACE(FACADE + at() + "buildWalls; getMapName \"" + facadeText(name) + "\", alerts " +
          facadeText(facadeCall("mapEditorHasAlerts")));
    facadeCall("saveMapAs", {Dynamic(bad)});
    const bool after = written();
    TRACE(FACADE + at() + "saveMapAs \"" + bad + "\": " +
          (!before && !after ? "nothing written" : std::string("a file is there")) + ", errorCodes \"" +
          facadeText(facadeCall("errorCodes")) + "\"");
}

// --- drawing ---

// The draw stack while the camera glides (its frames move the camera), then the outline images
// kept, each a copy of the sector canvas, laid over one another on the UI layer.
void SoundProbe::drawFacade(com::quorbel::graphics::G& g) const {
    if (cameraWatched) facadeCall("renderScene");
    auto layer = Script::engine() ? Script::engine()->getLayerByName("UI", false) : nullptr;
    if (!layer || outlines.empty()) return;
    Script::setDrawingLayer(layer);
    g.translateToScreen();
    g.alpha = 1;
    for (const auto& image : outlines) g.drawImage(image, 0, 0);
}

}  // namespace scripts::enginetest
