/*
 * Builds small display trees and checks the rules they keep: child order and parent links, refused
 * loops and bad indices, frame hooks that edit the tree during a render, arrival on the stage,
 * transforms and measured sizes, blend mode names and tile ids. Child orders are compared as lists
 * of pointers, so a wrong position shows and not just a wrong count. The hook tests depend on the
 * stage calling onFrame from render, while the event test needs no render, since joining the stage
 * sends the event at once.
 */
#include "platform/core/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/CustomDisplayObject.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace platform::display;
using platform::events::Event;
using platform::events::makeListener;

namespace {

// Raw pointers compare by identity, so two shapes with equal content still count as different
// children. The container keeps the children alive while the list is compared.
std::vector<const DisplayObject*> order(const DisplayObjectContainer& c) {
    std::vector<const DisplayObject*> out;
    for (const auto& ch : c.getChildren()) out.push_back(ch.get());
    return out;
}

}  // namespace

TEST(DisplayObjectContainerTest, ChildOperations) {
    auto parent = std::make_shared<Sprite>();
    auto a = std::make_shared<Shape>(), b = std::make_shared<Shape>(), c = std::make_shared<Shape>();
    parent->addChild(a);
    parent->addChild(b);
    // Inserting at 0 pushes the others up: c, a, b, so a is now at index 1.
    parent->addChildAt(c, 0);
    EXPECT_EQ(order(*parent), (std::vector<const DisplayObject*>{c.get(), a.get(), b.get()}));
    EXPECT_EQ(parent->getNumChildren(), 3);
    EXPECT_EQ(parent->getChildIndex(a), 1);
    EXPECT_EQ(a->getParent(), parent.get());

    parent->addChild(c);  // re-adding moves to the top
    EXPECT_EQ(order(*parent), (std::vector<const DisplayObject*>{a.get(), b.get(), c.get()}));
    parent->setChildIndex(c, 0);
    EXPECT_EQ(order(*parent), (std::vector<const DisplayObject*>{c.get(), a.get(), b.get()}));
    parent->setChildIndex(c, 99);  // clamped
    EXPECT_EQ(parent->getChildIndex(c), 2);
    // The children stand as a, b, c here; the swap exchanges the two ends and leaves b in the
    // middle.
    parent->swapChildren(a, c);
    EXPECT_EQ(order(*parent), (std::vector<const DisplayObject*>{c.get(), b.get(), a.get()}));

    auto stranger = std::make_shared<Shape>();
    parent->swapChildren(a, stranger);  // no effect unless both are children
    EXPECT_EQ(order(*parent), (std::vector<const DisplayObject*>{c.get(), b.get(), a.get()}));
    // Removing an object that is not a child hands the argument back and changes nothing. Lookups
    // answer a miss with -1 or null, and removeChildAt out of range also gives null instead of
    // throwing.
    EXPECT_EQ(parent->removeChild(stranger), stranger);
    EXPECT_EQ(parent->getChildIndex(stranger), -1);
    EXPECT_EQ(parent->getChildAt(7), nullptr);
    EXPECT_EQ(parent->removeChildAt(-1), nullptr);

    // The order is c, b, a since the swap, so index 1 is b. Removal by index returns the removed
    // child and clears its parent link.
    EXPECT_EQ(parent->removeChildAt(1), b);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_TRUE(parent->contains(a));
    // A container counts as containing itself, which the loop check in addChild also has to refuse
    // as a separate case.
    EXPECT_TRUE(parent->contains(parent));
    EXPECT_FALSE(parent->contains(b));
    parent->removeChildren();
    EXPECT_EQ(parent->getNumChildren(), 0);
    EXPECT_EQ(a->getParent(), nullptr);
}

