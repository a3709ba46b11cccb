// Layer draw stacks: the depth pass over a layer's actors (one table: who overlaps, who belongs in
// front, the display order before and after one pass, and that a second pass changes nothing),
// actors shared with another layer, then the layer's own operations and their reports (one
// table), and the layer in the display tree.
#include "DrawStackFixture.h"
#include "../actor/IsoActorFixture.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/Engine.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/core/IsoErrors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using isotest::ActorPtr;
using isotest::DrawStackWorld;

// The names of the layer's actors, bottom to top.
std::string order(const LayerDrawStack& layer, const std::vector<ActorPtr>& actors, const std::string& names) {
    // Walks the children from index 0, the bottom, upwards and writes the letter at the same index
    // as the matching actor, so names must run parallel to actors. A child that is not in the list
    // adds no letter.
    std::string out;
    for (const auto& child : layer.actors->getChildren()) {
        for (std::size_t i = 0; i < actors.size(); ++i) {
            if (child == actors[i]) out += names[i];
        }
    }
    return out;
}

// One actor of a sorting row. The defaults make it an ordinary actor with a VActor; bottom sets
// its flag, and isometric = false has the test take its VActor away after it is added.
struct Standing {
    char name;
    double depth;  // gx; gy and gz stay 0, so this is x + y + z
    double sx, w;  // the screen box, 10 pixels high at y 0
    bool bottom = false;
    bool isometric = true;
};

// One depth pass: the actors as added and the order expected afterwards. The test runs the pass
// twice against the same string, so after must also be a settled order.
struct SortCase {
    const char* name;
    std::vector<Standing> actors;  // added in this order: population and display order, bottom first
    const char* after;             // display order after one pass
};

// Boxes are 10 high at y 0, so only x decides who overlaps. In the A, X, B row A covers 0 to 10, B
// 5 to 15 and X 40 to 50: A has depth 9 and B 1, so those two trade places and X keeps the middle.
// In the row without a VActor, X has depth 1 against 9 and an overlapping box, and would have gone
// below A had it been compared.
const SortCase SORT_CASES[] = {
    {"no actor", {}, ""},
    {"one actor", {{'A', 5, 0, 10}}, "A"},
    {"boxes touching along an edge are never swapped", {{'A', 9, 0, 10}, {'B', 1, 10, 10}}, "AB"},
    {"overlapping with equal depth and the same flag keep their order", {{'A', 4, 0, 10}, {'B', 4, 5, 10}}, "AB"},
    {"B with the larger depth below A goes above it", {{'B', 8, 0, 10}, {'A', 2, 5, 10}}, "AB"},
    {"A drawn at the bottom ends below B whatever their depths", {{'B', 1, 0, 10}, {'A', 99, 5, 10, true}}, "AB"},
    {"both at the bottom: by depth", {{'B', 8, 0, 10, true}, {'A', 2, 5, 10, true}}, "AB"},
    {"an actor without its VActor is skipped and never moved", {{'A', 9, 0, 10}, {'X', 1, 5, 10, false, false}}, "AX"},
    {"A, X, B where only A and B overlap and A belongs in front: A and B swap round X",
     {{'A', 9, 0, 10}, {'X', 5, 40, 10}, {'B', 1, 5, 10}},
     "BXA"},
    {"a zero-sized box overlaps nothing", {{'B', 8, 0, 0}, {'A', 2, 0, 10}}, "BA"},
};

