// Game objects and their definitions: statistics copied per object and looked up by first name,
// the missing-statistic reports, the meta-actor look-ups of a definition, containers, the place in
// a map, the display row, switches and the object actions' dispatch.
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/PSwitch.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectAction.h"
#include "isometric/world/VObjectData.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Checks VObject and VObjectData one behaviour at a time, mostly on objects made from the
// definition built here. It is new on each call and holds two AC statistics, to show which of one
// name answers, and a hidden Fuel. Problems come out as coded texts in the static IsoErrors lists,
// not as exceptions, so tests that count them call DrawStack::resetErrors() first. Containers are
// checked from both ends, and map placement through the sector's own object list.
std::shared_ptr<VObjectData> lampData() {
    auto d = std::make_shared<VObjectData>("Lamp");
    d->displayName = "Brass lamp";
    d->description = "It burns oil.";
    d->typename_ = "light";
    d->actions = "use,drop";
    d->displayType = "gear";
    d->statistics.push_back(std::make_shared<Statistic>("AC", Dynamic("3")));
    d->statistics.push_back(std::make_shared<Statistic>("AC", Dynamic("5")));
    auto fuel = std::make_shared<Statistic>("Fuel", Dynamic(10));
    fuel->hidden = true;
    d->statistics.push_back(fuel);
    return d;
}

TEST(VObjectStatistics, EachObjectCopiesTheDefinitionsStatisticsInOrder) {
    auto data = lampData();
    VObject a(data), b(data);
    ASSERT_EQ(a.statistics.size(), 3u);
    EXPECT_NE(a.statistics[2], data->statistics[2]);  // a copy, not the definition's
    EXPECT_TRUE(a.statistics[2]->hidden);
    EXPECT_EQ(a.statistics[0]->value.toString(), "3");

    // Both objects share one definition, so a write that reached it would show: a goes to 4 while
    // b and the definition keep 10.
    a.setStatistic("Fuel", Dynamic(4));
    EXPECT_EQ(a.getStatisticValue("Fuel").numberOrZero(), 4);
    EXPECT_EQ(b.getStatisticValue("Fuel").numberOrZero(), 10);
    EXPECT_EQ(data->getStatisticValue("Fuel").numberOrZero(), 10);

    // The first of a name answers and is the one set.
    a.setStatistic("AC", Dynamic(7));
    EXPECT_EQ(a.getStatisticValue("AC").numberOrZero(), 7);
    EXPECT_EQ(a.statistics[1]->value.toString(), "5");
    // Setting a name that the object lacks appends a new, visible statistic to this object alone.
    a.setStatistic("Weight", Dynamic(2));
    ASSERT_EQ(a.statistics.size(), 4u);
    EXPECT_EQ(a.statistics[3]->name, "Weight");
    EXPECT_FALSE(a.statistics[3]->hidden);
    EXPECT_TRUE(a.hasStatistic("Weight"));
    EXPECT_FALSE(b.hasStatistic("Weight"));
    EXPECT_EQ(a.getStatistic("ac"), nullptr);  // exact names

    // A statistic made without a value holds null, and the copy has to keep that null.
    auto copy = Statistic("x").copy();
    EXPECT_TRUE(copy->value.isNull());
}

TEST(VObjectStatistics, AMissingStatisticIsReportedAndGivesNull) {
    DrawStack::resetErrors();
    VObject lamp(lampData());
    EXPECT_TRUE(lamp.getStatisticValue("Weight").isNull());
    EXPECT_TRUE(lampData()->getStatisticValue("Weight").isNull());
    EXPECT_TRUE(VObject().getStatisticValue("Weight").isNull());  // no definition: no crash
    const auto& e = IsoErrors::state().errorStrings;
    // Three look-ups give exactly three reports: a failed look-up on an object does not go on to
    // report for its definition as well.
    ASSERT_EQ(e.size(), 3u);
    // OB82 comes from an object and OB02 from a definition. An object without a definition reports
    // an empty name.
    EXPECT_EQ(e[0], "OB82: getStatisticValue: Object \"Lamp\" has no statistic: Weight");
    EXPECT_EQ(e[1], "OB02: getStatisticValue: Object type \"Lamp\" has no statistic: Weight");
    EXPECT_EQ(e[2], "OB82: getStatisticValue: Object \"\" has no statistic: Weight");
}

