// Maps built beside a game but left out of its index, and the generator's air, stairs and sealed
// room, on the navigation test game's Maze64.
#include "Build.h"
#include "ContentFixture.h"
#include "../support/TreePaths.h"

#include <pugixml.hpp>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace contenttest;

namespace {

std::string navigationGame() { return std::string(ORVINT_TEST_DATA_DIR) + "/content/navigation"; }

std::vector<std::string> entries(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string e; std::getline(in, e, ',');) {
        e.erase(std::remove_if(e.begin(), e.end(), [](char ch) { return ch == '\n' || ch == ' '; }), e.end());
        out.push_back(e);
    }
    return out;
}

TEST(IsoUnlistedMap, IsBuiltBesideTheGameButNotIndexed) {
    Scratch dir;
    gamedata::build(navigationGame(), (dir / "game").string());
    const fs::path data = dir / "game" / "assets" / "data";
    const std::string index = readFile(data / "orvint.xml");
    EXPECT_NE(index.find("maps/NavHall.xml"), std::string::npos);
    EXPECT_EQ(index.find("Maze64"), std::string::npos);
    ASSERT_TRUE(fs::is_regular_file(data / "maps" / "Maze64.xml"));

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(readFile(data / "maps" / "Maze64.xml").c_str()));
    pugi::xml_node map = doc.document_element().child("asset");
    EXPECT_STREQ(map.attribute("width").value(), "64");
    EXPECT_STREQ(map.attribute("depth").value(), "4");
    // One room, one sector, no doorway.
    EXPECT_EQ(std::distance(map.children("sector").begin(), map.children("sector").end()), 1);
    EXPECT_FALSE(map.child("doorway"));
    std::vector<std::vector<std::string>> levels;
    for (pugi::xml_node f : map.children("floorplan")) levels.push_back(entries(f.child_value()));
    ASSERT_EQ(levels.size(), 4u);
    auto at = [&](int r, int c, int l) { return levels[size_t(l)][size_t(r * 64 + c)]; };
    struct Cell {
        int r, c, l;
        const char* tile;
    };
    const Cell cells[] = {
        {0, 0, 0, "2"},   {0, 0, 3, "2"},   {1, 1, 0, "1"},  {1, 1, 1, "0"},  {1, 1, 3, "0"},  // wall, floor, air
        {2, 2, 0, "3"},   {2, 3, 0, "22"},  {2, 4, 0, "23"}, {2, 5, 0, "24"},                    // the flight
        {2, 6, 0, "2"},   {2, 6, 1, "1"},                                                        // the landing
        {20, 20, 0, "2"}, {22, 22, 0, "1"}, {22, 22, 1, "2"}, {22, 22, 2, "0"}, {25, 25, 3, "2"},  // sealed room
        {26, 26, 0, "1"},
    };
    for (const auto& k : cells) EXPECT_EQ(at(k.r, k.c, k.l), k.tile) << k.r << "," << k.c << "," << k.l;
    // Every cell of every level is a cell: no empty entry.
    for (const auto& level : levels) {
        ASSERT_EQ(level.size(), 64u * 64u);
        for (const auto& e : level) ASSERT_NE(e, "-1");
    }
}

}  // namespace
