// The sector draw stack: its frame update as the walls meet it (nothing unless the camera shows
// its sector, the lights flag recasting and the actor shadows in the same frame, a carried light
// asking again only when it moved or changed, redraws of the walls that are not current); its own
// operations, one table row per case (layers made from the sector depth, the pushes, pulls and their reports, the stable wall
// sort and the image order it leaves, showing and hiding); the pixels of two overlapping wall
// images and an actor on a layer, before and after an update; and a steady update allocating
// nothing.
#include "DrawStackFixture.h"
#include "../actor/IsoActorFixture.h"
#include "../light/IsoWallFixture.h"

#include "isometric/render/LayerDrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/actor/VActor.h"
#include "isometric/render/VCamera.h"

#include "../../support/AllocCounter.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using isotest::WallWorld;

// A visible floor wall of light model 17 with one face, its sources composed, under a light.
struct Frame : ::testing::Test {
    // The order matters here. The floor gets its vertices before it is collected as a visible
    // wall, and its faces are built from that list. The sector depth is set before the stack is
    // made, because the stack creates its layers at that moment: depth 1 gives two layers.
    Frame() {
        auto tp = WallWorld::tilePlane(17, {WallWorld::bitmap(32, 32, 0xFF808080u), WallWorld::bitmap(32, 32, 0xFFFFFFFFu)});
        floor = w.wall({w.plane(w.cell(0, 0, 0), {{{32, 32, 0}, {64, 32, 0}, {64, 64, 0}, {32, 64, 0}}}, tp)}, {0, 0, 1});
        floor->nodeType = VGraphNode::NODE_TYPE_FLOOR;
        floor->setVertices();
        w.sector->renderer->makeVisibleWalls();
        w.sector->renderer->constructWallFaces();
        // The light hangs over the middle of the floor, which spans 32 to 64 on both axes, so a
        // recast is bound to list it on this wall.
        auto l = std::make_shared<VLight>(48, 48, 40);
        w.sector->myLights.push_back(l);
        w.sector->renderer->sectorDepth = 1;
        stack = SectorDrawStack::make(nullptr, w.sector);
        VCamera::state().currentSector = w.sector;
    }
    // A destructor's body runs before the members are destroyed, so the actors are let go while
    // the sector that lists them still exists.
    ~Frame() override { w.sector->population.clear(); }
    WallWorld w;
    std::shared_ptr<Wall> floor;
    std::shared_ptr<SectorDrawStack> stack;
};

TEST_F(Frame, NothingHappensUnlessTheCameraShowsTheSector) {
    VCamera::state().currentSector = nullptr;
    stack->updateLightsFlag();
    stack->castActorShadowsFlag();
    // The flags are raised and the update is then skipped as a whole. They must stay up, so that
    // the work is still pending when the camera comes to the sector.
    stack->update();
    EXPECT_TRUE(stack->lights_need_updating);
    EXPECT_TRUE(stack->actor_shadows_need_casting);
    EXPECT_FALSE(floor->isCurrent);
    EXPECT_EQ(floor->wallFaces->front()->image_light, nullptr);
}

TEST_F(Frame, LightsFlagRecastsCastsTheActorShadowsAndRedraws) {
    stack->updateLightsFlag();
    stack->update();
    // One update does the whole chain: it recasts the lights, casts the actor shadows on the
    // result and redraws the walls, clearing both flags on the way.
    EXPECT_FALSE(stack->lights_need_updating);
    EXPECT_FALSE(stack->actor_shadows_need_casting);
    EXPECT_EQ(floor->illuminatedBy.size(), 1u);
    EXPECT_TRUE(floor->actor_shadows);  // the pass ran in the same frame
    EXPECT_TRUE(floor->isCurrent);
    ASSERT_NE(floor->wallFaces->front()->image_light, nullptr);

    // Current walls cost nothing: the lit image stays as it is.
    auto img = floor->wallFaces->front()->image_light;
    // A redraw could write into the same bitmap object, which comparing pointers would miss. The
    // version number shows whether its pixels were touched.
    const auto version = img->getVersion();
    floor->isCurrent = true;
    floor->nodeType = VGraphNode::NODE_TYPE_WALL;
    floor->actor_shadows = false;
    stack->update();
    EXPECT_EQ(img->getVersion(), version);
}

