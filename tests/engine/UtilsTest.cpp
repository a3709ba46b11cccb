/*
 * Checks the static helpers of Utils: list search, clamping, the scratch statics, walks over the
 * display tree, and saving values and maps through SharedObject. Search and clamp cases run from
 * tables whose rows are printed when they fail. The store cases work on process-wide state (the
 * store folder, the open stores, the trace handler), so small scope objects set it up and put it
 * back when the test ends. Outcome hands out the completion callbacks and logs each call, so one
 * comparison checks both the result and that it was reported once.
 */
#include "com/quorbel/utils/Utils.h"

#include "../support/TempDir.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Function.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "platform/io/Files.h"
#include "platform/storage/SharedObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using com::quorbel::utils::Utils;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::Function;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::storage::SharedObject;

namespace {

// Adds nothing to Object, so two widgets can be told apart by identity alone.
struct Widget : platform::core::Object {};

// A method of `self` as a script reads it: each read is a new Function, equal to the others.
Dynamic boundMethod(const void* self, const void* method) {
    // Equality has to come from the two addresses: the lambda does the same nothing for each pair,
    // and the table in the indexOf test expects a match when `self` and `method` both agree and
    // none when either differs.
    return Dynamic(std::make_shared<Function>([](DynamicArray&) { return Dynamic(); }, self, method));
}

// Collects trace lines for the life of the object.
struct TraceCapture {
    // One entry per trace call, in order, so the size also counts the traces.
    std::vector<std::string> lines;
    TraceCapture() {
        // The handler captures `this`, so the object must stay where it is while it is installed;
        // the destructor takes the handler off before `lines` is destroyed.
        platform::core::Trace::setHandler(
            [this](const Dynamic& v, const platform::core::TracePosition&) { lines.push_back(v.toString()); });
    }
    ~TraceCapture() { platform::core::Trace::restoreDefault(); }
    // Matches part of a line, so a test can name the piece it cares about without spelling out the
    // whole message.
    bool has(const std::string& part) const {
        for (const auto& l : lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

// Stores in a scratch folder; restart() is a new run that reads the disk again.
struct StoreDir {
    // Destroyed after the destructor's body has run, so the folder still exists while the stores
    // are being dropped.
    testsupport::TempDir dir{"orvint-utils"};
    StoreDir() {
        SharedObject::setDirectory(dir.path);
        // Drops stores an earlier test may have left open; without it getLocal could hand back
        // their contents instead of reading this folder.
        SharedObject::resetStatics();
    }
    ~StoreDir() {
        // The reverse of the set-up: the stores go first, while the folder setting still points at
        // the scratch folder.
        SharedObject::resetStatics();
        SharedObject::setDirectory({});
    }
    void restart() { SharedObject::resetStatics(); }
};

// What a completion callback was told, and how often.
struct Outcome {
    std::vector<bool> calls;
    Utils::Completion fn() {
        // Captures `this`, so the Outcome must outlive the call. Several callbacks from one
        // Outcome add to the same list, which lets a test read a sequence such as true, false.
        return [this](bool ok) { calls.push_back(ok); };
    }
};

}  // namespace

TEST(UtilsSearch, IndexOfUsesValueEqualityAndBoundMethods) {
    Widget a, b;
    // Only the addresses serve as method identities. Both hold 0 on purpose, so comparing the
    // values instead of the addresses would confuse the two methods.
    static const int methodM = 0, methodN = 0;
    auto obj = std::make_shared<Widget>();
    // Kept in a variable because a copy of this value equals the element in the list, while a
    // second function made from the same lambda text does not.
    Dynamic plain = Dynamic::function([](DynamicArray&) { return Dynamic(); });
    // Positions the table below relies on: 0 the number 1, 1 the text, 2 the widget, 3 the plain
    // function, 4 the bound method, 5 the number 2.5.
    Dynamic list = Dynamic::array({1, "text", Dynamic(obj), plain, boundMethod(&a, &methodM), 2.5});

    struct Case {
        const char* what;
        Dynamic value;
        int expected;
    } cases[] = {
        {"the same method of the same object, read again", boundMethod(&a, &methodM), 4},
        {"the same method of another object", boundMethod(&b, &methodM), -1},
        {"another method of the same object", boundMethod(&a, &methodN), -1},
        {"the same plain function", plain, 3},
        {"an equal plain function is another function",
         Dynamic::function([](DynamicArray&) { return Dynamic(); }), -1},
        {"the same object", Dynamic(obj), 2},
        {"another object of the class", Dynamic(std::make_shared<Widget>()), -1},
        {"an int equal to an element", 1.0, 0},
        {"equal text", std::string("te") + "xt", 1},
        {"a float", 2.5, 5},
        {"text is not a number", "1", -1},
        {"null is not there", Dynamic(), -1},
    };
    // Each row goes through both overloads, the Dynamic and the bare array pointer, which must
    // agree.
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::indexOf(list, c.value), c.expected) << c.what;
        EXPECT_EQ(Utils::indexOf(list.getArray(), c.value), c.expected) << c.what;
    }
    // With duplicates the first position wins: 7 stands at 0 and 2, and the answer is 0.
    Dynamic twice = Dynamic::array({7, 8, 7});
    EXPECT_EQ(Utils::indexOf(twice, 7), 0);
    EXPECT_EQ(Utils::indexOf(Dynamic(), 7), -1);
    // The pointer type is spelled out to choose the array overload, which must take a null array
    // as one that holds nothing.
    EXPECT_EQ(Utils::indexOf(platform::core::ArrayPtr(), 7), -1);
    EXPECT_EQ(Utils::indexOf(Dynamic::map({{"0", 7}}), 7), -1);  // not a list
}

TEST(UtilsSearch, Contains) {
    auto obj = std::make_shared<Widget>();
    Dynamic list = Dynamic::array({"left", Dynamic(obj), 3});
    // Null is a value like the others here: an empty list does not contain it, a list holding null
    // does. Numbers match across int and float, so 3.0 finds 3, but the text "3" does not.
    struct Case {
        const char* what;
        Dynamic list;
        Dynamic value;
        bool expected;
    } cases[] = {
        {"equal text built apart", list, std::string("le") + "ft", true},
        {"the same object", list, Dynamic(obj), true},
        {"another object", list, Dynamic(std::make_shared<Widget>()), false},
        {"a number as a float", list, 3.0, true},
        {"text of a number", list, "3", false},
        {"an absent value", list, "right", false},
        {"a null list", Dynamic(), "left", false},
        {"an empty list", Dynamic::array(), Dynamic(), false},
        {"a list holding null", Dynamic::array({Dynamic()}), Dynamic(), true},
        {"not a list", Dynamic("left"), "left", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::contains(c.list, c.value), c.expected) << c.what;
        // For the rows without a list, getArray is called on a null or a text, and the overload
        // must still answer false for what comes out.
        EXPECT_EQ(Utils::contains(c.list.getArray(), c.value), c.expected) << c.what;
    }
}

// The bounds may come high first or low first: 15 gives 10 for both 10, 0 and 0, 10. Equal bounds
// leave one possible result, so 7 in 3, 3 gives 3, and -1e308, far outside the range of an int,
// still lands on -1.
TEST(UtilsClamp, BoundsInEitherOrder) {
    struct Case {
        double value, a, b, expected;
    } cases[] = {
        {15, 10, 0, 10}, {-3, 10, 0, 0}, {5, 10, 0, 5},  {10, 10, 0, 10}, {0, 10, 0, 0},
        {15, 0, 10, 10}, {-3, 0, 10, 0}, {5, 0, 10, 5},  {7, 3, 3, 3},    {-1e308, -1, 1, -1},
    };
    for (const auto& c : cases) {
        // Exact comparison is right for these doubles, as each expected result is the value itself
        // or one of its bounds.
        EXPECT_EQ(Utils::clamp(c.value, c.a, c.b), c.expected) << c.value << " in " << c.a << ", " << c.b;
    }
}

// The scratch objects are held by reference all over the engine: a reset must keep them where they are.
TEST(UtilsStatics, ResetZeroesTheScratchObjectsInPlaceAndReseeds) {
    auto& s = Utils::state();
    // References taken before the reset, as a long-lived holder would have them. Comparing their
    // addresses afterwards shows that the objects were zeroed and not replaced.
    platform::geom::Point& point = s.point;
    platform::geom::Rectangle& rect = s.rect;
    point.setTo(3, 4);
    s.point2.setTo(5, 6);
    rect.setTo(1, 2, 3, 4);
    platform::core::Random::seed(42);
    const double first = platform::core::Random::next();
    // Draws a second number so the generator has moved on. Getting `first` again after the reset
    // then means that resetStatics leaves it where seed(42) does.
    platform::core::Random::next();

    Utils::resetStatics();
    EXPECT_EQ(&Utils::state().point, &point);
    EXPECT_EQ(&Utils::state().rect, &rect);
    EXPECT_EQ(point, platform::geom::Point(0, 0));
    EXPECT_EQ(Utils::state().point2, platform::geom::Point(0, 0));
    EXPECT_EQ(rect, platform::geom::Rectangle());
    EXPECT_EQ(Utils::state().zero, platform::geom::Point(0, 0));
    EXPECT_EQ(platform::core::Random::next(), first);
}

// Goes through the class registry by the full dotted name, the way in for callers that know the
// class as text. Arguments travel as a DynamicArray, in the order of the C++ parameters.
TEST(UtilsStatics, ReachableByName) {
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.utils.Utils");
    ASSERT_NE(info, nullptr);
    // The constant is 100000000, far below the largest 32-bit int, 2147483647, so it must not be
    // taken for the limit of the type.
    EXPECT_TRUE(info->getStatic("INTEGER_MAX") == Dynamic(100000000));
    // The literal has fifteen digits and lies slightly below the largest double, so the comparison
    // is with this value and not with the limit from the standard library.
    EXPECT_EQ(info->getStatic("NUMBER_MAX_VALUE").numberOrZero(), 1.79769313486231e308);
    DynamicArray args{Dynamic::array({"a", "b"}), "b"};
    EXPECT_TRUE(info->callStatic("contains", args) == Dynamic(true));
    EXPECT_TRUE(info->callStatic("indexOf", args) == Dynamic(1));
    DynamicArray bounds{15, 10, 0};
    EXPECT_TRUE(info->callStatic("clamp", bounds) == Dynamic(10));
}

// The root holds a, box and d, and box holds b and c. The walk goes depth first in child order,
// giving a, b, c, box, d; the root it starts from is not passed to the callback.
TEST(UtilsDisplay, ApplyToAllChildrenVisitsChildrenBeforeTheirContainer) {
    auto root = std::make_shared<DisplayObjectContainer>();
    auto a = std::make_shared<DisplayObject>();
    auto box = std::make_shared<platform::display::Sprite>();
    auto b = std::make_shared<DisplayObject>();
    auto c = std::make_shared<DisplayObject>();
    auto d = std::make_shared<DisplayObject>();
    root->addChild(a);
    root->addChild(box);
    box->addChild(b);
    box->addChild(c);
    root->addChild(d);

    std::vector<DisplayObject*> order;
    Utils::applyToAllChildren(root, [&](const DisplayObjectPtr& child) { order.push_back(child.get()); });
    EXPECT_EQ(order, (std::vector<DisplayObject*>{a.get(), b.get(), c.get(), box.get(), d.get()}));
}

TEST(UtilsDisplay, ApplyToAllChildrenSurvivesChangesToTheTree) {
    auto root = std::make_shared<DisplayObjectContainer>();
    std::vector<std::shared_ptr<DisplayObject>> kids;
    // `kids` shares ownership, so the original children stay alive after the callback below takes
    // them out of the tree.
    for (int i = 0; i < 4; ++i) kids.push_back(root->addChild(std::make_shared<DisplayObject>()));

    // Each call removes the next child and adds a new one: every original child is still seen
    // once and the walk ends.
    int calls = 0;
    Utils::applyToAllChildren(root, [&](const DisplayObjectPtr&) {
        ++calls;
        // One out at the front and one in at the back: the count stays 4, and after four calls the
        // originals are gone and the four additions remain.
        root->removeChildAt(0);
        root->addChild(std::make_shared<DisplayObject>());
    });
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(root->getNumChildren(), 4);

    // Emptying the container from inside the walk.
    calls = 0;
    Utils::applyToAllChildren(root, [&](const DisplayObjectPtr&) {
        ++calls;
        // The first call already empties the root, yet the callback still runs for the other three
        // children, so the walk cannot depend on what the container holds at that moment. The
        // later calls find nothing left to remove.
        Utils::removeAllChildren(root);
    });
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(root->getNumChildren(), 0);
}

// The root holds box and a plain object, box holds inner and the tilemap, and inner holds leaf.
// The test's own pointers keep the objects alive, so each can be asked about its children and
// parent after the tree is taken apart.
TEST(UtilsDisplay, RemoveAllChildrenEmptiesContainersAndTilemapsAllTheWayDown) {
    auto root = std::make_shared<DisplayObjectContainer>();
    auto box = std::make_shared<platform::display::Sprite>();
    auto inner = std::make_shared<DisplayObjectContainer>();
    auto leaf = std::make_shared<DisplayObject>();
    auto map = std::make_shared<platform::display::Tilemap>(10, 10);
    // Tiles are counted by getNumTiles and not as children, so the tilemap needs emptying of its
    // own.
    map->addTile(platform::display::Tile());
    map->addTile(platform::display::Tile());
    root->addChild(box);
    box->addChild(inner);
    inner->addChild(leaf);
    box->addChild(map);
    root->addChild(std::make_shared<DisplayObject>());

    Utils::removeAllChildren(root);
    EXPECT_EQ(root->getNumChildren(), 0);
    EXPECT_EQ(box->getNumChildren(), 0);
    EXPECT_EQ(inner->getNumChildren(), 0);
    EXPECT_EQ(map->getNumTiles(), 0);
    EXPECT_EQ(leaf->getParent(), nullptr);
    EXPECT_EQ(box->getParent(), nullptr);
    Utils::removeAllChildren(root);  // already empty
    // A null container is accepted. No check follows these two calls; returning without a crash is
    // what they test.
    Utils::removeAllChildren(nullptr);
}

TEST(UtilsStore, SaveCopiesAtTheTimeOfTheCallAndLoadCopiesToo) {
    StoreDir env;
    auto store = SharedObject::getLocal("mySave");
    // A map nested in the list, so a copy of the outer list alone would be caught.
    Dynamic list = Dynamic::array({1, Dynamic::map({{"k", "v"}})});
    Utils::saveToSharedObject(*store, "list", list);
    // Both levels change after the save: the list grows to three and the inner text becomes
    // "changed". The store must still hold two elements and "v".
    list.push(2);
    list.get(1).set("k", "changed");

    Dynamic loaded = Utils::loadFromSharedObject(*store, "list");
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded.get(1).get("k").getString(), "v");
    // Now from the other side: the loaded list grows to three while a second load still gives two.
    loaded.push(3);
    EXPECT_EQ(Utils::loadFromSharedObject(*store, "list").size(), 2u);
    EXPECT_TRUE(Utils::loadFromSharedObject(*store, "absent").isNull());

