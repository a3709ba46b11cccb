// VActor's creation, re-homing and per-step update: undo of bad moves, sector crossings, the
// lantern, sub-floor choice, layer errors, gravity, the corridor nudge and the contact scan.
#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/DrawStackWrapper.h"
#include "isometric/character/Player.h"
#include "isometric/actor/VActor.h"
#include "isometric/light/VLight.h"
#include "isometric/world/VObject.h"
#include "../map/IsoMapFixture.h"

#include <gtest/gtest.h>

using isotest::IsoMapFixture;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

TEST(VActorCreation, MakeVActorTakesThePositionFromTheEngineActor) {
    IsoMapFixture f(10, 4, 3);  // map grid width 320, as the strips
    auto owner = std::make_shared<com::quorbel::models::Actor>();
    // 700 is two strips of 320 plus 60. The strips give the level, so gz is 2 * TD, and the 60
    // plus a quarter of a 32-wide tile gives gx = 68. For y, 40 plus 8 gives 48.
    owner->setX(700, false, true);
    owner->setY(40, false, true);
    auto t = IsoMapFixture::type();
    t->originX = 0.25;
    t->originY = 0.5;  // tile depths: 8
    // The numbers passed here choose the cell to look up, and with it the sector; they do not end
    // up as the position, which comes from the owner.
    auto va = VActor::makeVActor(owner, 10, 10, 0, t);
    ASSERT_TRUE(va);
    EXPECT_EQ(va->gx, 68);
    EXPECT_EQ(va->gy, 48);
    EXPECT_EQ(va->gz, 2 * IsoMapFixture::TD);
    EXPECT_EQ(owner->orvintData, va);
    EXPECT_EQ(va->bounding_cyl->base->x, 68);
    EXPECT_EQ(va->bounding_cyl->base->radius, 8);
    EXPECT_EQ(f.sector(0)->population.back(), va);
    owner->orvintData = nullptr;
}

TEST(VActorCreation, NoMapOrNoCellIsReportedAndGivesNull) {
    DrawStack::resetErrors();
    auto owner = std::make_shared<com::quorbel::models::Actor>();
    EXPECT_EQ(VActor::makeVActor(owner, 0, 0, 0, IsoMapFixture::type()), nullptr);
    // The fixture is made after the first call on purpose: until then there is no map, which is
    // the VA00 case.
    IsoMapFixture f;
    // The report names the cell as row, column, level: 1000 / 32 = 31, 40 / 32 = 1 and 20 / 16 =
    // 1, all rounded down.
    EXPECT_EQ(VActor::makeVActor(owner, 40, 1000, 20, IsoMapFixture::type()), nullptr);
    EXPECT_EQ(VActor::makeVActor(nullptr, 40, 40, 0, IsoMapFixture::type()), nullptr);
    const auto& texts = IsoErrors::state().errorStrings;
    // Three calls returned null but two texts were recorded: a null owner is refused without a
    // report.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "VA00: null map");
    EXPECT_EQ(texts[1], "VA01: null node 31,1,1@T");
}

TEST(VActorCreation, HandlerNamesInstallTheirHandlersAndUnknownNamesAreReported) {
    IsoMapFixture f;
    auto both = IsoMapFixture::type();
    both->onXYCollision = "spikeskill";
    both->onZCollision = "spikeskill";
    auto a = f.spawn(40, 40, 0, both);
    EXPECT_TRUE(a->xyCollisionHandler.isFunction());
    EXPECT_TRUE(a->zCollisionHandler.isFunction());
    auto npc = IsoMapFixture::type();
    // This name fills the separate NPC slot and leaves the ordinary contact slot null.
    npc->onXYCollision = "npcprojectiledamage";
    auto b = f.spawn(100, 40, 0, npc);
    EXPECT_TRUE(b->xyCollisionHandlerNPC.isFunction());
    EXPECT_TRUE(b->xyCollisionHandler.isNull());
    DrawStack::resetErrors();
    auto bad = IsoMapFixture::type();
    bad->onXYCollision = "boom";
    // Names are matched with their case, so the capital S makes this one unknown. An unknown name
    // costs the actor that handler but not its creation.
    bad->onZCollision = "Spikeskill";
    auto c = f.spawn(160, 40, 0, bad);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->xyCollisionHandler.isNull());
    const auto& texts = IsoErrors::state().errorStrings;
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "VA14: No onXYCollision \"boom\" defined.");
    EXPECT_EQ(texts[1], "VA15: No onZCollision \"Spikeskill\" defined.");
}

