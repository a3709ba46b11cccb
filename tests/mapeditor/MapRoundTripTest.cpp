// Every map of the test games, read as the game reads its libraries, written by the editor's
// writer and read again: the same map, and writing the reloaded map gives the same text. Nothing is
// written: the text is read back the way the loader reads a file (line breaks and tabs stripped).
#include "MapSummary.h"

#include "com/quorbel/Engine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/io/Files.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ME = MapEditor;

// The test game's directory is the game directory while it lives (read only).
struct TestGameDir {
    std::filesystem::path previous = platform::io::Files::gameDirectory();
    // A test game by its name, or the game itself for "game" (its maps' objects need the engine's
    // actor types, which only a started game holds: the round trip in the game is EditorInTheGame's).
    explicit TestGameDir(const std::string& game) {
        platform::io::Files::setGameDirectory(game == "game" ? std::filesystem::path(ORVINT_GAME_DIR)
                                                             : std::filesystem::path(ORVINT_TESTGAMES_DIR) / game);
        platform::assets::installPlatformDecoders();
        com::quorbel::Engine::state().IMG_BASE = "1x";
        com::quorbel::Engine::state().SCALE = 1;
    }
    ~TestGameDir() { platform::io::Files::setGameDirectory(previous); }
};

// The written text read as a map file: as the loader, without line breaks and tabs.
std::shared_ptr<MapNode> readBack(const std::string& text) {
    std::string stripped;
    for (const char c : text) {
        if (c != '\n' && c != '\r' && c != '\t') stripped += c;
    }
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(stripped.c_str()));
    const auto before = ResourceHandler::state().maps.size();
    ResourceHandler::readMap("roundtrip.xml", "map", doc.document_element());
    const auto& maps = ResourceHandler::state().maps;
    return maps.size() > before ? maps.back() : nullptr;
}

std::string errors() {
    std::string out;
    for (const auto& e : IsoErrors::state().errorStrings) out += e + "\n";
    return out;
}

TEST(MapRoundTrip, EveryMapOfTheTestGamesIsWrittenAndReadBackEqual) {
    struct Game {
        const char* name;
        std::vector<std::string> maps;
    };
    for (const Game& g : std::vector<Game>{
             {"maps", {"MapA", "MapB", "Sprawl"}},
             {"navigation", {"NavHall", "Maze64"}},
             {"render", {"RenderHall", "DepthCases"}},
             {"sound", {"EchoHall"}},
             {"mapeditor", {"EdAll"}},
         }) {
        SCOPED_TRACE(g.name);
        TestGameDir dir(g.name);
        ResourceHandler::restart();
        for (const auto& library : ResourceHandler::readIndex("orvint.xml")) ResourceHandler::readAssets(library);
        for (const auto& name : g.maps) {
            SCOPED_TRACE(name);
            // A map the game loads by itself later is read from its file.
            if (!ResourceHandler::getMapData(name)) {
                IsoErrors::reset();
                ResourceHandler::readAssets("maps/" + name + ".xml");
            }
            const auto map = ResourceHandler::getMapData(name);
            ASSERT_TRUE(map) << errors();
            IsoErrors::reset();
            ME::closeMap(true);
            ASSERT_TRUE(ME::setCurrentMap(name));
            const std::string text = ME::mapFileText(*map);
            const auto again = readBack(text);
            ASSERT_TRUE(again) << errors();
            EXPECT_EQ(errors(), "") << "the reader reports nothing";
            EXPECT_EQ(MapSummary::firstDifference(mapedittest::summary(*again), mapedittest::summary(*map)), "");
            EXPECT_EQ(MapSummary::firstDifference(ME::mapFileText(*again), text), "");
        }
        ResourceHandler::restart();
    }
}

// The editor finds a sector by its id, the dialogs by their place in the list: the game's maps keep
// the two the same.
TEST(MapRoundTrip, TheGameMapsNumberTheirSectorsFromZeroInListOrder) {
    TestGameDir dir("game");
    ResourceHandler::restart();
    for (const auto& library : ResourceHandler::readIndex("orvint.xml")) ResourceHandler::readAssets(library);
    for (const char* name : {"Foyer", "Vault"}) {
        SCOPED_TRACE(name);
        const auto map = ResourceHandler::getMapData(name);
        ASSERT_TRUE(map) << errors();
        ASSERT_FALSE(map->sectors.empty());
        for (std::size_t i = 0; i < map->sectors.size(); ++i) EXPECT_EQ(map->sectors[i]->id, std::int32_t(i));
    }
    ResourceHandler::restart();
}

}  // namespace
