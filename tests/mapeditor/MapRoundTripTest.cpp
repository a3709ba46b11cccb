// Every map of the test games, read as the game reads its libraries, written by the editor's
// writer and read again: the same map, and writing the reloaded map gives the same text. Nothing is
// written: the text is read back the way the loader reads a file (line breaks and tabs stripped).
#include "MapSummary.h"

#include "com/quorbel/Engine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/editor/MapEditor.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/io/Files.h"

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
    explicit TestGameDir(const std::string& game) {
        platform::io::Files::setGameDirectory(std::filesystem::path(ORVINT_TESTGAMES_DIR) / game);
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

// The first line that differs, with its number, or "" for equal texts.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool ga = bool(std::getline(x, la)), gb = bool(std::getline(y, lb));
        if (!ga && !gb) return "";
        if (!ga || !gb || la != lb) return "line " + std::to_string(n) + ":\n  " + (ga ? la : "(end)") + "\n  " + (gb ? lb : "(end)");
    }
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
            EXPECT_EQ(firstDifference(mapedittest::summary(*again), mapedittest::summary(*map)), "");
            EXPECT_EQ(firstDifference(ME::mapFileText(*again), text), "");
        }
        ResourceHandler::restart();
    }
}

}  // namespace
