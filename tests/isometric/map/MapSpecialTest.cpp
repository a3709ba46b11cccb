// Map specials: construction into the sector, map and global lists, linking tile specials to
// their cells, the lookups by cell, and their use at game start: chests filled from the object
// registry, doors given gates (direction, length, steps, sounds, state) and switches bound.
#include "IsoMapFixture.h"
#include "../../support/StateReset.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/world/Game.h"
#include "isometric/map/PGate.h"
#include "isometric/map/PMotor.h"
#include "isometric/map/PSwitch.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "isometric/world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// A 6 x 6 x 3 map of one sector (id 1) of 32-pixel cells and 16-pixel levels; cell (5, 5, 2) is
// taken out of the sector and cell (4, 4, 0) emptied. Objects "Key" and "Coin" are registered.
struct SpecialFixture {
    SpecialFixture() {
        // Several tests compare the error count exactly, so a setup starts from an empty error
        // list.
        DrawStack::resetErrors();
        f.map->setSectorAt(5, 5, 2, -1);
        f.map->setNodeAtGrid(4, 4, 0, nullptr);
        // Chest lists are resolved against this registry by exact name, so a name other than these
        // two counts as unknown in the tests below.
        ResourceHandler::state().objects = {std::make_shared<VObjectData>("Key"), std::make_shared<VObjectData>("Coin")};
    }

    // Builds a special the way the tests need it before a game start: make, one of the two flags,
    // parameters, then link. The flag has to be set before link(), which reports a special that
    // has neither.
    std::shared_ptr<MapSpecial> special(const std::string& name, int r, int c, int l, DynamicArray params = {},
                                        bool sprite = true) {
        auto s = MapSpecial::make(f.map, name, r, c, l);
        (sprite ? s->spriteSpecial : s->tileSpecial) = true;
        s->parameters = std::move(params);
        s->link();
        return s;
    }
    // Places an object inside the given cell and adds it to the map's object list. Columns run
    // along x and rows along y, so (2, 3, 0) gives gx = 3 * 32 + 5 = 101 and gy = 2 * 32 + 31 =
    // 95, still within row 2, which covers 64 to 95.
    std::shared_ptr<VObject> objectAt(int r, int c, int l) {
        auto o = std::make_shared<VObject>(std::make_shared<VObjectData>("Thing"));
        o->gx = c * 32.0 + 5;
        o->gy = r * 32.0 + 31;
        o->gz = l * 16.0;
        f.map->objects.push_back(o);
        return o;
    }
    // What a game start does to the specials: each cleared, then used, in construction order.
    static void gameStart() {
        // The walk goes over the global list rather than the map's own, so a special that found no
        // sector is used too. Clearing the flag first matters because use() does nothing on a
        // special already marked used.
        for (const auto& s : MapSpecial::state().allSpecials) {
            s->used = false;
            s->use();
        }
    }
    static std::vector<std::string> errors() { return IsoErrors::state().errorStrings; }

    isotest::IsoMapFixture f;
};

// Builds the ten door parameters in the order the special reads them by position: uid, direction,
// opening time, a fixed 0, closing time, the two sound names and the state. A null state still
// fills the last place, with a null value, so the list keeps its length.
DynamicArray doorParams(double dx, double dy, double dz, double openTime, double closeTime, const char* state) {
    return {Dynamic("d1"), Dynamic(dx),          Dynamic(dy),         Dynamic(dz),
            Dynamic(openTime), Dynamic(0.0),     Dynamic(closeTime),  Dynamic("door-open"),
            Dynamic("door-close"), state ? Dynamic(state) : Dynamic()};
}

