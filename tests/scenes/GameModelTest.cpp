// The game model read from game files written here: groups and the collision matrix in both
// physics modes, tile shapes, autotile formats, atlases, and a second model after a reload.
#include "../support/TraceRecorder.h"
#include "GameModelFixture.h"
#include "com/quorbel/io/ShapeReader.h"
#include "com/quorbel/models/scene/AutotileFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using com::quorbel::Engine;
using com::quorbel::models::GameModel;
using model_test::GameDef;
using model_test::GameDir;
using testsupport::TraceRecorder;

namespace {

using Lists = std::map<std::int32_t, std::vector<std::int32_t>>;
using Pairs = std::vector<std::pair<int, int>>;

// The game model of `def`, in the simple physics mode or not.
GameModel& modelOf(GameDir&, bool simple) {
    Engine::state().NO_PHYSICS = simple;
    return GameModel::get();
}

std::vector<std::pair<int, std::string>> groupsOf(const GameModel& m) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& g : m.groups) out.emplace_back(g.ID, g.name);
    return out;
}

Pairs pairsOf(const GameModel& m) {
    Pairs out;
    for (const auto& p : m.collisionGroups) out.emplace_back(p.group1, p.group2);
    return out;
}

// The true cells of the matrix, each as (row, column).
Pairs trueCells() {
    Pairs out;
    const auto& map = GameModel::state().collisionMap;
    for (std::size_t r = 0; r < map.size(); ++r) {
        for (std::size_t c = 0; c < map[r].size(); ++c) {
            if (map[r][c]) out.emplace_back(static_cast<int>(r), static_cast<int>(c));
        }
    }
    return out;
}

const std::vector<std::pair<int, std::string>> BUILT_INS = {
    {-2, "Regions"}, {0, "Players"}, {1, "Terrain"}, {2, "Doodads"}, {3, "Actors"}};

// ---- Groups and the collision matrix ----