// Cast where its actor stands in the frame it first appears; it asks again only once it moves
// (the table below).
TEST_F(Frame, ACarriedLightIsCastInTheFrameItAppears) {
    auto actor = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
    // The carried light is made without a position of its own, so the 40 expected below can only
    // have been copied from the actor. No flag is raised here either; the update has to notice the
    // light by itself. The floor then lists two lights, the sector's and this one.
    actor->gx = 40, actor->gy = 40, actor->gz = 20;
    actor->sector = w.sector;
    actor->light = std::make_shared<VLight>();
    w.sector->population.push_back(actor);
    stack->update();
    EXPECT_EQ(floor->illuminatedBy.size(), 2u);
    EXPECT_EQ(floor->illuminatedBy.back()->x, 40);
    EXPECT_FALSE(stack->lights_need_updating);
}

TEST_F(Frame, ShownWhileTheCameraIsThere) {
    // The fixture's sector depth of 1 makes two layers, and showing or hiding the stack has to
    // reach both of them.
    ASSERT_EQ(stack->layers.size(), 2u);
    stack->hideMe();
    for (const auto& l : stack->layers) EXPECT_FALSE(l->getVisible());
    stack->showMe();
    for (const auto& l : stack->layers) EXPECT_TRUE(l->getVisible());
}

}  // namespace

// ---- the stack's own operations, one row per case ----