// placeFirst against what it replaces: each listed child moved to index 0, the last first. In the
// lists, 0..4 name the five children, -1 a stranger and -2 a null.
TEST(DisplayObjectContainerTest, PlaceFirstOrdersAsMovesToTheBottomWould) {
    // The lists cover nothing listed, one child, full reversal, repeats, and entries that are not
    // children. For {1, 3, 1} the moves bring 1, then 3, then 1 to the bottom, giving 1, 3, 0, 2,
    // 4: the first mention of a repeated child decides its place.
    const std::vector<std::vector<int>> cases = {
        {}, {2}, {4, 3, 2, 1, 0}, {3, 0}, {1, 3, 1}, {0, 1, 2, 3, 4}, {-1, 4, -2, 2}, {2, 2, 2}, {-1, -2},
    };
    for (const auto& listed : cases) {
        // Two parents hold five shapes each, created in the same order, so position k in one list
        // matches position k in the other.
        std::vector<DisplayObjectPtr> mine, theirs;
        auto placed = std::make_shared<Sprite>(), moved = std::make_shared<Sprite>();
        for (int k = 0; k < 5; ++k) {
            mine.push_back(placed->addChild(std::make_shared<Shape>()));
            theirs.push_back(moved->addChild(std::make_shared<Shape>()));
        }
        auto stranger = std::make_shared<Shape>();
        std::vector<DisplayObjectPtr> list;
        for (int k : listed) list.push_back(k >= 0 ? mine[std::size_t(k)] : (k == -1 ? stranger : nullptr));
        placed->placeFirst(list);
        // The reference goes backwards because each move to index 0 lands below the earlier ones.
        // For {3, 0}, 0 moves first and 3 after it, which gives 3, 0, 1, 2, 4. Strangers and nulls
        // are skipped, as placeFirst must ignore them.
        for (std::size_t k = listed.size(); k-- > 0;) {
            if (listed[k] >= 0) moved->setChildIndex(theirs[std::size_t(listed[k])], 0);
        }
        std::vector<int> got, want;
        // Turns each child back into its number from 0 to 4 so that both parents can be compared.
        // A child outside the original five would read as 5.
        for (const auto& c : placed->getChildren()) got.push_back(int(std::find(mine.begin(), mine.end(), c) - mine.begin()));
        for (const auto& c : moved->getChildren()) want.push_back(int(std::find(theirs.begin(), theirs.end(), c) - theirs.begin()));
        EXPECT_EQ(got, want) << "listed " << ::testing::PrintToString(listed);
        placed->placeFirst(list);  // the marks were cleared: the same list again changes nothing
        got.clear();
        for (const auto& c : placed->getChildren()) got.push_back(int(std::find(mine.begin(), mine.end(), c) - mine.begin()));
        EXPECT_EQ(got, want) << "again, listed " << ::testing::PrintToString(listed);
    }
}

TEST(DisplayObjectContainerTest, AddingTakesTheChildFromItsPreviousParent) {
    auto p1 = std::make_shared<Sprite>(), p2 = std::make_shared<Sprite>();
    auto child = std::make_shared<Sprite>();
    p1->addChild(child);
    // There is no removeChild in between: the add itself must detach the child from p1, or it
    // would be listed under two parents.
    p2->addChild(child);
    EXPECT_EQ(p1->getNumChildren(), 0);
    EXPECT_EQ(child->getParent(), p2.get());
}