TEST(GameModelCollisions, ModesGroupsPairsAndTheMatrix) {
    struct Case {
        const char* name;
        GameDef def;
        bool simple;
        std::vector<std::pair<int, std::string>> groups;
        std::size_t n;
        Pairs pairs;  // collisionGroups
        Lists lists;  // groupsCollidesWith
        Pairs cells;  // true cells, sorted
    };
    auto withBuiltIns = [](std::vector<std::pair<int, std::string>> stored) {
        stored.insert(stored.end(), BUILT_INS.begin(), BUILT_INS.end());
        return stored;
    };
    const Case cases[] = {
        {"nothing stored", {}, false, BUILT_INS, 4, {}, {}, {}},
        {"nothing stored, simple mode",
         {},
         true,
         BUILT_INS,
         4,
         {{-2, -2}, {0, -2}, {1, -2}, {2, -2}, {3, -2}},
         {{-2, {-2, -2, 0, 1, 2, 3}}, {0, {-2}}, {1, {-2}}, {2, {-2}}, {3, {-2}}},
         {}},
        {"stored groups 5 and 9", {{{5, "Five"}, {9, "Nine"}}}, false, withBuiltIns({{5, "Five"}, {9, "Nine"}}), 10, {}, {}, {}},
        // (4, 7) both ways only; (4, 4) puts 4 twice into its own list; a pair stored twice
        // doubles the lists and leaves the matrix as it was.
        {"pairs (4, 7), (4, 4), (4, 7)",
         {{{9, "Nine"}}, {{4, 7}, {4, 4}, {4, 7}}},
         false,
         withBuiltIns({{9, "Nine"}}),
         10,
         {{4, 7}, {4, 4}, {4, 7}},
         {{4, {7, 4, 4, 7}}, {7, {4, 4}}},
         {{4, 4}, {4, 7}, {7, 4}}},
        // A stored group repeating a built-in ID stays beside it; its region pair comes twice.
        {"a stored group 1, simple mode, and a stored pair",
         {{{1, "Walls"}}, {{0, 1}}},
         true,
         withBuiltIns({{1, "Walls"}}),
         4,
         {{0, 1}, {1, -2}, {-2, -2}, {0, -2}, {1, -2}, {2, -2}, {3, -2}},
         {{0, {1, -2}}, {1, {0, -2, -2}}, {2, {-2}}, {3, {-2}}, {-2, {1, -2, -2, 0, 1, 2, 3}}},
         {{0, 1}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDir dir(c.def);
        const GameModel& m = modelOf(dir, c.simple);
        EXPECT_EQ(groupsOf(m), c.groups);
        EXPECT_EQ(pairsOf(m), c.pairs);
        EXPECT_EQ(m.groupsCollidesWith, c.lists);
        const auto& map = GameModel::state().collisionMap;
        ASSERT_EQ(map.size(), c.n);
        for (const auto& row : map) EXPECT_EQ(row.size(), c.n);
        EXPECT_EQ(trueCells(), c.cells);
        for (const auto& [a, b] : c.cells) EXPECT_TRUE(GameModel::groupsCollide(a, b));
    }
}

// Pairs naming a group without a cell: negative IDs (by design) and IDs of n and above (a fault
// of the data, traced) set no cell; the lists still get them.
TEST(GameModelCollisions, PairsOutsideTheMatrixFillOnlyTheLists) {
    struct Case {
        const char* name;
        bool simple;
        std::pair<int, int> pair;
        bool traced;
    };
    const Case cases[] = {
        {"region pair, physics mode", false, {-2, 1}, false},
        {"another negative ID, physics mode", false, {-5, 3}, false},
        {"negative ID, simple mode", true, {3, -7}, false},
        {"group 12 of a 4 x 4 matrix", false, {3, 12}, true},
        {"group 4 of a 4 x 4 matrix, simple mode", true, {4, 0}, true},
        {"both past the matrix", false, {100, 200}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDir dir(GameDef{{}, {c.pair}});
        TraceRecorder trace;
        const GameModel& m = modelOf(dir, c.simple);
        ASSERT_EQ(GameModel::state().collisionMap.size(), 4u);
        EXPECT_EQ(trueCells(), Pairs{});
        const auto [a, b] = c.pair;
        ASSERT_TRUE(m.groupsCollidesWith.count(a));
        ASSERT_TRUE(m.groupsCollidesWith.count(b));
        EXPECT_EQ(m.groupsCollidesWith.at(a).front(), b);
        EXPECT_EQ(m.groupsCollidesWith.at(b).front(), a);
        EXPECT_FALSE(GameModel::groupsCollide(a, b));
        EXPECT_FALSE(GameModel::groupsCollide(b, a));
        int lines = 0;
        for (const auto& line : trace.lines) {
            if (line.find("(" + std::to_string(a) + ", " + std::to_string(b) + ")") != std::string::npos) ++lines;
        }
        EXPECT_EQ(lines, c.traced ? 1 : 0);
    }
}

// A group ID far past any real game would ask for a matrix of exabytes: it gets no cell.
TEST(GameModelCollisions, AHugeGroupIDIsTracedAndGetsNoRow) {
    const int huge = std::numeric_limits<std::int32_t>::max();
    GameDir dir(GameDef{{{huge, "Huge"}, {6, "Six"}}, {{huge, 6}, {6, 6}}});
    TraceRecorder trace;
    const GameModel& m = modelOf(dir, false);
    EXPECT_EQ(GameModel::state().collisionMap.size(), 7u);
    EXPECT_EQ(trueCells(), (Pairs{{6, 6}}));
    EXPECT_EQ(m.groupsCollidesWith.at(huge), std::vector<std::int32_t>{6});
    EXPECT_FALSE(GameModel::groupsCollide(huge, 6));
    bool named = false;
    for (const auto& line : trace.lines) named |= line.find("group " + std::to_string(huge) + " (Huge)") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST(GameModelCollisions, LookUpsOutsideTheMatrixAnswerFalse) {
    GameDir dir(GameDef{{}, {{0, 3}}});
    modelOf(dir, false);
    EXPECT_TRUE(GameModel::groupsCollide(3, 0));
    for (const auto& [a, b] : Pairs{{-1, 0}, {0, -1}, {4, 0}, {0, 4}, {-1000, 3}, {3, 1 << 30}}) {
        EXPECT_FALSE(GameModel::groupsCollide(a, b)) << a << ", " << b;
    }
}

// ---- Tile shapes ----

TEST(GameModelShapes, PointsAreScaledBy3Point1AndWoundPositively) {
    struct Case {
        std::vector<platform::geom::Point> points;
        std::vector<b2Vec2> vertices;
    };
    const Case cases[] = {
        // Already positive: kept in order.
        {{{10, 0}, {0, 10}, {0, 0}}, {{31, 0}, {0, 31}, {0, 0}}},
        // Negative: reversed.
        {{{0, 0}, {0, 10}, {10, 0}}, {{31, 0}, {0, 31}, {0, 0}}},
        // A collinear start does not decide; the first turn does.
        {{{0, 0}, {5, 0}, {10, 0}, {10, -10}}, {{31, -31}, {31, 0}, {15.5f, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        const auto v = GameModel::shapeVertices(c.points);
        ASSERT_EQ(v.size(), c.vertices.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            EXPECT_FLOAT_EQ(v[i].x, c.vertices[i].x) << i;
            EXPECT_FLOAT_EQ(v[i].y, c.vertices[i].y) << i;
        }
        EXPECT_TRUE(com::quorbel::io::ShapeReader::CheckVertexDirection(v));
    }
}

// Box2D asserts on fewer than 3 distinct non-collinear points and on more than 8: such shapes are
// left out with their ID traced; a repeated ID takes the later record.
TEST(GameModelShapes, ShapesBox2DCannotTakeAreLeftOutAndTraced) {
    std::vector<model_test::XY> circle;
    for (int i = 0; i < 9; ++i) circle.emplace_back(10 * std::cos(i * 0.698), 10 * std::sin(i * 0.698));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    GameDef def;
    def.shapes = {
        {1, {{0, 0}, {16, 0}, {16, 16}, {0, 16}}},
        {2, {{0, 0}, {16, 0}}},
        {3, {{0, 0}, {8, 8}, {16, 16}}},
        {4, {{0, 0}, {0, 0}, {0, 0}, {5, 5}}},
        {5, {{0, 0}, {nan, 0}, {16, 16}}},
        {6, circle},
        // Nine points, one inside: the hull of eight is taken.
        {7, {{0, 0}, {4, -2}, {8, 0}, {10, 4}, {8, 8}, {4, 10}, {0, 8}, {-2, 4}, {4, 4}}},
        {8, {}},
        {1, {{0, 0}, {10, 0}, {0, 10}}},
        {9, {{0, 0}, {10, 0}, {0, 10}}},
        {9, {{0, 0}, {10, 0}}},
    };
    GameDir dir(def);
    TraceRecorder trace;
    const GameModel& m = modelOf(dir, false);
    std::vector<int> ids;
    for (const auto& [id, shape] : m.shapes) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{1, 7}));
    EXPECT_EQ(m.shapes.at(1)->m_count, 3);
    EXPECT_EQ(m.shapes.at(7)->m_count, 8);
    for (int id : {2, 3, 4, 5, 6, 8, 9}) {
        bool named = false;
        for (const auto& line : trace.lines) {
            named |= line.find("collision shape " + std::to_string(id) + " ") != std::string::npos;
        }
        EXPECT_TRUE(named) << id;
    }
}

// ---- Autotile formats ----

const model_test::CornersDef A{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
const model_test::CornersDef B{{2, 0}, {3, 0}, {2, 1}, {3, 1}};
const model_test::CornersDef C{{0, 2}, {1, 2}, {0, 3}, {1, 3}};

TEST(GameModelAutotiles, FlagsPickCornerSetsByIdentity) {
    GameDef def;
    // Flags 0, 2, 0, then set 1: the first use of each set decides its index.
    def.formats = {{40, "Quarters", 6, 4, {A, B, C}, model_test::flags({0, 2, 0}, 1)},
                   // Two records with equal points are two layouts.
                   {41, "Twins", 1, 1, {A, A}, model_test::flags({1}, 0)},
                   // A set no flag uses does not appear.
                   {42, "Unused", 2, 3, {A, B, C}, model_test::flags({}, 2)}};
    GameDir dir(def);
    const GameModel& m = modelOf(dir, false);
    ASSERT_EQ(m.autotileFormats.size(), 3u);

    const auto& quarters = *m.autotileFormats.at(40);
    EXPECT_EQ(quarters.name, "Quarters");
    EXPECT_EQ(quarters.id, 40);
    EXPECT_EQ(quarters.tilesAcross, 6);
    EXPECT_EQ(quarters.tilesDown, 4);
    ASSERT_EQ(quarters.animIndex.size(), 256u);
    EXPECT_EQ(quarters.animIndex[0], 0);
    EXPECT_EQ(quarters.animIndex[1], 1);
    EXPECT_EQ(quarters.animIndex[2], 0);
    EXPECT_EQ(quarters.animIndex[3], 2);
    EXPECT_EQ(quarters.animIndex[255], 2);
    EXPECT_EQ(quarters.autotileArrayLength, 3);
    ASSERT_EQ(quarters.animCorners.size(), 3u);
    // Set 0 serves flags 0 and 2 as one object: the points tell which set it is.
    EXPECT_EQ(quarters.animCorners[0]->tr.x, 1);
    EXPECT_EQ(quarters.animCorners[1]->tr.x, 1);
    EXPECT_EQ(quarters.animCorners[1]->tl.y, 2);
    EXPECT_EQ(quarters.animCorners[2]->tl.x, 2);

    const auto& twins = *m.autotileFormats.at(41);
    EXPECT_EQ(twins.autotileArrayLength, 2);
    EXPECT_NE(twins.animCorners[0], twins.animCorners[1]);

    const auto& unused = *m.autotileFormats.at(42);
    EXPECT_EQ(unused.autotileArrayLength, 1);
    ASSERT_EQ(unused.animCorners.size(), 1u);
    EXPECT_EQ(unused.animCorners[0]->tl.y, 2);
}

// A format missing the layout of any flag byte is refused, traced, and its ID left free.
TEST(GameModelAutotiles, AFormatMissingALayoutIsLeftOutAndTraced) {
    struct Case {
        const char* name;
        model_test::FormatDef format;
        std::string says;
    };
    const Case cases[] = {
        {"a flag naming set 5 of 3", {50, "Five", 6, 4, {A, B, C}, model_test::flags({0, 2, 0, 5}, 1)}, "flag byte 3 names corner set 5"},
        {"a negative flag", {51, "Minus", 6, 4, {A}, model_test::flags({0, -1}, 0)}, "flag byte 1 names corner set -1"},
        {"255 flags", {52, "Short", 6, 4, {A}, std::vector<int>(255, 0)}, "has 255 flags"},
        {"no flags", {53, "Empty", 6, 4, {A}, {}}, "has 0 flags"},
        {"no corner sets", {54, "Bare", 6, 4, {}, model_test::flags({}, 0)}, "flag byte 0 names corner set 0 of 0"},
        {"0 tiles across", {55, "Thin", 0, 4, {A}, model_test::flags({}, 0)}, "is 0 x 4 tiles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDef def;
        def.formats = {{c.format.id, "Earlier", 1, 1, {A}, model_test::flags({}, 0)}, c.format};
        GameDir dir(def);
        TraceRecorder trace;
        const GameModel& m = modelOf(dir, false);
        EXPECT_EQ(m.autotileFormats.count(c.format.id), 0u);
        bool said = false;
        const std::string who = "autotile format " + std::to_string(c.format.id) + " (" + c.format.name + ") ";
        for (const auto& line : trace.lines) said |= line.find(who + c.says) != std::string::npos;
        EXPECT_TRUE(said) << (trace.lines.empty() ? "" : trace.lines.back());
    }
}

// Flags past the 256 combinations have no flag byte: the format keeps the first 256.
TEST(GameModelAutotiles, FlagsPast256AreIgnored) {
    GameDef def;
    auto many = model_test::flags({}, 0);
    many.push_back(7);
    def.formats = {{60, "Long", 2, 2, {A}, many}};
    GameDir dir(def);
    TraceRecorder trace;
    const GameModel& m = modelOf(dir, false);
    ASSERT_EQ(m.autotileFormats.count(60), 1u);
    EXPECT_EQ(m.autotileFormats.at(60)->autotileArrayLength, 1);
    EXPECT_FALSE(trace.lines.empty());
}

// ---- Atlases, the reload ----

TEST(GameModel, AtlasesStartActiveExactlyWithAllScenes) {
    GameDef def;
    def.atlases = {{1, "Forest", false, {10, 11}}, {2, "Always", true, {}}, {1, "Forest again", false, {12}}};
    GameDir dir(def);
    const GameModel& m = modelOf(dir, false);
    ASSERT_EQ(m.atlases.size(), 2u);
    const auto& forest = *m.atlases.at(1);
    EXPECT_EQ(forest.ID, 1);
    EXPECT_EQ(forest.name, "Forest again");
    EXPECT_FALSE(forest.allScenes);
    EXPECT_FALSE(forest.active);
    EXPECT_EQ(forest.members, std::vector<std::int32_t>{12});
    EXPECT_TRUE(m.atlases.at(2)->active);
}

// The game reload: resetStatics drops the model and its matrix; the next get reads a new model
// from the game data loaded anew.
TEST(GameModel, ResetStaticsThenGetBuildsANewModel) {
    GameDir dir(GameDef{{{5, "Five"}}, {{5, 5}}});
    modelOf(dir, false);
    ASSERT_EQ(GameModel::state().collisionMap.size(), 6u);
    EXPECT_TRUE(GameModel::groupsCollide(5, 5));

    GameModel::resetStatics();
    EXPECT_EQ(GameModel::state().instance, nullptr);
    EXPECT_TRUE(GameModel::state().collisionMap.empty());
    EXPECT_FALSE(GameModel::groupsCollide(5, 5));

    dir.writeGame(GameDef{{{7, "Seven"}}, {{1, 7}}});
    com::quorbel::Data::resetStatics();
    // The new model is told by what it read, not by its address: the allocator may hand the
    // freed model's memory straight back.
    const GameModel& second = GameModel::get();
    EXPECT_EQ(GameModel::state().collisionMap.size(), 8u);
    EXPECT_FALSE(GameModel::groupsCollide(5, 5));
    EXPECT_TRUE(GameModel::groupsCollide(7, 1));
    EXPECT_EQ(second.groups.front().name, "Seven");
}

}  // namespace