namespace table {

using isotest::ActorPtr;
using isotest::DrawStackWorld;

struct Case {
    const char* name;
    // The stack makes one layer more than this number, so 0 still gives a layer and -1 gives none.
    int sectorDepth;
    std::function<void(DrawStackWorld&)> check;
    // These are compared with the whole error list, so an empty list demands that the row reports
    // nothing, not even while its stack is being made.
    std::vector<std::string> reports;
};

// The ranks of the stack's wall entries, in list order.
std::vector<int> ranks(const SectorDrawStack& s) {
    std::vector<int> out;
    // An entry refers to its face weakly and the rank is read from that face's wall, so this
    // helper suits only lists in which each entry has a living face.
    for (const auto& e : s.wallWrappers) out.push_back(DrawStackWorld::wallOf(e->wall.lock())->drawStackPosition);
    return out;
}

// A wall entry of a new face of that rank on that layer, pushed.
std::shared_ptr<WallFace> pushed(DrawStackWorld& w, int rank, int layer = 0) {
    auto f = w.face(rank, layer);
    // The entry is listed even when the layer does not exist; the returned face lets a row look at
    // its image's parent afterwards.
    w.stack->pushWallWrapper(DrawStackWorld::wallEntry(f));
    return f;
}

const Case CASES[] = {
    {"sector depth 0 gives one layer", 0,
     [](DrawStackWorld& w) {
         EXPECT_EQ(w.stack->numLayers, 1);
         ASSERT_EQ(w.stack->layers.size(), 1u);
         EXPECT_EQ(w.layer(0)->owner.lock(), w.stack);
     },
     {}},
    {"sector depth 4 gives five layers numbered 0 to 4", 4,
     [](DrawStackWorld& w) {
         EXPECT_EQ(w.stack->numLayers, 5);
         ASSERT_EQ(w.stack->layers.size(), 5u);
         for (int i = 0; i < 5; ++i) EXPECT_EQ(w.layer(i)->position, i);
     },
     {}},
    {"sector depth -1 gives no layer and no report; a wall entry of layer 0 then reports ES00 0/0", -1,
     [](DrawStackWorld& w) {
         // Depth -1 gives exactly 0 layers, which is accepted silently, while anything below that
         // is reported. The numbers in ES00 are the layer asked for and the layer count.
         EXPECT_EQ(w.stack->numLayers, 0);
         EXPECT_TRUE(w.stack->layers.empty());
         EXPECT_TRUE(isotest::errorCodes().empty());
         auto f = pushed(w, 0, 0);
         EXPECT_EQ(w.stack->wallWrappers.size(), 1u);  // listed, on no layer
         EXPECT_EQ(w.stack->stack.size(), 1u);
         EXPECT_EQ(f->instance->getParent(), nullptr);
     },
     {"ES00: Cannot SectorDrawStack.pushWallWrapper( ) invalid layer 0/0."}},
    {"sector depth -3 reports ES01 naming map and sector; numLayers -2, no layers", -3,
     [](DrawStackWorld& w) {
         // The refused count is kept as computed, -3 + 1 = -2. The four calls below must cope with
         // an empty layer list, and the single expected report shows that they add none of their
         // own.
         EXPECT_EQ(w.stack->numLayers, -2);
         EXPECT_TRUE(w.stack->layers.empty());
         EXPECT_EQ(w.sector->renderer->myDrawStack, w.stack);  // linked all the same
         w.stack->showMe();
         w.stack->hideMe();
         w.stack->addMe();
         w.stack->removeMe();
     },
     {"ES01: Cannot SectorDrawStack.new( ) invalid numLayers D.5"}},
    {"a layer count above the limit, as a map file may give, is refused the same way", SectorDrawStack::MAX_LAYERS,
     [](DrawStackWorld& w) {
         EXPECT_EQ(w.stack->numLayers, SectorDrawStack::MAX_LAYERS + 1);
         EXPECT_TRUE(w.stack->layers.empty());
         // Adding 1 to INT32_MAX would overflow a signed int, which is undefined in C++, so the
         // count stops at the maximum. That second stack is refused as well, which is why the same
         // report is expected twice.
         w.sector->renderer->sectorDepth = INT32_MAX;  // + 1 saturates
         EXPECT_EQ(SectorDrawStack::make(nullptr, w.sector)->numLayers, INT32_MAX);
     },
     {"ES01: Cannot SectorDrawStack.new( ) invalid numLayers D.5", "ES01: Cannot SectorDrawStack.new( ) invalid numLayers D.5"}},
    {"update of a stack whose sector the camera does not show leaves every flag as it was", 1,
     [](DrawStackWorld& w) {
         // Three flags are raised by hand. The fourth, for the actors, is already up in a fresh
         // stack and must also survive the skipped update.
         VCamera::state().currentSector = nullptr;
         w.stack->updateLightsFlag();
         w.stack->castActorShadowsFlag();
         w.stack->sortWallsFlag();
         w.stack->update();
         EXPECT_TRUE(w.stack->lights_need_updating);
         EXPECT_TRUE(w.stack->actor_shadows_need_casting);
         EXPECT_TRUE(w.stack->walls_need_sorting);
         EXPECT_TRUE(w.stack->actors_need_sorting);
     },
     {}},
    {"the lights flag: one update clears it, recasts, and casts the actor shadows in the same frame", 1,
     [](DrawStackWorld& w) {
         auto f = w.face(0, 0);
         DrawStackWorld::plane(f, 0, 0, 1, 0, 0, 0);
         w.sector->myLights.push_back(std::make_shared<VLight>(0, 0, 40));
         auto a = DrawStackWorld::vactorOf(w.actor(0, 0, 0));
         // The actor-shadow pass clears recastMe, so setting it beforehand turns it into a probe
         // for whether the pass ran.
         a->recastMe = true;
         w.sector->population.push_back(a);
         VCamera::state().currentSector = w.sector;
         w.stack->updateLightsFlag();
         w.stack->update();
         EXPECT_FALSE(w.stack->lights_need_updating);
         EXPECT_FALSE(w.stack->actor_shadows_need_casting);
         EXPECT_EQ(DrawStackWorld::wallOf(f)->illuminatedBy.size(), 1u);  // recast
         EXPECT_FALSE(a->recastMe);                                       // the actor-shadow pass ran
         EXPECT_TRUE(DrawStackWorld::wallOf(f)->isCurrent);               // and the wall was redrawn
         w.sector->population.clear();
     },
     {}},
    {"a carried light recasts the sector when it moves or changes, and only then", 1,
     [](DrawStackWorld& w) {
         DrawStackWorld::plane(w.face(0, 0), 0, 0, 1, 0, 0, 0);
         auto a = DrawStackWorld::vactorOf(w.actor(0, 0, 0));
         a->sector = w.sector;
         a->light = std::make_shared<VLight>();
         w.sector->population.push_back(a);
         VCamera::state().currentSector = w.sector;
         // The actor-shadow pass, which follows every recast, clears recastMe.
         auto recasts = [&] {
             // Each call raises the probe, runs one frame and answers whether it was cleared. The
             // lights flag has to be down after the frame in either case, or the next call would
             // recast for no reason of its own.
             a->recastMe = true;
             w.stack->update();
             EXPECT_FALSE(w.stack->lights_need_updating);
             return !a->recastMe;
         };
         EXPECT_TRUE(recasts());   // a light never cast
         EXPECT_FALSE(recasts());  // standing still
         EXPECT_FALSE(recasts());
         // A move of 4 along x is enough to ask for a recast, and the light must have taken over
         // the actor's new place by the time it is cast.
         a->gx += 4;
         EXPECT_TRUE(recasts());
         EXPECT_EQ(a->light->x, a->gx);
         // The actor stands still here, so a comparison of positions alone would miss the change;
         // the light's own values have to be compared too.
         a->light->power = 0.5;  // as a lamp switch does
         EXPECT_TRUE(recasts());
         EXPECT_FALSE(recasts());
         // Once the light is gone no later frame could notice it, so removeLight raises the flag
         // itself. No update runs between the call and the check.
         a->removeLight();
         EXPECT_TRUE(w.stack->lights_need_updating);  // its glow leaves the walls at the next recast
         w.sector->population.clear();
     },
     {}},
    {"a fresh stack sorts its actors on its first update, and its walls only once sortWallsFlag asks", 0,
     [](DrawStackWorld& w) {
         // The two images overlap on screen, from 0 to 10 and from 5 to 15, so their order
         // matters. The front actor is added first and starts as child 0; the sort has to move it
         // to child 1, which is drawn later and so on top.
         auto front = w.actor(9, 0, 0, 0, 0, 10, 10), back = w.actor(1, 0, 0, 5, 0, 10, 10);
         w.layer(0)->addActor(DrawStackWorld::entryOf(front));
         w.layer(0)->addActor(DrawStackWorld::entryOf(back));
         auto high = pushed(w, 1), low = pushed(w, 0);
         VCamera::state().currentSector = w.sector;
         EXPECT_TRUE(w.stack->actors_need_sorting);
         w.stack->update();
         EXPECT_FALSE(w.stack->actors_need_sorting);
         EXPECT_EQ(w.layer(0)->actors->getChildAt(1), front);
         // The first update sorted the actors but left the walls as pushed, rank 1 before rank 0.
         // The two sorts are asked for separately.
         EXPECT_EQ(ranks(*w.stack), (std::vector<int>{1, 0}));
         EXPECT_EQ(w.layer(0)->walls->getChildAt(0), high->instance);
         w.stack->sortWallsFlag();
         w.stack->update();
         EXPECT_FALSE(w.stack->walls_need_sorting);
         EXPECT_EQ(ranks(*w.stack), (std::vector<int>{0, 1}));
         EXPECT_EQ(w.layer(0)->walls->getChildAt(0), low->instance);
     },
     {}},
    {"ranks 2, 0, 1: sorted to 0, 1, 2, their images the first children in that order, the others above in theirs", 0,
     [](DrawStackWorld& w) {
         // These two sprites belong to no wall entry, so the sort does not know them. Moving the
         // three wall images to children 0, 1 and 2 pushes them up to 3 and 4 in their old order.
         auto p = std::make_shared<platform::display::Sprite>(), q = std::make_shared<platform::display::Sprite>();
         w.layer(0)->walls->addChild(p);
         w.layer(0)->walls->addChild(q);
         auto f2 = pushed(w, 2), f0 = pushed(w, 0), f1 = pushed(w, 1);
         VCamera::state().currentSector = w.sector;
         w.stack->sortWallsFlag();
         w.stack->update();
         EXPECT_EQ(ranks(*w.stack), (std::vector<int>{0, 1, 2}));
         const std::vector<platform::display::DisplayObjectPtr> expected{f0->instance, f1->instance, f2->instance, p, q};
         EXPECT_EQ(w.layer(0)->walls->getChildren(), expected);
     },
     {}},
    {"entries of equal rank keep their list order through the sort (the faces of one wall among them)", 0,
     [](DrawStackWorld& w) {
         // The pushed ranks are 1, 0, 1, 0 and then 0 for the extra face. A stable sort gives b,
         // d, dd, a, c; an unstable one could swap the two faces of a single wall from one sort to
         // the next and change which is drawn on top.
         auto a = pushed(w, 1), b = pushed(w, 0), c = pushed(w, 1), d = pushed(w, 0);
         // A second face of d's wall, at d's rank.
         auto dd = std::make_shared<WallFace>(w.sector->renderer, 1, DrawStackWorld::wallOf(d));
         dd->setWrapper(DrawStackWorld::bitmap(1, 1, 0xFF000000u));
         DrawStackWorld::wallOf(d)->wallFaces->push_back(dd);
         w.stack->pushWallWrapper(DrawStackWorld::wallEntry(dd));
         VCamera::state().currentSector = w.sector;
         w.stack->sortWallsFlag();
         w.stack->update();
         const std::vector<platform::display::DisplayObjectPtr> expected{b->instance, d->instance, dd->instance,
                                                                         a->instance, c->instance};
         EXPECT_EQ(w.layer(0)->walls->getChildren(), expected);
         std::vector<std::shared_ptr<WallFace>> faces;
         for (const auto& e : w.stack->wallWrappers) faces.push_back(e->wall.lock());
         EXPECT_EQ(faces, (std::vector<std::shared_ptr<WallFace>>{b, d, dd, a, c}));
     },
     {}},
    {"the wall sort skips an image without a parent and puts an entry without a face last", 0,
     [](DrawStackWorld& w) {
         // This entry has rank 0 and so sorts to the front of the list, but its image is on no
         // layer. It must not use up a child index, or the image of rank 1 would land at 1 instead
         // of 0.
         auto off = w.face(0, 9);  // no such layer: ES00, its image stays detached
         w.stack->pushWallWrapper(DrawStackWorld::wallEntry(off));
         // An entry without a face has no rank and no layer to check, so pushing it reports
         // nothing; the one expected report belongs to the entry before it.
         auto faceless = std::make_shared<DrawStackWrapper>(DrawStackWrapper::DS_WALL);
         w.stack->pushWallWrapper(faceless);
         auto f2 = pushed(w, 2), f1 = pushed(w, 1);
         VCamera::state().currentSector = w.sector;
         w.stack->sortWallsFlag();
         w.stack->update();
         EXPECT_EQ(off->instance->getParent(), nullptr);
         EXPECT_EQ(w.stack->wallWrappers.back(), faceless);
         EXPECT_EQ(w.layer(0)->walls->getChildAt(0), f1->instance);
         EXPECT_EQ(w.layer(0)->walls->getChildAt(1), f2->instance);
     },
     {"ES00: Cannot SectorDrawStack.pushWallWrapper( ) invalid layer 9/1."}},
    {"pushWallWrapper puts the image on the wall's layer at the wall's place plus the sector's", 2,
     [](DrawStackWorld& w) {
         w.sector->x = 100;
         w.sector->y = -20;
         // The wall's own place is (7, 30). With the sector at (100, -20) the image belongs at 7 +
         // 100 = 107 and 30 - 20 = 10.
         auto f = w.face(0, 2, 7, 30);
         w.stack->pushWallWrapper(DrawStackWorld::wallEntry(f));
         EXPECT_EQ(f->instance->getParent(), w.layer(2)->walls.get());
         EXPECT_EQ(f->instance->get_imgX(), 107);
         EXPECT_EQ(f->instance->get_imgY(), 10);
     },
     {}},
    {"pushActorWrapper of an actor not placed yet (-9): listed, on no layer, nothing reported", 1,
     [](DrawStackWorld& w) {
         auto a = w.actor(0, 0, 0);
         auto e = DrawStackWorld::entryOf(a);
         w.stack->pushActorWrapper(e);
         // The entry goes into both the actor list and the common stack list, so it can be pulled
         // again later even if it never reached a layer.
         EXPECT_EQ(w.stack->actorWrappers, std::vector<std::shared_ptr<DrawStackWrapper>>{e});
         EXPECT_EQ(w.stack->stack, std::vector<std::shared_ptr<DrawStackWrapper>>{e});
         EXPECT_EQ(e->on_layer.lock(), nullptr);
         EXPECT_EQ(a->getParent(), nullptr);
     },
     {}},
    {"pushActorWrapper of layer index 1 puts the actor on layer 1; of 7 on 3 layers reports ES02 7/3", 2,
     [](DrawStackWorld& w) {
         auto a = w.actor(0, 0, 0), b = w.actor(0, 0, 0);
         DrawStackWorld::vactorOf(a)->layerIndex = 1;
         DrawStackWorld::vactorOf(b)->layerIndex = 7;
         w.stack->pushActorWrapper(DrawStackWorld::entryOf(a));
         EXPECT_EQ(a->getParent(), w.layer(1)->actors.get());
         w.stack->pushActorWrapper(DrawStackWorld::entryOf(b));
         EXPECT_EQ(b->getParent(), nullptr);
         // The refused layer does not undo the listing: both actors stay in the list, and only the
         // second is left without a parent.
         EXPECT_EQ(w.stack->actorWrappers.size(), 2u);
     },
     {"ES02: Cannot SectorDrawStack.pushActorWrapper( ) invalid layer 7/3."}},
    {"pullActorWrapper of an entry never pushed removes nothing from the lists and still takes it off its layer", 1,
     [](DrawStackWorld& w) {
         auto kept = w.actor(0, 0, 0), stray = w.actor(0, 0, 0);
         DrawStackWorld::vactorOf(kept)->layerIndex = 0;
         w.stack->pushActorWrapper(DrawStackWorld::entryOf(kept));
         // The stray is put on its layer directly, past the stack's lists. Pulling it must not
         // take out the kept entry by mistake, and it must still clear the layer's list, the
         // parent and the entry's link to the layer.
         w.layer(1)->addActor(DrawStackWorld::entryOf(stray));
         w.stack->pullActorWrapper(DrawStackWorld::entryOf(stray));
         EXPECT_EQ(w.stack->actorWrappers.size(), 1u);
         EXPECT_EQ(w.stack->stack.size(), 1u);
         EXPECT_EQ(stray->getParent(), nullptr);
         EXPECT_EQ(DrawStackWorld::entryOf(stray)->on_layer.lock(), nullptr);
         EXPECT_TRUE(w.layer(1)->population.empty());
     },
     {}},
    {"pullActorWrapper of an entry on no layer only takes it out of the lists", 1,
     [](DrawStackWorld& w) {
         auto e = DrawStackWorld::entryOf(w.actor(0, 0, 0));
         w.stack->pushActorWrapper(e);  // not placed: on no layer
         // With no layer linked, the pull has nothing to detach from and must not follow the empty
         // link.
         w.stack->pullActorWrapper(e);
         EXPECT_TRUE(w.stack->actorWrappers.empty());
         EXPECT_TRUE(w.stack->stack.empty());
     },
     {}},
    {"showMe over layers L0, null, L2 shows L0, reports ES03 for index 1 and leaves L2 alone", 2,
     [](DrawStackWorld& w) {
         // Everything is hidden first, so a layer found visible afterwards was shown by showMe
         // itself. The two calls treat a hole differently: showMe stops there with a report,
         // hideMe passes over it in silence.
         w.stack->hideMe();
         w.stack->layers[1] = nullptr;
         w.stack->showMe();
         EXPECT_TRUE(w.layer(0)->getVisible());
         EXPECT_FALSE(w.layer(2)->getVisible());
         w.stack->hideMe();  // skips the hole
         EXPECT_FALSE(w.layer(0)->getVisible());
     },
     {"ES03: Cannot SectorDrawStack.showMe( ) null layer 1."}},
    {"stackToStringArray of eleven wall entries: a blank before indexes 0 to 9, none before 10, each ending (WALL)", 0,
     [](DrawStackWorld& w) {
         // Eleven entries are the fewest that reach a two-digit index, where the padding blank
         // disappears.
         for (int i = 0; i < 11; ++i) pushed(w, i);
         const auto lines = w.stack->stackToStringArray();
         ASSERT_EQ(lines.size(), 11u);
         EXPECT_EQ(lines[0], " 0:1(WALL)");
         EXPECT_EQ(lines[9], " 9:1(WALL)");
         EXPECT_EQ(lines[10], "10:1(WALL)");
         auto a = w.actor(0, 0, 0);
         // Walls and actors share the common stack list in the order they were pushed, so the
         // actor follows the eleven walls as number 11, and its line also carries its own text.
         w.stack->pushActorWrapper(DrawStackWorld::entryOf(a));
         EXPECT_EQ(w.stack->stackToStringArray().back(), "11:0(ACTOR) " + a->toString());
     },
     {}},
    {"a stack made with its map draw stack is listed there and linked from its sector's renderer", 0,
     [](DrawStackWorld& w) {
         auto owner = std::make_shared<MapDrawStack>();
         // The world has already made a stack for this sector. Making another moves the renderer's
         // link to the new one, while the map's list holds just the stack that was given that
         // owner.
         auto s = SectorDrawStack::make(owner, w.sector);
         EXPECT_EQ(owner->sectorDrawStacks, std::vector<std::shared_ptr<SectorDrawStack>>{s});
         EXPECT_EQ(s->owner.lock(), owner);
         EXPECT_EQ(w.sector->renderer->myDrawStack, s);
         EXPECT_TRUE(s->actors_need_sorting);
         EXPECT_TRUE(s->stack_needs_merging);
         EXPECT_FALSE(s->walls_need_sorting);
         // A sector without renderer gets a stack of no layers, linked to nothing.
         auto bare = std::make_shared<Sector>(6);
         auto t = SectorDrawStack::make(owner, bare);
         EXPECT_TRUE(t->layers.empty());
         // Without a renderer the new stack is not added to its owner either, so the count stays
         // at 1.
         EXPECT_EQ(owner->sectorDrawStacks.size(), 1u);
     },
     {}},
};

TEST(SectorDrawStackTable, EdgeCases) {
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        // Each row gets a new world of its own depth. Making it already builds the stack, so an
        // ES01 from the constructor is part of the reports compared below.
        DrawStackWorld w(c.sectorDepth);
        c.check(w);
        EXPECT_EQ(IsoErrors::state().errorStrings, c.reports);
        // The camera's state is global and outlives the row's world, so it is reset before the
        // next row. A failed ASSERT inside a check returns only from that lambda, so this line
        // still runs.
        VCamera::state().currentSector = nullptr;
    }
}

}  // namespace table