TEST(VActorCreation, TheReleaseListenerTakesTheActorOutWhenItsOwnerIsRecycled) {
    IsoMapFixture f;
    auto va = f.spawn(40, 40, 0);
    // The actor's link to its owner is weak, so this shared pointer is taken first to allow a look
    // at the owner after `killMe`.
    auto owner = va->owner.lock();
    ASSERT_EQ(va->dsWrapper->on_layer.lock(), f.drawStack(0)->layers[0]);
    va->killMe();
    EXPECT_EQ(owner->orvintData, nullptr);
    EXPECT_TRUE(f.sector(0)->population.empty());
    EXPECT_EQ(va->physics, nullptr);
    EXPECT_EQ(va->dsWrapper->on_layer.lock(), nullptr);
}

TEST(VActorCreation, SettersAndLights) {
    IsoMapFixture f;
    auto va = f.spawn(40, 40, 0);
    va->position_updated = false;
    // A change of 0.01 is too small to raise the flag, while going on to 0.02 raises it.
    va->set_gz(0.01);
    EXPECT_FALSE(va->position_updated);
    va->set_gz(0.02);
    EXPECT_TRUE(va->position_updated);
    va->makeLight(100, 10, 2, 0.5);
    auto first = va->light;
    // An actor that already has a light keeps it: the second call neither replaces it nor changes
    // its values, so the radius stays 100.
    va->makeLight(1, 1, 1, 1);
    EXPECT_EQ(va->light, first);
    EXPECT_EQ(first->radius, 100);
    EXPECT_EQ(first->z, 0.02 + 2 * IsoMapFixture::TD);
    va->removeLight();
    // Updating must tolerate an actor whose light has been removed.
    va->updateLight();
    EXPECT_EQ(va->light, nullptr);
    EXPECT_EQ(va->getCharData(), nullptr);
}

TEST(VActorPlacement, AMoveIntoAWallCellIsUndoneWithItsCircle) {
    IsoMapFixture f;
    // Cells are addressed by row, column, level. This one covers x from 64 to 96 and y from 32 to
    // 64, so x = 70 is inside it and the start at 48 is in the open cell beside it.
    f.cell(1, 2, 0)->nodeType = VGraphNode::NODE_TYPE_WALL;
    auto va = f.spawn(48, 48, 0);
    va->set_gx(70);
    // `set_gx` takes the new value at once and `positionUpdate` accepts or undoes it. The
    // collision circle has to go back too, or later contact checks would use a place the actor is
    // not in.
    va->positionUpdate();
    EXPECT_EQ(va->gx, 48);
    EXPECT_EQ(va->bounding_cyl->base->x, 48);
    va->set_gy(-5);  // off the map
    va->positionUpdate();
    EXPECT_EQ(va->gy, 48);
    EXPECT_EQ(va->bounding_cyl->base->y, 48);
}

// Made and moved into a wall before its first re-homing (a player arriving against a wall's
// face): the move is undone back to where it was made, not to the map's corner (0, 0) inside
// the wall, from which it could never move again.
TEST(VActorPlacement, AFirstMoveIntoAWallReturnsToWhereTheActorWasMade) {
    IsoMapFixture f;
    f.cell(1, 2, 0)->nodeType = VGraphNode::NODE_TYPE_WALL;
    auto owner = std::make_shared<com::quorbel::models::Actor>();
    owner->setX(48, false, true);
    owner->setY(40, false, true);
    auto va = VActor::makeVActor(owner, 48, 40, 0, IsoMapFixture::type());
    ASSERT_TRUE(va);
    va->set_gx(70);
    va->positionUpdate();
    EXPECT_EQ(va->gx, 48);
    EXPECT_EQ(va->gy, 40);
    owner->orvintData = nullptr;
}