    // The new value may be of another type than the old one, here a number over a list.
    Utils::saveToSharedObject(*store, "list", 5);  // replaces
    EXPECT_TRUE(Utils::loadFromSharedObject(*store, "list") == Dynamic(5));
    EXPECT_FALSE(platform::io::Files::exists(env.dir.path / "mySave.save"));  // nothing written
}

TEST(UtilsStore, SaveMapAndLoadMapRoundTripAcrossRuns) {
    StoreDir env;
    Dynamic map = Dynamic::map({{"hp", 3}, {"name", "Orv"}, {"items", Dynamic::array({1, 2})}});
    Outcome saved;
    // saveMap opens the store by name, copies the entries in and flushes it, so the restart below
    // finds them on disk.
    Utils::saveMap(map, "mySave", saved.fn());
    EXPECT_EQ(saved.calls, std::vector<bool>{true});
    Utils::saveMap(map, "mySave", nullptr);  // no callback: nothing to call

    env.restart();
    // Starts with an entry of its own to show that loading merges into the map: one kept plus
    // three loaded makes four.
    Dynamic back = Dynamic::map({{"kept", true}});
    Outcome loaded;
    Utils::loadMap(back, "mySave", loaded.fn());
    EXPECT_EQ(loaded.calls, std::vector<bool>{true});
    EXPECT_EQ(Utils::mapCount(back), 4);
    EXPECT_TRUE(back.get("hp") == Dynamic(3));
    EXPECT_EQ(back.get("name").getString(), "Orv");
    EXPECT_EQ(back.get("items").size(), 2u);
    // Lists compare by identity, so two lists with the same 1, 2 are still unequal.
    EXPECT_FALSE(back.get("items") == map.get("items"));  // a copy, not the saved list
    EXPECT_TRUE(back.get("kept") == Dynamic(true));

    Dynamic empty = Dynamic::map();
    Outcome none;
    Utils::loadMap(empty, "neverSaved", none.fn());  // an absent store opens empty
    EXPECT_EQ(none.calls, std::vector<bool>{true});
    EXPECT_EQ(Utils::mapCount(empty), 0);
    // A list has elements but no map entries, so it counts as 0.
    EXPECT_EQ(Utils::mapCount(Dynamic::array({1})), 0);
}