// ---- what the display list draws ----

namespace pixels {

using isotest::DrawStackWorld;

constexpr std::uint32_t K = 0xFF000000u;  // stage
constexpr std::uint32_t R = 0xFFFF0000u;  // wall A, rank 1
constexpr std::uint32_t B = 0xFF0000FFu;  // wall B, rank 0
constexpr std::uint32_t G = 0xFF00FF00u;  // the actor

// Only the first shown line of the buffer is read, which is the whole picture because the test's
// stage is one pixel high.
std::vector<std::uint32_t> row(const platform::display::Stage& s) {
    const auto buffer = s.getBuffer();
    std::vector<std::uint32_t> out;
    for (int x = 0; x < s.getStageWidth(); ++x) out.push_back(buffer.pixels[x]);
    return out;
}

// A 4 x 1 stage showing one layer: A (2 pixels at x 0) pushed before B (2 at x 1), so B is drawn
// over A where they meet, and an actor (2 at x 2) over both. After the wall sort, B (rank 0) is
// drawn first and A over it; the actor stays above every wall image of its layer.
TEST(SectorDrawStackPixels, TwoOverlappingWallImagesAndAnActorAfterAnUpdate) {
    DrawStackWorld w(0);
    auto a = w.face(1, 0, 0, 0, 2, 1, R);
    auto b = w.face(0, 0, 1, 0, 2, 1, B);
    w.stack->pushWallWrapper(DrawStackWorld::wallEntry(a));
    w.stack->pushWallWrapper(DrawStackWorld::wallEntry(b));
    auto actor = w.actor(0, 0, 0);
    auto look = std::make_shared<platform::display::Bitmap>(DrawStackWorld::bitmap(2, 1, G));
    look->setX(2);
    actor->addChild(look);
    // The layer index is set before the push, as an actor that has not been placed would be listed
    // but put on no layer, and nothing of it would be drawn.
    DrawStackWorld::vactorOf(actor)->layerIndex = 0;
    w.stack->pushActorWrapper(DrawStackWorld::entryOf(actor));

    auto stage = std::make_shared<platform::display::Stage>(4, 1, K);
    stage->addChild(w.layer(0));
    stage->render();
    // Pixel 0 has A alone and pixel 1 has both walls, with the later B on top. B also covers pixel
    // 2, but the actor hides it there and fills pixel 3 as well.
    EXPECT_EQ(row(*stage), (std::vector<std::uint32_t>{R, B, G, G}));

    VCamera::state().currentSector = w.sector;
    w.stack->sortWallsFlag();
    w.stack->update();
    stage->render();
    // Now A wins pixel 1, and since the actor still covers pixel 2, nothing of B is left to see.
    EXPECT_EQ(row(*stage), (std::vector<std::uint32_t>{R, R, G, G}));

    w.stack->hideMe();
    stage->render();
    EXPECT_EQ(row(*stage), (std::vector<std::uint32_t>{K, K, K, K}));
    VCamera::state().currentSector = nullptr;
}

}  // namespace pixels