TEST(VActorPlacement, CrossingASectorMovesTheActorBetweenListsAndLayers) {
    // The second sector begins at column 3, which is x = 96, so the move from 80 to 100 crosses
    // the border.
    IsoMapFixture f(6, 6, 2, {3});
    auto va = f.spawn(80, 48, 0);
    ASSERT_EQ(va->sector, f.sector(0));
    // Fetched before the move, because afterwards the wrapper refers to a layer of the other
    // sector's draw stack.
    auto oldLayer = f.drawStack(0)->layers[0];
    ASSERT_EQ(oldLayer->population.size(), 1u);
    va->set_gx(100);
    va->positionUpdate();
    EXPECT_EQ(va->sector, f.sector(1));
    EXPECT_TRUE(f.sector(0)->population.empty());
    EXPECT_EQ(f.sector(1)->population.size(), 1u);
    EXPECT_TRUE(oldLayer->population.empty());
    EXPECT_EQ(va->dsWrapper->on_layer.lock(), f.drawStack(1)->layers[0]);
    // The crossing has to change the sector, the sub-floor and the drawing layer together. An
    // entry left in an old list would keep the actor in two places.
    EXPECT_EQ(va->subsector, f.sector(1)->subsectors[0]);
    EXPECT_TRUE(f.sector(0)->subsectors[0]->population.empty());
    EXPECT_EQ(va->layerIndex, 0);
}

TEST(VActorPlacement, OnlyThePlayersSectorChangePutsTheLanternOut) {
    IsoMapFixture f(6, 6, 2, {3});
    f.sector(1)->baseAmbient = 0;  // dark, no lights
    auto pt = IsoMapFixture::type();
    pt->player = true;
    auto player = f.spawn(80, 48, 0, pt);
    Player::state().vactor = player;
    player->makeLight(100, 10, 1, 0.1);
    auto npc = f.spawn(80, 112, 0);
    npc->makeLight(50, 5, 1, 0.1);
    npc->set_gx(100);
    // The other actor makes the same crossing first, carrying its own light, to show that its
    // sector change leaves the player's light alone.
    npc->positionUpdate();
    EXPECT_EQ(npc->sector, f.sector(1));
    EXPECT_NE(player->light, nullptr);
    player->set_gx(100);
    player->positionUpdate();
    EXPECT_EQ(player->sector, f.sector(1));
    EXPECT_EQ(player->light, nullptr);
}

TEST(VActorPlacement, TheHighestOverlappingFloorWinsWhateverItsPlaceInTheList) {
    for (bool highFirst : {false, true}) {
        IsoMapFixture f;
        auto s = f.sector(0);
        auto low = f.addSubFloor(s, 32, 32, 96, 96, 3, 0);
        auto high = f.addSubFloor(s, 32, 32, 96, 96, 5, 1);
        // Entry 0 is the floor the sector already had, so the two added floors are entries 1 and
        // 2. Swapping them tries both list orders; the floor at 5 must beat the one at 3 either
        // way.
        if (highFirst) std::swap(s->subFloors[1], s->subFloors[2]);
        auto va = f.spawn(64, 64, 0);
        EXPECT_EQ(va->subsector, high) << highFirst;
        EXPECT_EQ(va->dsWrapper->on_layer.lock(), f.drawStack(0)->layers[1]);
        (void)low;
    }
}