TEST(VObjectData, MetaActorsAreLookedUpAndAMissingOneLeavesBothNull) {
    auto crate = std::make_shared<MetaActor>("crate");
    auto icon = std::make_shared<MetaActor>("crate-icon");
    ResourceHandler::state().metaActors = {crate, icon};
    struct Case {
        const char* object;
        const char* icon;
        bool found;
        const char* error;
    };
    // The object's meta actor is looked up first, and a failure there ends the matter: "nope" with
    // "nope2" gives OB00 alone. One missing name leaves both pointers null, even when the other
    // exists. Empty names are not looked up and report nothing.
    const Case cases[] = {
        {"crate", "crate-icon", true, nullptr},
        {"", "", false, nullptr},
        {"nope", "crate-icon", false, "OB00: Object \"Box\" has invalid object meta actor definition: nope"},
        {"nope", "nope2", false, "OB00: Object \"Box\" has invalid object meta actor definition: nope"},
        {"crate", "nope2", false, "OB01: Object \"Box\" has invalid icon meta actor definition: nope2"},
    };
    for (const auto& c : cases) {
        DrawStack::resetErrors();
        VObjectData d("Box", c.object, c.icon);
        EXPECT_EQ(d.name, "Box");
        EXPECT_EQ(d.object, c.found ? crate : nullptr) << c.object << "/" << c.icon;
        EXPECT_EQ(d.icon, c.found ? icon : nullptr) << c.object << "/" << c.icon;
        const auto& e = IsoErrors::state().errorStrings;
        if (c.error) {
            ASSERT_EQ(e.size(), 1u) << c.error;
            EXPECT_EQ(e[0], c.error);
        } else {
            EXPECT_TRUE(e.empty());
        }
    }
    // Flags and texts through their setters and by name.
    auto d = std::make_shared<VObjectData>("Box");
    d->setSaveFlag(true);
    d->setType("weapon");
    d->setSubType("strike");
    EXPECT_TRUE(d->canSave);
    EXPECT_FALSE(d->stacks);
    EXPECT_EQ(d->typename_, "weapon");
    // typename is a C++ keyword, so the member carries an underscore, while look-ups by name use
    // the plain word.
    EXPECT_EQ(platform::core::getMember(Dynamic(d), "typename").toString(), "weapon");
}

TEST(VObjectContainers, PuttingInRecordsTheContainerAndEmptinessIgnoresUtilities) {
    auto chest = std::make_shared<VObject>(lampData());
    auto utilityData = std::make_shared<VObjectData>("Key ring");
    utilityData->typename_ = "utility";
    auto ring = std::make_shared<VObject>(utilityData);
    EXPECT_TRUE(chest->isEmpty());
    ring->putInObject(chest);
    ASSERT_EQ(chest->contents.size(), 1u);
    // The link back is weak while contents holds shared pointers, so a container and its contents
    // do not keep each other alive.
    EXPECT_EQ(ring->contained_in.lock(), chest);
    // One object lies inside, yet the chest counts as empty, because type "utility" is passed
    // over. Code that needs the real count has to use contents.
    EXPECT_TRUE(chest->isEmpty());
    // No other pointer to this lamp is kept; the chest's list alone keeps it alive.
    std::make_shared<VObject>(lampData())->putInObject(chest);
    EXPECT_FALSE(chest->isEmpty());
    // Into itself or into nothing: refused.
    chest->putInObject(chest);
    chest->putInObject(nullptr);
    EXPECT_EQ(chest->contents.size(), 2u);
    // A chest that held itself would own itself and never be freed, and walking up its containers
    // would never end.
    EXPECT_EQ(chest->contained_in.lock(), nullptr);
}

TEST(VObjectPlace, PutInMapRCLPlacesByTheMapsCellSizeAndJoinsTheSector) {
    auto map = std::make_shared<MapNode>("A");
    map->width = 4;
    map->height = 3;
    map->depth = 2;
    map->tileSize = 32;
    map->tileDepth = 16;
    map->initialize();
    auto sector = std::make_shared<Sector>(2);
    map->addSector(sector);
    // Only this cell is given to sector 2, by its number; the test relies on the cell at 0, 0, 0
    // having none.
    map->setSectorAt(1, 3, 1, 2);
    auto lamp = std::make_shared<VObject>(lampData());
    // The order is row, column, level. Column 3 gives gx = 3 * 32 = 96, row 1 gives gy = 32, and
    // level 1 gives gz = 1 * 16 = 16 from the tile depth.
    lamp->putInMapRCL(map, 1, 3, 1);
    EXPECT_EQ(lamp->gx, 96);
    EXPECT_EQ(lamp->gy, 32);
    EXPECT_EQ(lamp->gz, 16);
    ASSERT_EQ(sector->objects.size(), 1u);
    EXPECT_EQ(sector->objects[0], lamp);

    // Outside every sector, off the map or without a map: placed nowhere, no crash.
    auto stray = std::make_shared<VObject>(lampData());
    stray->putInMapRCL(map, 0, 0, 0);
    // NaN belongs to no cell, and converting it to an integer is undefined in C++, so it has to be
    // turned away before an index is made from it.
    stray->gx = std::nan("");
    stray->putInMap(map);
    stray->putInMap(nullptr);
    EXPECT_EQ(sector->objects.size(), 1u);
}