TEST(MapSpecial, JoinsItsSectorAndMapOrIsReportedOutsideEverySector) {
    SpecialFixture x;
    auto in = x.special("flag", 1, 2, 0);
    EXPECT_EQ(in->sector.lock(), x.f.sector(0));
    EXPECT_EQ(x.f.sector(0)->mapSpecials.size(), 1u);
    ASSERT_EQ(x.f.map->mapSpecials.size(), 1u);

    auto out = x.special("chest", 5, 5, 2, {Dynamic("Key")});
    ASSERT_EQ(x.errors().size(), 1u);
    EXPECT_EQ(x.errors()[0], "SP00: No sector at RCL=(5,5,2) for map special");
    EXPECT_EQ(out->sector.lock(), nullptr);
    // Both specials are in the global list, but the map's own list holds just the one with a
    // sector. The lookups by cell therefore miss the other, even when asked for its exact place
    // and name.
    ASSERT_EQ(MapSpecial::state().allSpecials.size(), 2u);
    EXPECT_EQ(x.f.map->mapSpecials.size(), 1u);
    EXPECT_EQ(x.f.map->mapSpriteSpecialAt(5, 5, 2, "chest"), nullptr);
    EXPECT_TRUE(x.f.map->mapSpriteSpecialsAt(5, 5, 2).empty());
    x.gameStart();
    EXPECT_TRUE(out->used);
}

TEST(MapSpecial, LinkHandsTileSpecialsToTheirCell) {
    SpecialFixture x;
    // Made directly, because the fixture's helper sets one of the two flags on whatever it builds.
    auto neither = MapSpecial::make(x.f.map, "flag", 1, 1, 0);
    neither->link();
    EXPECT_EQ(x.errors().back(), "SP01: MapSpecial not configured for either tile or sprite");

    auto both = MapSpecial::make(x.f.map, "sfx", 1, 1, 0);
    // With both flags set, one special answers the tile lookup and the sprite lookup alike, yet it
    // enters the cell's list a single time.
    both->tileSpecial = both->spriteSpecial = true;
    both->link();
    ASSERT_EQ(x.f.cell(1, 1, 0)->mapSpecials.size(), 1u);
    EXPECT_EQ(x.f.map->mapTileSpecialAt(1, 1, 0, "sfx"), both);
    EXPECT_EQ(x.f.map->mapSpriteSpecialAt(1, 1, 0, "sfx"), both);

    x.special("sensor", 1, 2, 0);  // a sprite special stays off the cell
    EXPECT_TRUE(x.f.cell(1, 2, 0)->mapSpecials.empty());

    // The first place lies in the grid but its cell was emptied by the fixture; the second is
    // beyond the six rows. Both must end in the same report instead of a crash.
    for (auto [r, c, l] : {std::tuple{4, 4, 0}, std::tuple{9, 0, 0}}) {
        DrawStack::resetErrors();
        x.special("sfx", r, c, l, {}, false);
        // Only the last error is compared, which leaves room for an earlier one raised while the
        // special was being constructed.
        ASSERT_FALSE(x.errors().empty());
        EXPECT_EQ(x.errors().back(), "SP02: No node at RCL=(" + std::to_string(r) + "," + std::to_string(c) + "," +
                                         std::to_string(l) + ") for map special");
    }

    auto fb = x.special("fbwall", 2, 2, 0, {}, false);
    // A size of one also shows that the "sfx" tile special linked to cell (1, 1, 0) above did not
    // make its cell active; the "fbwall" special did.
    ASSERT_EQ(x.f.map->activeTiles.size(), 1u);
    EXPECT_EQ(x.f.map->activeTiles[0], x.f.cell(2, 2, 0));
}

