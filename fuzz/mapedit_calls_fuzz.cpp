// libFuzzer target for the map editor reached by name, as the editor's scripts reach it: the bytes
// are a sequence of calls and field writes on MapEditor's statics and on the facade's map-editor
// family, with fuzzed Dynamic arguments (nulls, NaN, infinities, huge and negative numbers, texts,
// rows of the right and wrong lengths, the objects returned so far), on a small map whose view is
// started, between cursor moves and highlight steps standing for keys and clicks, and the editor's
// behaviour on the same map: its events said by name, its controls pressed and released, the
// toolkit's buttons clicked, frames drawn. Each call may end
// in a script error; nothing may crash, hang, trip a sanitizer or write a file outside the scratch
// game directory. Kept inputs live in tests/data/fuzz/mapedit_calls/.
#include "../tests/support/EngineTestSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/Tileset.h"
#include "isometric/render/DrawStack.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/io/Files.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using platform::core::ClassInfo;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// Field writes by name can tie objects into cycles no code of the editor made. In the replay
// program another target of the same program already turns the exit check off.
#ifndef LLVMFuzzerTestOneInput
extern "C" int __lsan_is_turned_off() { return 1; }
#endif

namespace {

// The facade's map-editor family, by name.
const char* const FACADE[] = {
    "setCurrentMap", "closeMap", "mapEditorLastAlert", "mapEditorHasAlerts", "mapEditorClearAlerts",
    "moveCursorTo", "moveCursorBy", "beginHighlight", "endHighlight", "toggleGridDisplay", "cycleSectorGridTypes",
    "toggleSectorView", "toggleFollowSector", "toggleShowDoors", "setPaletteByDescription", "setTileByName",
    "getTileDatas", "mapSetTile", "mapDeleteTile", "canConfigureTile", "canConfigureSprite", "makeInvisibleWalls",
    "deleteInvisibleWalls", "makeAirTiles", "deleteAirTiles", "addSector", "mapAddTileSector",
    "mapDeleteTileSector", "moveSectorUp", "moveSectorDown", "configureSectorData", "importConfigureSectorData",
    "autoSizeSector", "setSectorAmbient", "getSectorAmbientBase", "getSectorLightDatas", "addSectorLight",
    "setSectorLightData", "deleteSectorLightData", "lightDataString", "getMapExitDatas", "addMapExit",
    "importConfigureExitData", "mapExitDataString", "getTileSpecialData", "setTileSpecialData",
    "getSpriteSpecialData", "setSpriteSpecialData", "findDoorways", "buildSectorGraph", "buildInSectorGraph",
    "showSectorGraph", "showInSectorGraph", "saveMapAs", "saveMap", "setMapDimensions", "setTileDimensions"};
// The behaviour's events, and the controls its listeners wait for.
const char* const EVENTS[] = {
    "ToggleGrid", "ToggleSectorView", "ToggleFollowSector", "ToggleShowDoors", "SectorAddTile", "SectorDeleteTile",
    "BuildDoorways", "MakeInvis", "DelInvis", "MakeAir", "DelAir", "MakeMenu", "SaveMap", "ExportMap", "Quit",
    "Close", "SectorInit", "DefineSector", "ConfigureSector", "SectorAmbient", "SelectPalette", "SelectTile",
    "AddSectorLight", "MakeExits", "AddSectorLight2", "MakeExits2", "ConfigureTile", "ConfigureSprite",
    "CFG_SPEC_FBWALL", "CFG_SPEC_DOOR", "CFG_SPEC_CHEST", "CFG_SPEC_FLAG", "AIMapRebuild", "AIMapRebuild2",
    "AIMapView", "AIMapView2", "Properties"};
const char* const CONTROLS[] = {"left", "right", "up", "down", "Grid Toggle", "Sector View", "Sector Follow",
                                "PgUP", "PgDN", "Palette", "Tile", "enter", "Delete", "Add", "Subtract",
                                "Shifty", "escape", "iSHIFT"};
constexpr std::size_t CALLS = 64;
constexpr std::size_t POOL = 16;

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

struct Scene {
    std::vector<Dynamic> pool;
    void keep(const Dynamic& v) {
        if (!v.isObject() && !v.isArray()) return;
        if (pool.size() < POOL) {
            pool.push_back(v);
        } else {
            pool[std::hash<const void*>{}(v.objectPointer()) % POOL] = v;
        }
    }
};

Dynamic argument(Bytes& in, const Scene& w, int depth = 0) {
    const std::uint8_t kind = in.next();
    const std::uint8_t b = in.next();
    switch (kind % 16) {
    case 0: return Dynamic();
    case 1: return Dynamic(static_cast<std::int32_t>(static_cast<std::int8_t>(b) % 8));
    case 2: return Dynamic(double(b % 12) * 0.5 - 1);
    case 3: return Dynamic(std::numeric_limits<double>::quiet_NaN());
    case 4: return Dynamic(b % 2 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity());
    case 5: return Dynamic(b % 2 ? 1e300 : -1e300);
    case 6: return Dynamic(b % 2 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min());
    case 7: return Dynamic(b % 2 == 0);
    case 8: {
        static const char* const texts[] = {"", "FLD", "DIR", "door", "fbwall", "chest", "geyser", "x.xml",
                                            "../up.xml", "orvint.xml", " -4", "1e400", "Stone", "Floors", "new", "F"};
        return Dynamic(std::string(texts[b % 16]));
    }
    case 9: case 10: return w.pool.empty() ? Dynamic() : w.pool[b % w.pool.size()];
    case 11: {
        DynamicArray row;
        for (int i = 0; i < b % 20; ++i) row.push_back(depth < 1 ? argument(in, w, depth + 1) : Dynamic(i));
        return Dynamic::array(std::move(row));
    }
    default: return Dynamic(static_cast<std::int32_t>(b % 12));
    }
}

// The behaviour's side: an event, a control, a click on an element with a handler, a frame.
void behaviourStep(std::uint8_t which, std::uint8_t count, Bytes& in, Scene& w) {
    auto* engine = com::quorbel::behavior::Script::engine();
    if (!engine) return;
    switch (count % 4) {
    case 0:
        com::quorbel::behavior::Script::sayToScene("Map Editor Behavior",
                                                   std::string("_customEvent_") + EVENTS[which % std::size(EVENTS)],
                                                   Dynamic());
        return;
    case 1: {
        const auto list = engine->whenKeyPressedListeners.get(CONTROLS[which % std::size(CONTROLS)]);
        const bool down = in.next() % 2;
        com::quorbel::Engine::invokeListeners3(list, Dynamic(down), Dynamic(!down));
        return;
    }
    case 2: {
        // A button of the elements now registered, picked by the byte.
        std::vector<InterfaceManager::Element> clickable, open = InterfaceManager::state().interfaceElements;
        while (!open.empty()) {
            const auto e = open.back();
            open.pop_back();
            if (!e) continue;
            if (e->on_click.isFunction()) clickable.push_back(e);
            open.insert(open.end(), e->children.begin(), e->children.end());
        }
        if (clickable.empty()) return;
        const auto e = clickable[which % clickable.size()];
        if (which & 0x80) InterfaceManager::updateTIFStart(e->id, argument(in, w).toString());
        DynamicArray none;
        e->on_click.call(none);
        return;
    }
    default:
        engine->update(10);
        return;
    }
}

void step(Bytes& in, Scene& w) {
    const std::uint8_t op = in.next();
    const std::uint8_t which = in.next();
    DynamicArray args;
    const std::uint8_t count = in.next() % 5;
    try {
        switch (op % 5) {
        case 4: behaviourStep(which, count, in, w); return;
        case 0: {  // a key or click: the cursor and the box
            switch (which % 4) {
            case 0: MapEditor::moveCursorBy(static_cast<std::int8_t>(count) % 2, (which >> 2) % 3 - 1, 0); break;
            case 1: MapEditor::beginHighlight(); break;
            case 2: MapEditor::endHighlight(); break;
            default: MapEditor::moveCursorTo(which % 9, count, which % 3);
            }
            return;
        }
        case 1: {  // the facade
            const ClassInfo* info = ClassRegistry::find("OrvintEngine");
            if (!info) return;
            for (int i = 0; i < count; ++i) args.push_back(argument(in, w));
            w.keep(info->callStatic(FACADE[which % std::size(FACADE)], args));
            return;
        }
        default: {  // MapEditor's own statics
            const ClassInfo* info = ClassRegistry::find("MapEditor");
            if (!info) return;
            const auto names = info->staticNames();
            if (names.empty()) return;
            const auto& name = names[which % names.size()];
            if (op & 0x80) {
                info->setStatic(name, argument(in, w));
            } else {
                for (int i = 0; i < count; ++i) args.push_back(argument(in, w));
                w.keep(info->callStatic(name, args));
            }
            return;
        }
        }
    } catch (const platform::core::Error&) {
    }
}

std::filesystem::path scratch() {
    static const auto dir = std::filesystem::temp_directory_path() / ("mapedit_calls-" + std::to_string(::getpid()));
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::core::Trace::setHandler({});
    // Saves go here and nowhere else.
    std::filesystem::create_directories(scratch() / "assets/data");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::core::StaticStates::resetAll();
    platform::io::Files::setGameDirectory(scratch());
    {
        testsupport::BareEngine bare(960, 256);
        auto tileset = std::make_shared<Tileset>("TS");
        for (int id = 1; id <= 5; ++id) {
            auto t = std::make_shared<Tile>(id);
            t->name = "t" + std::to_string(id);
            t->tileType = id;
            t->structureType = Tile::STRUCTURE_TYPE_FLOOR;
            t->specialType = id == 1 ? "fbwall" : "door,chest";
            tileset->addTile(t);
        }
        ResourceHandler::state().tilesets.push_back(tileset);
        auto map = std::make_shared<MapNode>("F");
        map->width = 6, map->height = 5, map->depth = 2, map->tileSize = 16, map->tileDepth = 32;
        map->initialize();
        map->addSector(std::make_shared<Sector>(0));
        map->addSector(std::make_shared<Sector>(2));
        for (std::int32_t r = 0; r < 5; ++r) {
            for (std::int32_t c = 0; c < 6; ++c) {
                map->setSectorAt(r, c, 0, c < 3 ? 0 : 2);
                map->addVGraphNode(tileset->tiles[0], r, c, 0);
            }
        }
        ResourceHandler::state().maps.push_back(map);
        MapEditor::setCurrentMap("F");
        MapEditor::initDrawingLayer();
        MapEditor::state().currentTile = tileset->tiles[std::size_t(size % 5)];
        // The editor's behaviour and its kit on the scene, as scene 27 holds them.
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        std::vector<com::quorbel::behavior::BehaviorPtr> behaviours;
        for (const auto& [name, cls] : {std::pair{"Map Editor UI Helper", "scripts.Design_715_715_MapEditorUIHelper"},
                                        std::pair{"Map Editor Behavior", "scripts.Design_712_712_MapEditorBehavior"}}) {
            using com::quorbel::behavior::Behavior;
            auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 1, name, cls, true, false,
                                                Behavior::Attributes{}, "scene", false);
            bare.engine->behaviors->add(b);
            b->initScript(true);
            if (auto script = std::dynamic_pointer_cast<com::quorbel::behavior::Script>(b->script)) {
                script->init();
                script->scriptInit = true;
            }
            behaviours.push_back(b);
        }

        Scene w;
        Bytes in{data, size};
        for (std::size_t i = 0; i < CALLS && !in.empty(); ++i) step(in, w);
        w.pool.clear();
    }
    DrawStack::resetErrors();
    platform::core::StaticStates::resetAll();
    return 0;
}