// ---- a steady frame ----

TEST(SectorDrawStackFrames, ASteadyUpdateAllocatesNothingNorDoTheSortsOnceWarm) {
    isotest::DrawStackWorld w(1);
    for (int i = 0; i < 20; ++i) {
        // Ranks run from 19 down to 0, so the first sort has to reverse the whole list, and the
        // faces alternate between the two layers.
        auto f = w.face(19 - i, i % 2, i, 0, 2, 2);
        w.stack->pushWallWrapper(isotest::DrawStackWorld::wallEntry(f));
    }
    for (int i = 0; i < 6; ++i) {
        auto a = w.actor(i, 0, 0, i * 3, 0, 8, 8);
        w.layer(i % 2)->addActor(isotest::DrawStackWorld::entryOf(a));
    }
    VCamera::state().currentSector = w.sector;
    w.stack->sortWallsFlag();
    w.stack->update();  // warm: the sort's scratch lists get their storage
    {
        orvint::test::AllocCounter counter;
        // No flag is raised in these frames, so they measure what an update costs when there is
        // nothing to do.
        for (int frame = 0; frame < 10; ++frame) w.stack->update();
        EXPECT_EQ(counter.count(), 0) << "steady";
    }
    {
        orvint::test::AllocCounter counter;
        for (int frame = 0; frame < 10; ++frame) {
            // With both flags up in each frame the sorts really run, and must reuse the storage
            // from the warm-up. std::stable_sort commonly asks for a temporary buffer, so putting
            // it in here could keep the order of equal ranks and still fail this count.
            w.stack->sortWallsFlag();
            w.stack->sortActorsFlag();
            w.stack->update();
        }
        EXPECT_EQ(counter.count(), 0) << "sorting";
    }
    VCamera::state().currentSector = nullptr;
}