TEST(MapSpecial, LookupsByCellAndName) {
    SpecialFixture x;
    // Three specials share cell (2, 3, 0), and two of them are named "door", so name and cell
    // alone cannot tell them apart: the tile or sprite flag decides. The fourth, one column over,
    // must not appear in any result.
    auto chest = x.special("chest", 2, 3, 0);
    auto door = x.special("door", 2, 3, 0);
    auto tile = x.special("door", 2, 3, 0, {}, false);
    x.special("door", 2, 4, 0);
    EXPECT_EQ(x.f.map->mapSpriteSpecialAt(2, 3, 0, "door"), door);
    EXPECT_EQ(x.f.map->mapTileSpecialAt(2, 3, 0, "door"), tile);
    EXPECT_EQ(x.f.map->mapTileSpecialAt(2, 3, 0, "chest"), nullptr);
    // The list comes back in the order the specials were constructed, chest before door.
    const auto sprites = x.f.map->mapSpriteSpecialsAt(2, 3, 0);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0], chest);
    EXPECT_EQ(sprites[1], door);
    EXPECT_EQ(x.f.map->mapTileSpecialsAt(2, 3, 0).size(), 1u);
}

TEST(MapSpecial, ParametersReadAsNumbersAndTexts) {
    MapSpecial s;
    // Text is read as a number from its leading part, so "2.5x" gives 2.5, while "none" has no
    // number in front and gives 0. An index past the end also gives 0, so a caller that must tell
    // a missing parameter from a zero needs textParameter.
    s.parameters = {Dynamic(3), Dynamic(0.5), Dynamic("2.5x"), Dynamic("none"), Dynamic("")};
    EXPECT_EQ(s.numberParameter(0), 3);
    EXPECT_EQ(s.numberParameter(1), 0.5);
    EXPECT_EQ(s.numberParameter(2), 2.5);
    EXPECT_EQ(s.numberParameter(3), 0);
    EXPECT_EQ(s.numberParameter(9), 0);
    EXPECT_EQ(s.textParameter(0), std::optional<std::string>("3"));
    EXPECT_EQ(s.textParameter(1), std::optional<std::string>("0.5"));
    EXPECT_EQ(s.textParameter(4), std::optional<std::string>(""));
    EXPECT_EQ(s.textParameter(5), std::nullopt);  // absent is not empty
}

TEST(MapSpecial, ChestsAreFilledFromTheirListUntilAnUnknownName) {
    struct Case {
        Dynamic list;
        std::vector<std::string> contents;
        std::string error;  // "" for none
    };
    // Names are split at the commas without trimming, so "Key, Coin" looks for " Coin" and fails.
    // A trailing comma leaves an empty last name, which is looked up and reported as well. Filling
    // stops at the first unknown name, but what was added before it stays in the chest.
    const Case cases[] = {
        {Dynamic("Key,Coin"), {"Key", "Coin"}, ""},
        {Dynamic("Coin"), {"Coin"}, ""},
        {Dynamic("Key, Coin"), {"Key"}, "SP04: Cannot chest add inventory: No object \" Coin\" defined. Special at T,2,3,0"},
        {Dynamic(""), {}, "SP04: Cannot chest add inventory: No object \"\" defined. Special at T,2,3,0"},
        {Dynamic("Key,"), {"Key"}, "SP04: Cannot chest add inventory: No object \"\" defined. Special at T,2,3,0"},
        {Dynamic(), {}, "SP04: Cannot chest add inventory: No object \"null\" defined. Special at T,2,3,0"},
    };
    for (const auto& c : cases) {
        // The reset has to come before the fixture, which fills the object registry; the other way
        // round it would wipe the objects the case relies on. It also drops the specials and
        // errors of the previous case.
        testsupport::resetAllStates();
        SpecialFixture x;
        auto chest = x.objectAt(2, 3, 0);
        chest->contents.push_back(std::make_shared<VObject>());  // earlier contents are dropped
        auto s = x.special("chest", 2, 3, 0);
        // The null case leaves the parameters empty, so it tests a list that is missing
        // altogether; the report then prints its name as "null".
        if (!c.list.isNull()) s->parameters = {c.list};
        x.gameStart();
        std::vector<std::string> names;
        for (const auto& o : chest->contents) names.push_back(o->index ? o->index->name : "?");
        EXPECT_EQ(names, c.contents) << c.list.toString();
        // A created object must point back to the chest that holds it, not just be listed in its
        // contents.
        for (const auto& o : chest->contents) EXPECT_EQ(o->contained_in.lock(), chest);
        if (c.error.empty()) {
            EXPECT_TRUE(x.errors().empty()) << c.list.toString();
        } else {
            ASSERT_EQ(x.errors().size(), 1u) << c.list.toString();
            EXPECT_EQ(x.errors()[0], c.error);
        }
    }
}