TEST(UtilsStore, FailedFlushTracesAndReportsFalse) {
    testsupport::TempDir dir{"orvint-utils"};
    // The store folder under a plain file cannot be made.
    platform::io::Files::writeText(dir.path / "file", "not a directory");
    // Set by hand and not through StoreDir, as the folder must be one that cannot be created.
    // Nothing fails here or while saving to memory; the error appears at the flush.
    SharedObject::setDirectory(dir.path / "file" / "saves");
    SharedObject::resetStatics();
    {
        // The inner scope takes the trace handler off before the statics are put back below.
        TraceCapture traces;
        Outcome flushed;
        auto store = SharedObject::getLocal("mySave");
        Utils::saveToSharedObject(*store, "hp", 4);
        Utils::flushSharedObject(*store, flushed.fn());
        EXPECT_EQ(flushed.calls, std::vector<bool>{false});
        ASSERT_EQ(traces.lines.size(), 1u);
        // rfind with position 0 looks at the start of the line and nowhere else, so a result of 0
        // means that the line begins with this text.
        EXPECT_EQ(traces.lines[0].rfind("Error: Failed to flush save file: ", 0), 0u) << traces.lines[0];
        EXPECT_NE(traces.lines[0].find("saves"), std::string::npos) << traces.lines[0];

        Outcome mapSaved;
        Utils::saveMap(Dynamic::map({{"hp", 5}}), "mySave", mapSaved.fn());
        EXPECT_EQ(mapSaved.calls, std::vector<bool>{false});
        Utils::flushSharedObject(*store, nullptr);  // traced, nothing to call
        // One trace per failed flush: the direct one, the one inside saveMap and the one without a
        // callback make three.
        EXPECT_EQ(traces.lines.size(), 3u);
    }
    SharedObject::resetStatics();
    SharedObject::setDirectory({});
}