TEST(DisplayObjectContainerTest, RejectsCyclesAndBadIndicesSayingTheValueAndTheFix) {
    auto outer = std::make_shared<Sprite>(), inner = std::make_shared<Sprite>();
    outer->addChild(inner);
    auto other = std::make_shared<Shape>();
    struct Case {
        const char* name;
        std::function<void()> add;
        const char* message;
    };
    // outer holds one child, so a new child may go to 0 or 1, and the messages name that range.
    // The whole text is compared, so rewording an error means changing it here too.
    const Case cases[] = {
        {"ancestor", [&] { inner->addChild(outer); },
         "addChild: the child is an ancestor of this container, which would make a loop; add it to a container outside its own subtree"},
        {"itself", [&] { outer->addChild(outer); },
         "addChild: the child is this container itself, which would make a loop; add it to a container outside its own subtree"},
        {"index past the end", [&] { outer->addChildAt(other, 5); }, "addChildAt: index 5 is outside 0..1; use addChild to append"},
        {"negative index", [&] { outer->addChildAt(other, -1); }, "addChildAt: index -1 is outside 0..1; use addChild to append"},
        // A child already here moves within the list, so one slot fewer.
        {"own child past the end", [&] { outer->addChildAt(inner, 1); }, "addChildAt: index 1 is outside 0..0; use addChild to append"},
        {"null", [&] { outer->addChild(nullptr); }, "addChild: the child is null; pass a display object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.add();
            // Reached only when the add did not throw; without it a missing check would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const platform::core::Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A refused add must leave the tree as it was: outer still has just inner, and the shape
    // offered at bad indices has no parent.
    EXPECT_EQ(outer->getNumChildren(), 1);
    EXPECT_EQ(other->getParent(), nullptr);
}

TEST(DisplayObjectContainerTest, ChildrenOutliveADestroyedParent) {
    auto child = std::make_shared<Shape>();
    {
        // The inner scope destroys the parent while the test still owns the child. The child's
        // parent link is a plain pointer, so the parent has to clear it on its way out or it would
        // dangle.
        auto parent = std::make_shared<Sprite>();
        parent->addChild(child);
    }
    EXPECT_EQ(child->getParent(), nullptr);
}

namespace {

// Counts its frame calls and then runs a replaceable action. The count goes up before the action,
// so a hook that removes itself is still counted, and an empty action just counts.
struct Hook : CustomDisplayObject {
    std::function<void(Hook&)> run;
    int calls = 0;
    void onFrame() override {
        ++calls;
        if (run) run(*this);
    }
};

}  // namespace

TEST(StageTest, FrameHooksMayChangeTheTreeTheyAreIn) {
    // onFrame runs while the stage walks its tree: a hook that removes itself, or adds or
    // removes others, must not disturb the walk.
    auto stage = std::make_shared<Stage>(4, 4);
    auto layer = std::make_shared<Sprite>();
    stage->addChild(layer);
    auto quitter = std::make_shared<Hook>();
    auto adder = std::make_shared<Hook>();
    auto victim = std::make_shared<Hook>();
    auto late = std::make_shared<Hook>();
    // The hook captures the local by reference, so it holds no owning pointer to itself and makes
    // no ownership cycle.
    quitter->run = [&](Hook& self) { self.getParent()->removeChild(quitter); };
    adder->run = [&](Hook&) {
        // The guard lets the additions happen in the first frame only; by the second, late already
        // has a parent.
        if (!late->getParent()) {
            for (int i = 0; i < 8; ++i) layer->addChildAt(std::make_shared<Sprite>(), 0);  // grows the list under the walk
            layer->addChild(late);
        }
        // In the second frame victim is no longer a child, so this removal does nothing.
        layer->removeChild(victim);
    };
    // The order matters: quitter shifts the list before adder is reached, and adder removes victim
    // before its turn comes.
    layer->addChild(quitter);
    layer->addChild(adder);
    layer->addChild(victim);
    stage->render();
    EXPECT_EQ(quitter->calls, 1);
    EXPECT_EQ(quitter->getParent(), nullptr);
    EXPECT_EQ(adder->calls, 1);
    EXPECT_EQ(victim->calls, 0) << "taken off the stage by an earlier hook this frame";
    EXPECT_EQ(late->calls, 0) << "added during the frame: called from the next one";
    stage->render();
    EXPECT_EQ(quitter->calls, 1);
    EXPECT_EQ(adder->calls, 2);
    EXPECT_EQ(late->calls, 1);
    // A hook whose removal drops the last owner stays alive until its call returns.
    auto lone = std::make_shared<Hook>();
    // Works through self because the local pointer is reset before the render. The layer was
    // emptied first, so the child at index 0 is this hook.
    lone->run = [](Hook& self) { self.getParent()->removeChild(self.getParent()->getChildAt(0)); };
    layer->removeChildren();
    layer->addChild(lone);
    std::weak_ptr<Hook> watch = lone;
    // From here the layer is the only owner, so the removal inside the hook drops the last stored
    // reference. The weak pointer can then tell whether the hook was freed after the render.
    lone.reset();
    stage->render();
    EXPECT_TRUE(watch.expired());
}

TEST(StageTest, AddedToStageReachesEveryDescendantOnce) {
    auto stage = std::make_shared<Stage>(4, 4);
    auto branch = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Shape>();
    branch->addChild(leaf);
    int branchCount = 0, leafCount = 0;
    auto onBranch = makeListener([&](Event&) { ++branchCount; });
    auto onLeaf = makeListener([&](Event& e) {
        ++leafCount;
        EXPECT_EQ(e.target, leaf.get());
    });
    // The listeners go on before the branch has a stage. The branch joins a container that is off
    // the stage first, which must send nothing; the single add of that container then has to reach
    // both branch and leaf.
    branch->addEventListener(Event::ADDED_TO_STAGE, onBranch);
    leaf->addEventListener(Event::ADDED_TO_STAGE, onLeaf);

    auto offStage = std::make_shared<Sprite>();
    offStage->addChild(branch);
    EXPECT_EQ(branchCount, 0);
    stage->addChild(offStage);
    EXPECT_EQ(branchCount, 1);
    EXPECT_EQ(leafCount, 1);
    EXPECT_EQ(leaf->getStage(), stage.get());
    offStage->removeChild(branch);
    // Taking the branch off must clear the stage seen from the leaf too, although the leaf's own
    // parent did not change.
    EXPECT_EQ(leaf->getStage(), nullptr);
}

TEST(StageTest, FocusSizeAndColour) {
    Stage stage(8, 6, 0xFF112233);
    // The colour keeps only red, green and blue: 0xFF112233 reads back as 0x112233, and the buffer
    // puts full alpha back in.
    EXPECT_EQ(stage.getColor(), 0x112233u);
    auto focus = std::make_shared<Sprite>();
    stage.setFocus(focus);
    EXPECT_EQ(stage.getFocus(), focus);
    focus.reset();
    EXPECT_EQ(stage.getFocus(), nullptr);  // the stage does not keep it alive
    stage.setSize(3, 2);
    EXPECT_EQ(stage.getStageWidth(), 3);
    // The buffer is looked at after a render at the new size of 3 by 2.
    stage.render();
    EXPECT_EQ(stage.getBuffer().width, 3);
    EXPECT_EQ(stage.getBuffer().pixels[0], 0xFF112233u);
}

TEST(DisplayObjectTest, TransformProperties) {
    Sprite s;
    s.setX(10);
    s.setY(20);
    s.setRotation(90);
    s.setScaleX(2);
    const auto p = s.localToGlobal({1, 0});
    // Scaled to (2, 0), turned a quarter clockwise to (0, 2), moved by (10, 20).
    EXPECT_NEAR(p.x, 10, 1e-9);
    EXPECT_NEAR(p.y, 22, 1e-9);
    const auto back = s.globalToLocal(p);
    EXPECT_NEAR(back.x, 1, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);

    Sprite m;
    // The matrix sends (1, 0) to (0, 3) before translation: a quarter turn with length 3, hence
    // rotation 90 and scaleX 3. It sends (0, 1) to (-2, 0), whose length gives scaleY 2.
    m.setTransformMatrix(platform::geom::Matrix(0, 3, -2, 0, 5, 6));
    EXPECT_NEAR(m.getRotation(), 90, 1e-9);
    EXPECT_NEAR(m.getScaleX(), 3, 1e-9);
    EXPECT_NEAR(m.getScaleY(), 2, 1e-9);
    EXPECT_EQ(m.getX(), 5);
}

TEST(DisplayObjectTest, WidthAndHeightComeFromBoundsAndSettersScale) {
    auto bmp = std::make_shared<Bitmap>(std::make_shared<BitmapData>(10, 4));
    EXPECT_EQ(bmp->getWidth(), 10);
    bmp->setWidth(25);
    // Setting a width changes the scale: 25 over a bitmap 10 wide is 2.5, and a height of 2 over 4
    // is 0.5.
    EXPECT_DOUBLE_EQ(bmp->getScaleX(), 2.5);
    EXPECT_DOUBLE_EQ(bmp->getWidth(), 25);
    bmp->setHeight(2);
    EXPECT_DOUBLE_EQ(bmp->getScaleY(), 0.5);

    Sprite parent;
    auto child = std::make_shared<Shape>();
    child->getGraphics()->beginFill(0);
    child->getGraphics()->drawRect(0, 0, 5, 5);
    child->setX(10);
    parent.addChild(child);
    // The width is the extent of the content, from 10 to 15, and not the distance from the
    // parent's origin, so it is 5.
    EXPECT_DOUBLE_EQ(parent.getWidth(), 5);
    EXPECT_EQ(parent.getBounds(&parent), platform::geom::Rectangle(10, 0, 5, 5));

    Tilemap map(100, 50);
    map.setWidth(30);  // a tilemap's width is its clip size, not a scale
    EXPECT_EQ(map.getScaleX(), 1);
    EXPECT_EQ(map.getWidth(), 30);
}

TEST(DisplayObjectTest, BlendModesByName) {
    // An empty mode means the name is not accepted. Matching is case-sensitive, and "layer" is
    // refused although BlendMode has a LAYER value.
    struct Case { const char* name; std::optional<BlendMode> mode; };
    const Case cases[] = {
        {"add", BlendMode::ADD}, {"alpha", BlendMode::ALPHA}, {"darken", BlendMode::DARKEN},
        {"difference", BlendMode::DIFFERENCE}, {"erase", BlendMode::ERASE}, {"hardlight", BlendMode::HARDLIGHT},
        {"invert", BlendMode::INVERT}, {"lighten", BlendMode::LIGHTEN}, {"multiply", BlendMode::MULTIPLY},
        {"normal", BlendMode::NORMAL}, {"overlay", BlendMode::OVERLAY}, {"screen", BlendMode::SCREEN},
        {"subtract", BlendMode::SUBTRACT}, {"layer", std::nullopt}, {"shader", std::nullopt},
        {"Normal", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(blendModeFromName(c.name), c.mode) << c.name;
        Shape s;
        // Starting from MULTIPLY proves that an unknown name resets the mode to NORMAL; a setter
        // that ignored the name would leave MULTIPLY behind.
        s.setBlendMode(BlendMode::MULTIPLY);
        s.setBlendModeName(c.name);
        EXPECT_EQ(s.getBlendMode(), c.mode.value_or(BlendMode::NORMAL)) << c.name;
    }
    // These pin the numeric values, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(BlendMode::SUBTRACT), 14);
    EXPECT_EQ(static_cast<int>(BlendMode::NORMAL), 10);
}

TEST(TilesetTest, IdsCountFromZero) {
    Tileset ts(std::make_shared<BitmapData>(8, 8));
    EXPECT_EQ(ts.addRect({0, 0, 4, 4}), 0);
    EXPECT_EQ(ts.addRect({4, 0, 4, 4}), 1);
    EXPECT_EQ(ts.getRect(1)->x, 4);
    // Two rectangles have ids 0 and 1, so id 2 is the first unknown one and gives null.
    EXPECT_EQ(ts.getRect(2), nullptr);
}