TEST(MapSpecial, DevicesWithoutTheirObjectAreReported) {
    SpecialFixture x;
    x.objectAt(2, 4, 0);  // a neighbour cell does not count
    x.special("chest", 2, 3, 0, {Dynamic("Key")});
    x.special("door", 2, 3, 0, doorParams(1, 0, 0, 1, 1, "closed"));
    x.special("switch", 2, 3, 0);
    x.gameStart();
    // The reports follow construction order, because the game start walks the specials in that
    // order, and each kind of device has its own code.
    const std::vector<std::string> expected{"SP03: Object was not found at T,2,3,0", "SP05: Object was not found at T,2,3,0",
                                            "SP06: Object was not found at T,2,3,0"};
    EXPECT_EQ(x.errors(), expected);
}

TEST(MapSpecial, UseActsOnceUntilClearedAndOnTheFirstObjectOfTheCell) {
    SpecialFixture x;
    // Both objects stand at the same point, so their order in the map's object list is what picks
    // the one that is filled.
    auto first = x.objectAt(2, 3, 0);
    auto second = x.objectAt(2, 3, 0);
    auto chest = x.special("chest", 2, 3, 0, {Dynamic("Key")});
    auto other = x.special("Chest", 2, 3, 0, {Dynamic("Coin")});
    chest->use();
    other->use();
    EXPECT_TRUE(other->used);
    ASSERT_EQ(first->contents.size(), 1u);
    EXPECT_TRUE(second->contents.empty());
    // Holding the old object keeps it alive, so the new one cannot be given the same address and
    // the pointer comparison at the end is meaningful.
    auto made = first->contents[0];
    chest->use();  // used: nothing
    EXPECT_EQ(first->contents[0], made);
    x.gameStart();  // cleared and used again: fresh contents
    ASSERT_EQ(first->contents.size(), 1u);
    EXPECT_NE(first->contents[0], made);
}

TEST(MapSpecial, DoorsGetAGateAlongTheirDirectionWithStepsFromTheirTimes) {
    struct Case {
        double dx, dy, dz;
        double openTime, closeTime;
        double ex, ey, ez;  // the open position's offset
        int openSteps, closeSteps;
    };
    // Direction (1, 0, 1) asks for one cell of 32 and one level of 16, a travel of 48 along the
    // unit direction. Each of the two components is then 48 / sqrt(2), about 33.94, rather than 32
    // and 16.
    const double h = 48 / std::sqrt(2.0);
    // Steps are the time multiplied by 100 and cut down to a whole number, so 0.85 gives 85 and
    // 0.29 gives 28. A time of 0 gives no steps at all.
    const Case cases[] = {
        {0, 0, 1, 0.85, 0.85, 0, 0, 16, 85, 85},
        {1, 0, 0, 0.29, 0, 32, 0, 0, 28, 0},  // 0.29 * 100 is just under 29
        {1, 0, 1, 1, 2, h, 0, h, 100, 200},   // 32 + 16 along the diagonal
        {0, 0, 0, 1, 1, 0, 0, 0, 100, 100},   // no direction: the door stays put
    };
    for (const auto& c : cases) {
        testsupport::resetAllStates();
        SpecialFixture x;
        auto door = x.objectAt(2, 3, 0);
        const double gx = door->gx, gy = door->gy, gz = door->gz;
        x.special("door", 2, 3, 0, doorParams(c.dx, c.dy, c.dz, c.openTime, c.closeTime, "closed"));
        x.gameStart();
        auto gate = door->gateControl;
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->uid, std::optional<std::string>("d1"));
        EXPECT_TRUE(gate->closed);
        EXPECT_FALSE(gate->opened);
        EXPECT_NEAR(gate->f_motor->p1x - gx, c.ex, 1e-9) << c.dx << "," << c.dy << "," << c.dz;
        EXPECT_NEAR(gate->f_motor->p1y - gy, c.ey, 1e-9);
        EXPECT_NEAR(gate->f_motor->p1z - gz, c.ez, 1e-9);
        EXPECT_NEAR(gate->r_motor->p1x, gx, 1e-9);  // closing ends where opening starts
        EXPECT_NEAR(gate->r_motor->p1z, gz, 1e-9);
        EXPECT_EQ(gate->f_motor->steps, c.openSteps);
        EXPECT_EQ(gate->r_motor->steps, c.closeSteps);
        // A closed gate has its opening motor at the start of its travel and its closing motor at
        // the end. A gate that starts open has the two values swapped.
        EXPECT_EQ(gate->f_motor->t, 0);
        EXPECT_EQ(gate->r_motor->t, 1);
        EXPECT_EQ(gate->openSound, nullptr);  // no sound of those names
        EXPECT_EQ(door->gx, gx);              // using moves nothing
        EXPECT_TRUE(x.errors().empty());
    }
}