TEST(VActorPlacement, ALayerIndexOutOfRangeIsReportedAndTheWrapperKeepsItsLayer) {
    IsoMapFixture f;
    auto s = f.sector(0);
    auto va = f.spawn(40, 40, 0);
    // The wrapper refers to its layer weakly. This shared pointer keeps the layer alive once the
    // stack's list is cleared below, so that `on_layer` can still be locked and compared.
    auto layer = va->dsWrapper->on_layer.lock();
    ASSERT_TRUE(layer);
    auto lacking = f.addSubFloor(s, 64, 0, 192, 192, 4, 7);  // a layer the draw stack lacks
    DrawStack::resetErrors();
    // The added floor starts at x = 64, so going from 40 to 100 steps onto it and makes the actor
    // look for layer 7.
    va->set_gx(100);
    va->positionUpdate();
    ASSERT_EQ(IsoErrors::state().errorCodes.size(), 1u);
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "VA09: layerIndex out of range 7 [0,2] in T.1/1 VA:Unknown Actor 0");
    EXPECT_EQ(va->dsWrapper->on_layer.lock(), layer);

    // A draw stack left without layers (its count was refused) has no layer for any floor: each
    // move onto a floor reports, and the actor stays drawn where it was.
    f.drawStack(0)->layers.clear();
    // The two indices try both bounds. With no layers, the count minus one is -1, so a check
    // against the upper end alone would let -1 through.
    for (int index : {-1, 7}) {
        lacking->layerIndex = index;
        DrawStack::resetErrors();
        va->set_gx(40);  // off the floor and back onto it
        va->positionUpdate();
        va->set_gx(100);
        va->positionUpdate();
        const auto& codes = IsoErrors::state().errorCodes;
        EXPECT_FALSE(codes.empty()) << index;
        // The number of reports is left open, since the moves off and onto the floor may both
        // report; what matters is that no other code appears.
        for (const auto& c : codes) EXPECT_EQ(c, "VA09") << index;
        EXPECT_EQ(va->dsWrapper->on_layer.lock(), layer) << index;
    }
}

TEST(VActorUpdate, GravityHangsThenPullsDownToTheTerminalVelocity) {
    // Ninety levels of 16 make 1440 units of height, so an actor at 1400 has room to fall through
    // all the steps below without landing.
    IsoMapFixture f(6, 6, 90);
    auto va = f.spawn(80, 80, 1400);
    va->hang = 3;
    va->vz = -1;
    // While `hang` lasts, a falling actor keeps its speed and uses up one count per update.
    // Afterwards each update takes 0.96 off vz, hence -1.96 after the fourth.
    for (int i = 0; i < 3; ++i) {
        va->update();
        EXPECT_EQ(va->vz, -1) << i;
    }
    EXPECT_EQ(va->hang, 0);
    va->update();
    EXPECT_DOUBLE_EQ(va->vz, -1.96);
    // From -1.96 it takes 132 updates of 0.96 to pass -128, so 140 are enough to show that the
    // speed stops there.
    for (int i = 0; i < 140; ++i) va->update();
    EXPECT_EQ(va->vz, -128);
    // Rising, the hang is not used.
    auto up = f.spawn(40, 40, 0);
    up->hang = 3;
    up->vz = 5;
    up->update();
    EXPECT_EQ(up->hang, 3);
    EXPECT_DOUBLE_EQ(up->vz, 5 - 0.96);
}

TEST(VActorUpdate, AFrozenActorKeepsStillButItsFlagsRollOver) {
    IsoMapFixture f;
    auto va = f.spawn(40, 40, 8);
    va->freeze = true;
    va->vx = 50;
    // The temporary flag collects contact during a step. `update` moves it into `player_collide`
    // and clears it, and this must go on while frozen, or a contact would look as if it never
    // ended.
    va->player_collide_temp = true;
    va->position_updated = true;
    va->update();
    EXPECT_EQ(va->gx, 40);
    EXPECT_TRUE(va->position_updated);
    EXPECT_TRUE(va->player_collide);
    EXPECT_FALSE(va->player_collide_temp);
    DrawStack::resetErrors();
    va->freeze = false;
    va->physics = nullptr;
    va->update();
    ASSERT_EQ(IsoErrors::state().errorStrings.size(), 1u);
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "VA04: VActor no physics");
}