TEST(UtilsStore, UnstorableValueIsRefusedAndTheFlushStillWrites) {
    StoreDir env;
    TraceCapture traces;
    auto store = SharedObject::getLocal("mySave");
    Utils::saveToSharedObject(*store, "tool", 1);
    Utils::saveToSharedObject(*store, "tool", Dynamic::function([](DynamicArray&) { return Dynamic(); }));
    // The escape ends before the k, which is no hex digit, so the key is "bad", the byte FF and
    // "key". FF does not occur in UTF-8, so the key is refused and traced.
    Utils::saveToSharedObject(*store, "bad\xFFkey", 2);
    ASSERT_EQ(traces.lines.size(), 2u);
    EXPECT_TRUE(traces.has("\"tool\""));
    EXPECT_TRUE(Utils::loadFromSharedObject(*store, "tool") == Dynamic(1));  // the entry stays
    EXPECT_FALSE(store->has("bad\xFFkey"));
    Outcome flushed;
    Utils::flushSharedObject(*store, flushed.fn());
    EXPECT_EQ(flushed.calls, std::vector<bool>{true});
    // The store itself still refuses at flush time what reaches it directly.
    store->set("tool", Dynamic::function([](DynamicArray&) { return Dynamic(); }));
    // The same Outcome again: the first flush added true, and this one adds false because the
    // function went in through set without the check that saveToSharedObject makes.
    Utils::flushSharedObject(*store, flushed.fn());
    EXPECT_EQ(flushed.calls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(traces.has("Error: Failed to flush save file: "));
}

TEST(UtilsStore, BadStoreNamesAndMapsAreReportedNotThrown) {
    StoreDir env;
    TraceCapture traces;
    // The first two rows pair a good map with a bad name, the last two a good name with something
    // that is no map.
    struct Case {
        const char* what;
        Dynamic map;
        std::string store;
    } cases[] = {
        {"a name leaving the store folder", Dynamic::map(), "../x"},
        {"an empty name", Dynamic::map(), ""},
        {"a list where a map belongs", Dynamic::array({1}), "mySave"},
        {"no map at all", Dynamic(), "mySave"},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so exactly one false is expected from the save and one from the
        // load.
        Outcome saved, loaded;
        EXPECT_NO_THROW(Utils::saveMap(c.map, c.store, saved.fn())) << c.what;
        EXPECT_NO_THROW(Utils::loadMap(c.map, c.store, loaded.fn())) << c.what;
        EXPECT_EQ(saved.calls, std::vector<bool>{false}) << c.what;
        EXPECT_EQ(loaded.calls, std::vector<bool>{false}) << c.what;
    }
    EXPECT_TRUE(traces.has("store \"../x\" cannot be opened"));
    EXPECT_TRUE(traces.has("not a map from text to value"));
}