TEST(VObjectDisplay, TheRowHasThirteenColumnsAndNoDefinitionHasNone) {
    auto data = lampData();
    data->icon = std::make_shared<MetaActor>("lamp-icon");
    auto lamp = std::make_shared<VObject>(data);
    lamp->equipped = true;
    auto row = lamp->objectAsList();
    // Readers of the row go by position, so a column added or moved shifts the meaning of those
    // after it.
    ASSERT_EQ(row.size(), 13u);
    EXPECT_EQ(row[0].toString(), "Lamp");
    EXPECT_EQ(row[1].toString(), "lamp-icon");
    EXPECT_EQ(row[2].toString(), "");  // no template on the icon
    EXPECT_EQ(row[3].numberOrZero(), 1);
    EXPECT_EQ(row[4].toString(), "It burns oil.");
    EXPECT_EQ(row[5].toString(), "use,drop");
    EXPECT_EQ(row[6].toString(), "light");
    EXPECT_TRUE(row[7].getBool());
    // Column 8 nests one entry for each statistic, as name, value and hidden flag. Hidden ones are
    // listed too, with the flag set, instead of being left out.
    ASSERT_EQ(row[8].size(), 3u);
    EXPECT_EQ(row[8][2][0].toString(), "Fuel");
    EXPECT_EQ(row[8][2][1].numberOrZero(), 10);
    EXPECT_TRUE(row[8][2][2].getBool());
    EXPECT_EQ(row[9].toString(), "Brass lamp");
    // The row carries the object itself, not a copy, so whoever gets the row can act on that same
    // object.
    EXPECT_EQ(row[10].getObjectAs<VObject>(), lamp);
    EXPECT_FALSE(row[11].getBool());
    EXPECT_EQ(row[12].toString(), "gear");

    // Without a definition the result is null, not an empty list.
    EXPECT_TRUE(std::make_shared<VObject>()->objectAsList().isNull());
    EXPECT_EQ(VObject().displayName(), "");
}

TEST(VObjectSwitch, AnUnknownSwitchTypeIsReported) {
    DrawStack::resetErrors();
    auto lever = std::make_shared<VObject>(lampData());
    lever->useSwitch();  // no switch: nothing
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
    lever->switchControl = std::make_shared<PSwitch>();
    // The type text selects what the switch does. No handler answers to "lever", so the report
    // quotes it.
    lever->switchControl->type = "lever";
    lever->useSwitch();
    ASSERT_EQ(IsoErrors::state().errorStrings.size(), 1u);
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "OB87: Could not useSwitch( ) (lever) not a valid switchType.");
}

TEST(VObjectAction, UnknownActionsFailAndNullObjectsDoNothing) {
    DrawStack::resetErrors();
    auto lamp = std::make_shared<VObject>(lampData());
    EXPECT_EQ(VObjectAction::objectAction(lamp, "fly"), "FAIL");
    ASSERT_EQ(IsoErrors::state().errorStrings.size(), 1u);
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "OA00: Undefined object action handler fly");
    // A null object fails without a report, whatever the action; the count checked at the end
    // depends on that.
    EXPECT_EQ(VObjectAction::objectAction(nullptr, "drink"), "FAIL");
    EXPECT_EQ(VObjectAction::objectAction(lamp, "drink"), "FAIL") << "no player data to drink";
    // A light goes on as any other object that is neither armour, shield nor weapon.
    EXPECT_EQ(VObjectAction::objectAction(lamp, "equip"), "OK");
    EXPECT_TRUE(lamp->equipped);

    const auto* info = platform::core::ClassRegistry::find("VObjectAction");
    // Called by name, the arguments can be of any kind: a number in place of the object and null
    // in place of the action.
    DynamicArray args{Dynamic(7), Dynamic()};
    EXPECT_EQ(info->callStatic("objectAction", args).toString(), "FAIL");
    // Still one report, the one for "fly": an argument that is no object fails before the action's
    // name is looked up.
    EXPECT_EQ(IsoErrors::state().errorStrings.size(), 1u);
}

}  // namespace