TEST(LayerDrawStackTest, OnePassOrdersOverlappingActorsAndASecondChangesNothing) {
    for (const auto& c : SORT_CASES) {
        SCOPED_TRACE(c.name);
        DrawStackWorld w;
        auto layer = w.layer(0);
        std::vector<ActorPtr> actors;
        std::string names;
        for (const auto& s : c.actors) {
            // The depth goes into x alone with y and z at 0, so the sum that the comparison uses
            // is just this number. The box follows as x, y, width and height, then the bottom
            // flag.
            auto a = w.actor(s.depth, 0, 0, s.sx, 0, s.w, 10, s.bottom);
            if (!s.isometric) {
                // Put on the layer as an isometric actor, then without its record.
                layer->addActor(DrawStackWorld::entryOf(a));
                // Comparing this actor from now on would report DS38 or DS39. The check for no
                // errors at the end of the row therefore shows that the pass leaves it out before
                // any comparison.
                a->orvintData = nullptr;
            } else {
                layer->addActor(DrawStackWorld::entryOf(a));
            }
            actors.push_back(a);
            names += s.name;
        }
        // A copy, taken before the passes. Sorting may change the order of the display children
        // only; population keeps the order in which the actors were added.
        const auto population = layer->population;
        layer->sortActorsByStack();
        EXPECT_EQ(order(*layer, actors, names), c.after);
        // Runs on the result of the first pass. A rule that swapped equal or touching actors would
        // turn them back here and fail.
        layer->sortActorsByStack();
        EXPECT_EQ(order(*layer, actors, names), c.after);
        EXPECT_EQ(layer->population, population);  // never reordered
        EXPECT_TRUE(isotest::errorCodes().empty());
    }
}

TEST(LayerDrawStackTest, AnActorNowOnAnotherLayerIsComparedThereAndNotSwappedAcross) {
    DrawStackWorld w;
    // Two layers of one world. An actor has a single parent in the display tree but may stand in
    // the population of both, which is the state this test builds.
    auto here = w.layer(0), there = w.layer(1);
    // Takes index 0 on the other layer, so that a gets index 1 there. Its box starts at x = 100,
    // clear of a (0 to 10) and b (5 to 15).
    auto first = w.actor(0, 0, 0, 100, 0, 10, 10);
    auto a = w.actor(1, 0, 0, 0, 0, 10, 10);  // behind b
    auto b = w.actor(9, 0, 0, 5, 0, 10, 10);
    here->addActor(DrawStackWorld::entryOf(a));
    here->addActor(DrawStackWorld::entryOf(b));
    there->addActor(DrawStackWorld::entryOf(first));
    there->addActor(DrawStackWorld::entryOf(a));  // moved: index 1 there, while b is at 0 here
    ASSERT_EQ(here->population.size(), 2u);       // still listed here
    EXPECT_EQ(a->getParent(), there->actors.get());
    // a and b overlap, and the depths 1 and 9 put a behind, so the pass wants to swap them. Their
    // indices 1 and 0 come from different parents, though, and the swap must move neither actor
    // nor change either count of children.
    here->sortActorsByStack();  // a is "above" b by index and behind it: the swap has no effect
    EXPECT_EQ(there->actors->getChildIndex(a.get()), 1);
    EXPECT_EQ(here->actors->getChildIndex(b.get()), 0);
    EXPECT_EQ(there->actors->getNumChildren(), 2);
    EXPECT_EQ(here->actors->getNumChildren(), 1);
}

// One row for an operation. The recorder is handed in for rows that check trace lines; reports is
// the error list expected once check has returned.
struct OpCase {
    const char* name;
    std::function<void(DrawStackWorld&, testsupport::TraceRecorder&)> check;
    std::vector<std::string> reports;
};