TEST(MapSpecial, ADoorStateOtherThanOpenOrClosedIsReported) {
    struct Case {
        const char* state;
        std::string error;
    };
    // The state is matched with its case, so "Open" is refused just as a null one is. The gate is
    // still created, but it is marked neither opened nor closed.
    const Case cases[] = {
        {"Open", "SP07: Invalid gate control state \"Open\" at T,2,3,0"},
        {nullptr, "SP07: Invalid gate control state \"null\" at T,2,3,0"},
    };
    for (const auto& c : cases) {
        testsupport::resetAllStates();
        SpecialFixture x;
        auto door = x.objectAt(2, 3, 0);
        x.special("door", 2, 3, 0, doorParams(1, 0, 0, 1, 1, c.state));
        x.gameStart();
        ASSERT_EQ(x.errors().size(), 1u);
        EXPECT_EQ(x.errors()[0], c.error);
        ASSERT_NE(door->gateControl, nullptr);
        EXPECT_FALSE(door->gateControl->opened);
        EXPECT_FALSE(door->gateControl->closed);
    }

    SpecialFixture x;
    auto door = x.objectAt(2, 3, 0);
    x.special("door", 2, 3, 0, doorParams(1, 0, 0, 1, 1, "open"));
    x.gameStart();
    EXPECT_TRUE(door->gateControl->opened);
    EXPECT_EQ(door->gateControl->f_motor->t, 1);
    EXPECT_EQ(door->gateControl->r_motor->t, 0);
}

// The new gate starts where the old one's travel started: from where the door stood, a gate left
// open would close on its open point, and one raised out of its cell would not be found at all.
TEST(MapSpecial, EveryGameStartGivesEachDoorOneNewGateFromItsClosedPoint) {
    SpecialFixture x;
    auto door = x.objectAt(2, 3, 0);
    // Half a cell along x: the open position is still in the special's cell.
    x.special("door", 2, 3, 0, doorParams(0.5, 0, 0, 0.1, 0.1, "closed"));
    x.gameStart();
    auto firstGate = door->gateControl;
    ASSERT_TRUE(firstGate->do_open());
    // A time of 0.1 makes 10 steps: ten updates bring the door to its open point, and the eleventh
    // marks the gate as opened.
    for (int i = 0; i < 11; ++i) door->update();
    ASSERT_TRUE(firstGate->opened);
    const double openX = door->gx;
    EXPECT_DOUBLE_EQ(openX, 3 * 32 + 5 + 16);

    x.gameStart();
    EXPECT_NE(door->gateControl, firstGate);
    // Finding one gate under the uid shows that the second start took the first gate off the map;
    // had it stayed, a switch aimed at "d1" would have two to choose from.
    EXPECT_EQ(x.f.map->gatesWithUID(std::string("d1")).size(), 1u);
    EXPECT_DOUBLE_EQ(door->gateControl->f_motor->p0x, 3 * 32 + 5);
    EXPECT_DOUBLE_EQ(door->gx, 3 * 32 + 5) << "the door back at its closed point";
    EXPECT_TRUE(door->gateControl->closed);
}