TEST(VActorUpdate, TheCorridorNudgeIsAtMostAnEighthOfAPixelOverHalfATile) {
    IsoMapFixture f;
    auto pt = IsoMapFixture::type();
    pt->player = true;
    struct Case {
        int direction;
        double vx, vy, expectX, expectY;
    };
    // The actor stands 8 from the line, far more than the cap, so the nudge is 1/8 divided by half
    // a tile: 0.125 / 16 = 1/128. A speed of 10 moves it by 1 in one update.
    const Case cases[] = {
        {1, 0, 10, 40 - 1.0 / 128, 41},  // along y: drifts in x towards the line at 32
        {3, 10, 0, 41, 40 - 1.0 / 128},  // along x: drifts in y
        {2, 10, 0, 41, 40},              // other directions: no nudge
    };
    for (const auto& c : cases) {
        auto va = f.spawn(40, 40, 0, pt);
        va->gravity = false;
        va->direction = c.direction;
        va->vx = c.vx;
        va->vy = c.vy;
        va->update();
        EXPECT_DOUBLE_EQ(va->gx, c.expectX) << c.direction;
        EXPECT_DOUBLE_EQ(va->gy, c.expectY) << c.direction;
        va->owner.lock()->orvintData = nullptr;
        // The next case spawns on the same spot, so the earlier actor is taken out of the sector's
        // list first.
        f.sector(0)->population.clear();
    }
}

TEST(VActorUpdate, ATouchedActorsHandlerRunsOncePerContact) {
    IsoMapFixture f;
    auto pt = IsoMapFixture::type();
    pt->player = true;
    auto player = f.spawn(40, 40, 0, pt);
    Player::state().vactor = player;
    player->gravity = false;
    // With centres 6 apart and radii of 8 the two overlap from the start, and nobody has to move
    // for the contact to be found.
    auto trap = f.spawn(46, 40, 0);
    int calls = 0;
    trap->xyCollisionHandler = Dynamic::function([&calls](DynamicArray&) {
        ++calls;
        return Dynamic();
    });
    for (int i = 0; i < 3; ++i) {
        // The trap goes first so that its flag from the previous step rolls over before the player
        // scans. In the first pass that flag is clear and the handler runs; in the next two it is
        // set and the handler is skipped.
        trap->update();
        player->update();
    }
    EXPECT_EQ(calls, 1);
    player->set_gx(100);  // out of contact for a step
    trap->update();
    player->update();
    // This second trap update is needed: the one before still rolled over the contact from the
    // loop. Now `player_collide` is clear, and the return to 40 counts as a new contact.
    trap->update();
    player->set_gx(40);
    player->update();
    EXPECT_EQ(calls, 2);
}

TEST(VActorUpdate, AGameObjectWithinReachBecomesTheNearObject) {
    IsoMapFixture f;
    auto pt = IsoMapFixture::type(0.1);
    pt->player = true;
    auto player = f.spawn(40, 40, 0, pt);
    player->gravity = false;
    auto ot = IsoMapFixture::type(0.1);
    ot->vobject = true;
    // Radii 3.2: contact needs closer than 3.84, reach is 0.063 * 32 beyond 3.84.
    auto obj = f.spawn(45, 40, 0, ot);
    auto object = std::make_shared<VObject>();
    obj->vobject = object;
    // The distance of 5 lies between the contact limit of 3.84 and the reach of 3.84 + 2.016 =
    // 5.856, so the object is noted as near without being touched.
    player->update();
    EXPECT_EQ(Player::state().nearObject_temp, object);
    EXPECT_FALSE(obj->player_collide_temp);
}

}  // namespace

TEST(VActorPlacement, ASubFloorOnNoLayerIsOutOfRangeAlsoForASectorStackWithoutLayers) {
    IsoMapFixture f;
    auto s = f.sector(0);
    s->renderer->sectorDepth = -1;  // a stack of no layers
    SectorDrawStack::make(nullptr, s);
    // For an empty stack -1 equals the layer count minus one, so it must be refused for being
    // below 0. The report then prints the range as [0,0].
    s->subsectors[0]->layerIndex = -1;
    DrawStack::resetErrors();
    auto va = f.spawn(40, 40, 0);
    // The actor is still created; it is merely on no layer.
    ASSERT_NE(va, nullptr);
    ASSERT_EQ(IsoErrors::state().errorCodes.size(), 1u);
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "VA09: layerIndex out of range -1 [0,0] in T.1/1 VA:Unknown Actor 0");
    EXPECT_EQ(va->dsWrapper->on_layer.lock(), nullptr);
}