// Rows whose report contains an actor's text cannot list it here, since the actor is made inside
// the row. Such a row checks the report itself and then clears the list.
const OpCase OP_CASES[] = {
    {"addActor takes an actor from another layer's actor sprite; that layer still lists it",
     [](DrawStackWorld& w, testsupport::TraceRecorder&) {
         auto a = w.actor(0, 0, 0);
         auto e = DrawStackWorld::entryOf(a);
         w.layer(1)->addActor(e);
         // Drawing is turned off between the two calls, so that drawActor being true afterwards
         // must come from the second addActor.
         a->disableActorDrawing();
         w.layer(0)->addActor(e);
         EXPECT_EQ(a->getParent(), w.layer(0)->actors.get());
         // Only the display tree moves the actor. The old layer's population is not touched, so a
         // layer may list actors it no longer shows.
         EXPECT_EQ(w.layer(1)->population.size(), 1u);
         EXPECT_EQ(w.layer(0)->population, std::vector<ActorPtr>{a});
         EXPECT_EQ(e->on_layer.lock(), w.layer(0));
         EXPECT_TRUE(a->drawActor);
         // addActor does not look for the actor in population first; each call appends it, and
         // removeActor has to be called as often to empty the list again.
         w.layer(0)->addActor(e);  // again: to the top, listed twice
         EXPECT_EQ(w.layer(0)->population.size(), 2u);
     },
     {}},
    {"removeActor takes the actor from whatever parent it has, and from the population when listed",
     [](DrawStackWorld& w, testsupport::TraceRecorder&) {
         auto a = w.actor(0, 0, 0);
         auto e = DrawStackWorld::entryOf(a);
         w.layer(0)->addActor(e);
         w.layer(0)->addActor(e);
         auto elsewhere = std::make_shared<platform::display::Sprite>();
         // addChild takes the actor out of the layer's sprite. removeActor must then go by the
         // actor's real parent, not by the layer's own sprite.
         elsewhere->addChild(a);
         w.layer(0)->removeActor(e);
         EXPECT_EQ(a->getParent(), nullptr);
         EXPECT_FALSE(a->drawActor);
         EXPECT_EQ(e->on_layer.lock(), nullptr);
         // The actor was listed twice and one removal takes out one of the two, leaving the other
         // behind with no image on the layer.
         EXPECT_EQ(w.layer(0)->population.size(), 1u);  // the first of the two
         elsewhere->addChild(a);
         w.layer(1)->removeActor(e);  // not listed there: only the display tree changes
         EXPECT_EQ(a->getParent(), nullptr);
         EXPECT_EQ(w.layer(0)->population.size(), 1u);
     },
     {}},
    {"removeActor of an actor with no parent traces where it stands and reports LD03; nothing changes",
     [](DrawStackWorld& w, testsupport::TraceRecorder& trace) {
         auto a = w.actor(1, 2.5, 3);
         auto e = DrawStackWorld::entryOf(a);
         w.layer(0)->addActor(e);
         // Detaches the image without telling the layer, so population and on_layer still name the
         // actor. removeActor checks for a parent before it changes either, which is why both are
         // unchanged below.
         w.layer(0)->actors->removeChild(a);
         w.layer(0)->removeActor(e);
         // The numbers are the actor's x, y and z. A whole value is written without a decimal
         // point while 2.5 keeps its fraction.
         EXPECT_TRUE(trace.has("removeActor " + a->toString() + " from ???? 1 2.5 3"));
         EXPECT_EQ(isotest::lastError(), "LD03: Cannot removeActor " + a->toString() + " null parent");
         EXPECT_EQ(w.layer(0)->population.size(), 1u);
         EXPECT_EQ(e->on_layer.lock(), w.layer(0));
         // The report has been checked by its full text, so the list is emptied to agree with the
         // row's empty reports.
         DrawStack::resetErrors();
     },
     {}},
    {"removeActor without an entry or with an entry holding no actor: LD04, LD05",
     [](DrawStackWorld& w, testsupport::TraceRecorder&) {
         w.layer(0)->removeActor(nullptr);
         // An entry of the actor kind that was never given an actor. It gets past the null check
         // and fails at the next one, hence LD05 and not LD04.
         w.layer(0)->removeActor(std::make_shared<DrawStackWrapper>(DrawStackWrapper::DS_ACTOR));
     },
     {"LD04: Cannot removeActor null DrawStackWrapper", "LD05: Cannot removeActor null DrawStackWrapper.actor"}},
    {"removeWall of an image already detached reports LD02 with the empty label (two blanks)",
     [](DrawStackWorld& w, testsupport::TraceRecorder&) {
         auto e = DrawStackWorld::wallEntry(w.face(0, 0));
         w.layer(0)->add(e, 3, 4);
         // The first removal detaches the image and clears on_layer. The second finds no parent,
         // and as a wall's label is empty, the blanks on either side of it meet in the report.
         w.layer(0)->removeWall(e);
         EXPECT_EQ(e->on_layer.lock(), nullptr);
         w.layer(0)->removeWall(e);
     },
     {"LD02: Cannot removeWall  null parent."}},
    {"add and remove of an entry of type 2 report LD00 and LD01 with \"null\" for its label",
     [](DrawStackWorld& w, testsupport::TraceRecorder&) {
         // The entry was never given an actor or wall, so its label is unset and prints as "null",
         // unlike the empty label of a wall entry.
         auto e = std::make_shared<DrawStackWrapper>(2);
         w.layer(0)->add(e);
         w.layer(0)->remove(e);
         // Neither sprite may have gained a child: the sum of the two counts can be 0 only if both
         // are.
         EXPECT_EQ(w.layer(0)->walls->getNumChildren() + w.layer(0)->actors->getNumChildren(), 0);
     },
     {"LD00: Cannot add null to LayerDrawStack invalid Type", "LD01: Cannot remove null to LayerDrawStack invalid Type"}},
    {"add of a wall entry places its image at int(x * SCALE), int(y * SCALE); without x and y at int(-1 * SCALE)",
     [](DrawStackWorld& w, testsupport::TraceRecorder&) {
         // SCALE belongs to the engine's shared state and not to this world. The row puts it back
         // to 1 at its end, or later rows would be placed by 1.5.
         com::quorbel::Engine::state().SCALE = 1.5;
         auto f = w.face(0, 0);
         auto e = DrawStackWorld::wallEntry(f);
         w.layer(0)->add(e, 10.7, -3.2);  // as ints first: 10 and -3
         // The order of cutting and scaling shows here: 10 * 1.5 = 15, whereas scaling 10.7 first
         // would give 16.05 and so 16. The y value cannot tell them apart, as -4.5 and -4.8 both
         // cut to -4.
         EXPECT_EQ(f->instance->get_imgX(), 15);
         EXPECT_EQ(f->instance->get_imgY(), -4);  // int(-4.5)
         EXPECT_EQ(f->instance->getParent(), w.layer(0)->walls.get());
         EXPECT_EQ(e->on_layer.lock(), w.layer(0));
         // Adding an entry that is already on the layer places its image anew, so the defaults of
         // -1 replace the earlier position.
         w.layer(0)->add(e);
         EXPECT_EQ(f->instance->get_imgX(), -1);  // int(-1.5)
         EXPECT_EQ(f->instance->get_imgY(), -1);
         com::quorbel::Engine::state().SCALE = 1;
     },
     {}},
    {"swapActorOrder swaps two actors of the layer and leaves alone one that is not on it",
     [](DrawStackWorld& w, testsupport::TraceRecorder&) {
         auto a = w.actor(0, 0, 0), b = w.actor(0, 0, 0), c = w.actor(0, 0, 0);
         w.layer(0)->addActor(DrawStackWorld::entryOf(a));
         w.layer(0)->addActor(DrawStackWorld::entryOf(b));
         w.layer(1)->addActor(DrawStackWorld::entryOf(c));
         // c is the child of another layer, so there is no common parent within which to exchange
         // the two. Both layers must stay as they were.
         w.layer(0)->swapActorOrder(DrawStackWorld::entryOf(a), DrawStackWorld::entryOf(c));
         EXPECT_EQ(order(*w.layer(0), {a, b}, "ab"), "ab");
         EXPECT_EQ(c->getParent(), w.layer(1)->actors.get());
         w.layer(0)->swapActorOrder(DrawStackWorld::entryOf(a), DrawStackWorld::entryOf(b));
         EXPECT_EQ(order(*w.layer(0), {a, b}, "ab"), "ba");
     },
     {}},
    {"hideMe hides the walls and actors together; showMe shows them again in the same order",
     [](DrawStackWorld& w, testsupport::TraceRecorder&) {
         auto layer = w.layer(0);
         auto f = w.face(0, 0);
         layer->add(DrawStackWorld::wallEntry(f), 0, 0);
         auto a = w.actor(0, 0, 0);
         layer->addActor(DrawStackWorld::entryOf(a));
         layer->hideMe();
         EXPECT_FALSE(layer->getVisible());
         layer->showMe();
         EXPECT_TRUE(layer->getVisible());
         // Walls are child 0 and actors child 1, so the actors are drawn over the walls. Hiding
         // changes the visibility of the whole layer and takes no child out, which is why the
         // order survives.
         EXPECT_EQ(layer->getChildAt(0), layer->walls);
         EXPECT_EQ(layer->getChildAt(1), layer->actors);
         EXPECT_EQ(layer->walls->getChildAt(0), f->instance);
         EXPECT_EQ(layer->actors->getChildAt(0), a);
     },
     {}},
};