TEST(MapSpecial, SwitchesAreBoundWithTheirTextsAbsentWhenMissing) {
    SpecialFixture x;
    auto lever = x.objectAt(1, 1, 0);
    auto full = x.objectAt(1, 2, 0);
    // Two parameters are given here and four below, so the target and key of this switch must be
    // absent, while the empty key of the other must be kept as an empty text.
    x.special("switch", 1, 1, 0, {Dynamic("s1"), Dynamic("gate")});
    x.special("switch", 1, 2, 0, {Dynamic("s2"), Dynamic("goat"), Dynamic("d1"), Dynamic("")});
    x.gameStart();
    ASSERT_NE(lever->switchControl, nullptr);
    EXPECT_EQ(lever->switchControl->uid, std::optional<std::string>("s1"));
    EXPECT_EQ(lever->switchControl->type, std::optional<std::string>("gate"));
    EXPECT_EQ(lever->switchControl->target_uid, std::nullopt);
    EXPECT_EQ(lever->switchControl->key_name, std::nullopt);
    EXPECT_EQ(lever->switchControl->owner.lock(), lever);
    EXPECT_EQ(full->switchControl->target_uid, std::optional<std::string>("d1"));
    EXPECT_EQ(full->switchControl->key_name, std::optional<std::string>(""));
}

TEST(MapSpecial, AtGameStartTheDoorIsClosedAndItsSwitchOpensAndClosesIt) {
    SpecialFixture x;
    auto game = std::make_shared<Game>("MapTest");
    // beginGame finds the game by name and then its start map, so both must be registered first.
    // "T" is the name of the fixture's map, as it appears in the error texts.
    game->startMap = "T";
    ResourceHandler::state().games.push_back(game);
    ResourceHandler::state().maps.push_back(x.f.map);
    auto door = x.objectAt(2, 3, 0);
    auto lever = x.objectAt(2, 1, 0);
    x.special("door", 2, 3, 0, doorParams(0, 1, 0, 0.85, 0.85, "closed"));
    x.special("switch", 2, 1, 0, {Dynamic("s1"), Dynamic("gate"), Dynamic("d1"), Dynamic("")});
    const double closedY = door->gy;

    ASSERT_TRUE(OrvintIsometric::beginGame("MapTest"));
    ASSERT_TRUE(OrvintIsometric::beginGame("MapTest"));  // a second start: still one gate per door
    EXPECT_EQ(x.f.map->gatesWithUID(std::string("d1")).size(), 1u);
    // Fetched after the second start, because a start replaces the door's gate and an earlier
    // pointer would refer to the old one.
    auto gate = door->gateControl;
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->closed);
    ASSERT_NE(lever->switchControl, nullptr);

    // The lever stands two columns away from the door and reaches it through the target uid "d1".
    // The same call opens a closed gate here and closes the opened one below.
    lever->useSwitch();
    for (int step = 1; step <= 85; ++step) door->update();
    EXPECT_DOUBLE_EQ(door->gy, closedY + 32);  // the open position on update 85
    EXPECT_FALSE(gate->opened);
    door->update();
    EXPECT_TRUE(gate->opened);  // opened on update 86

    lever->useSwitch();
    for (int step = 1; step <= 86; ++step) door->update();
    EXPECT_TRUE(gate->closed);
    EXPECT_DOUBLE_EQ(door->gy, closedY);
    EXPECT_TRUE(x.errors().empty());
}

}  // namespace