TEST(LayerDrawStackTest, Operations) {
    for (const auto& c : OP_CASES) {
        SCOPED_TRACE(c.name);
        // World and recorder are new for each row, so neither reports nor trace lines carry over
        // from one operation to the next.
        DrawStackWorld w;
        testsupport::TraceRecorder trace;
        c.check(w, trace);
        EXPECT_EQ(IsoErrors::state().errorStrings, c.reports);
    }
}

TEST(LayerDrawStackTest, TheLayerGoesOnTopOfTheRenderingLayersContainerAndLeavesIt) {
    DrawStackWorld w;
    // The layer finds this container when it is made and keeps a weak reference to it. It becomes
    // a child only through addMe.
    auto container = w.bare.engine->actorsPerLayer->get(0);
    auto layer = w.layer(0);
    EXPECT_EQ(layer->layer.lock(), container);
    EXPECT_EQ(layer->getParent(), nullptr);  // out of the tree until addMe
    // Gives the container another child, so that being last shows that the layer went on top and
    // not merely that it was added.
    auto below = std::make_shared<platform::display::Sprite>();
    container->addChild(below);
    layer->addMe();
    EXPECT_EQ(container->getChildIndex(layer), container->getNumChildren() - 1);
    layer->removeMe();
    EXPECT_EQ(layer->getParent(), nullptr);
    layer->removeMe();  // out already: nothing

    // Made while the rendering layer id named no container: addMe does nothing, with one line.
    MapDrawStack::state().renderingLayerID = 42;
    // The container is looked up during construction, so the id has to be changed before this
    // line. addMe later finds no container and leaves the layer without a parent.
    auto orphan = std::make_shared<LayerDrawStack>(w.stack);
    EXPECT_EQ(orphan->layer.lock(), nullptr);
    testsupport::TraceRecorder trace;
    orphan->addMe();
    EXPECT_EQ(orphan->getParent(), nullptr);
    EXPECT_EQ(trace.lines.size(), 1u);
    EXPECT_TRUE(isotest::errorCodes().empty());
}

// By name, a null or foreign entry gives nothing and one trace line naming the operation (a
// missing entry to removeActor is its own report).
TEST(LayerDrawStackTest, OperationsByNameWithANullOrForeignEntry) {
    DrawStackWorld w;
    // The call goes through the class's registered method table, the way a call by name arrives,
    // where arguments are untyped and have to be converted before the operation can run.
    const auto* info = platform::core::ClassRegistry::find("LayerDrawStack");
    ASSERT_NE(info, nullptr);
    const platform::core::Dynamic foreign(std::static_pointer_cast<platform::core::Object>(w.sector));
    for (const char* name : {"add", "addActor", "addWall", "remove", "removeWall", "swapActorOrder"}) {
        SCOPED_TRACE(name);
        testsupport::TraceRecorder trace;
        // The first argument is an object of the wrong class and the second is null.
        // swapActorOrder needs two entries, yet it too must stop at a single line.
        platform::core::DynamicArray args{foreign, platform::core::Dynamic()};
        info->callMethod(*w.layer(0), name, args);
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_EQ(trace.lines[0].rfind(std::string(name) + ": ", 0), 0u) << trace.lines[0];
        EXPECT_TRUE(isotest::errorCodes().empty());
    }
}

}  // namespace
