// Interface elements and their manager: construction, positions, showing on the HUD, a layer or
// inside the parent, hiding and killing, creation by name, display with children, deletion and
// clearing, and the by-name registration.
#include "UiFixture.h"

#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/scene/Layer.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/Bitmap.h"

#include <functional>

using namespace uitest;
using platform::core::Dynamic;

namespace {

class InterfaceElementTest : public UiTest {
protected:
    // The HUD layer's own children, then the elements' wrappers.
    int hudShown() const { return bare.engine->hudLayer->getNumChildren() - hudBase; }
    // Read while the fixture is constructed, before the test body shows anything, so hudShown()
    // counts only what the test itself adds to the layer.
    int hudBase = bare.engine->hudLayer->getNumChildren();
};

TEST_F(InterfaceElementTest, ANewElementHasItsStartValues) {
    auto e = InterfaceElement::make("e", 10, 20, nullptr);
    EXPECT_EQ(e->sx, 10);
    EXPECT_EQ(e->lx, 10);
    EXPECT_EQ(e->sy, 20);
    EXPECT_EQ(e->ly, 20);
    EXPECT_EQ(e->width, 32);
    EXPECT_EQ(e->height, 32);
    EXPECT_EQ(e->margin_top + e->margin_bottom + e->margin_left + e->margin_right + e->margin_title, 20);
    EXPECT_EQ(e->layerID, 0);
    e->attachToLayer(-1);
    EXPECT_EQ(e->layerID, -1);
    EXPECT_EQ(e->title_justify, InterfaceElement::JUSTIFY_CENTER);
    EXPECT_EQ(e->background_color, 0x263248);
    EXPECT_TRUE(e->getValue().isNull());
    EXPECT_FALSE(e->image);
}

TEST_F(InterfaceElementTest, PositionsMoveOnlyTheElementItself) {
    auto outer = InterfaceElement::make("outer", 10, 0, nullptr);
    auto mid = InterfaceElement::make("mid", 100, 0, outer);
    auto inner = InterfaceElement::make("inner", 5, 0, mid);
    // Screen positions add up along the parents: 10 + 100 + 5.
    EXPECT_EQ(inner->screenX(), 115);
    ASSERT_EQ(mid->children.size(), 1u);
    EXPECT_EQ(inner->getParent(), mid);

    mid->setPosition(50, 20);
    EXPECT_EQ(mid->lx, 50);
    EXPECT_EQ(mid->sx, 50);
    EXPECT_EQ(mid->sy, 20);
    // Setting the same position again must change nothing: setPosition places the element and does
    // not add to where it was.
    mid->setPosition(50, 20);
    EXPECT_EQ(mid->sx, 50);
    // The child is relative: it moves once on screen, its own fields stay.
    EXPECT_EQ(inner->sx, 5);
    EXPECT_EQ(inner->lx, 5);
    // Now 10 + 50 + 5, worked out from the parents on request, which is why the child's own fields
    // need no update.
    EXPECT_EQ(inner->screenX(), 65);
    EXPECT_EQ(inner->screenY(), 20);

    // Unlike setPosition, moveChild shifts sx down the whole branch, 50 to 51 here and 5 to 6 in
    // the child, and leaves lx at the position that was set.
    mid->moveChild(1, 2);
    EXPECT_EQ(mid->sx, 51);
    EXPECT_EQ(inner->sx, 6);
    EXPECT_EQ(mid->lx, 50);
}

TEST_F(InterfaceElementTest, ShowingTwiceKeepsOneObjectAndSwapsThePicture) {
    auto e = top("e", 7, 9);
    e->render();
    e->show();
    auto first = e->imageInstance;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getParent(), bare.engine->hudLayer.get());
    EXPECT_EQ(first->get_imgX(), 7);
    EXPECT_EQ(first->get_imgY(), 9);
    e->render();
    e->show();
    // The second show reuses the wrapper and only gives its bitmap the latest picture. A fresh
    // wrapper would leave the old one on the layer and make the count below 2.
    EXPECT_EQ(e->imageInstance, first);
    EXPECT_EQ(first->img->getBitmapData(), e->image);
    EXPECT_EQ(hudShown(), 1);
}

TEST_F(InterfaceElementTest, HidingAndShowingAgainPutsItOnTop) {
    auto a = top("a");
    auto b = top("b");
    a->show();
    b->show();
    auto& hud = *bare.engine->hudLayer;
    EXPECT_EQ(hud.getChildIndex(a->imageInstance), hudBase);
    a->hide();
    EXPECT_FALSE(a->imageInstance);
    a->show();
    // Hiding dropped the wrapper, so showing appends a new one: b has moved down to hudBase and a
    // now lies above it.
    EXPECT_EQ(hud.getChildIndex(a->imageInstance), hudBase + 1);
    EXPECT_EQ(hudShown(), 2);
}

TEST_F(InterfaceElementTest, ChildrenShowInsideTheirParentOrWarn) {
    auto p = top("p");
    auto c = child("c", "p", 3, 4);
    c->show();
    EXPECT_TRUE(trace.has("WARNING: Cannot show InterfaceElement \"c\" to parent. Parent has no image instance. "
                          "Be sure render( ) was called!"));
    // The wrapper is made even though there is nowhere to put it, so code that reads imageInstance
    // must not take it as proof that the element is on screen.
    EXPECT_FALSE(c->imageInstance->getParent());
    // It stays invisible until hidden and shown after the parent.
    p->show();
    // This show finds the wrapper left by the first one and does not attach it again, although the
    // parent now has its own. Hiding discards that wrapper, and the next show makes one and
    // attaches it.
    c->show();
    EXPECT_FALSE(c->imageInstance->getParent());
    c->hide();
    c->show();
    EXPECT_EQ(c->imageInstance->getParent(), p->imageInstance.get());
}

TEST_F(InterfaceElementTest, TopLevelElementsGoToTheirLayerOrWarn) {
    // The fourth argument is the layer. Layer 0 exists in the engine and takes the wrapper; 7 does
    // not, and leaves it without a parent.
    auto onLayer = top("onLayer", 0, 0, 0);
    onLayer->show();
    EXPECT_EQ(onLayer->imageInstance->getParent(), bare.engine->actorsPerLayer->get(0).get());
    auto nowhere = top("nowhere", 0, 0, 7);
    nowhere->show();
    EXPECT_TRUE(trace.has("WARNING: Cannot show InterfaceElement \"nowhere\" on layer 7. No such layer."));
    EXPECT_FALSE(nowhere->imageInstance->getParent());
}

TEST_F(InterfaceElementTest, ShowingAClickableElementTurnsItsWrapperToAButton) {
    auto e = top("e");
    e->can_click = true;
    e->show();
    EXPECT_TRUE(e->imageInstance->getButtonMode());
}

TEST_F(InterfaceElementTest, HidingResetsTheFieldButKillingDoesNot) {
    auto p = top("p");
    auto c = child("c", "p");
    field(p);
    field(c);
    M::showElement("p", true);
    M::hideElement("p", true);
    // The child's field is reset before its parent's, as hiding works from the leaves up.
    EXPECT_EQ(resets, (std::vector<std::string>{"c", "p"}));
    resets.clear();
    M::showElement("p", true);
    // Killing marks the whole branch as deleting and drops its wrappers, but the elements stay in
    // the manager's list. That is why the value of "p" can still be asked for by name at the end.
    p->kill();
    EXPECT_TRUE(resets.empty());
    EXPECT_TRUE(p->is_deleting);
    EXPECT_TRUE(c->is_deleting);
    EXPECT_FALSE(p->imageInstance);
    EXPECT_FALSE(c->imageInstance);
    EXPECT_EQ(hudShown(), 0);
    EXPECT_EQ(M::getValue("p").toString(), "typed");
}

// ---- the manager ----

TEST_F(InterfaceElementTest, GeneratedNamesAndTheirCollisions) {
    EXPECT_EQ(M::createInterfaceElement(0, 0, -1, 0), "GUI.0");
    EXPECT_EQ(M::createInterfaceElement(0, 0, -1, 0), "GUI.1");
    M::deleteInterfaceByName("GUI.0");
    trace.lines.clear();
    // The number in a generated name is the current count of elements, not a running counter. With
    // GUI.0 deleted one element is left, so the next name is GUI.1 again, which is taken; creation
    // then fails with an empty name.
    EXPECT_EQ(M::createInterfaceElement(0, 0, -1, 0), "");
    EXPECT_EQ(trace.lines, std::vector<std::string>{"WARNING: InterfaceElement by name \"GUI.1\" already defined."});
    top("Panel");
    child("x", "Panel");
    child("y", "Panel");
    // A child's number counts the parent's children, not all elements: Panel has two, x and y,
    // while the manager holds four elements by now.
    EXPECT_EQ(M::createChildInterfaceElement(0, 0, "Panel", 0), "GUI.Panel.2");
    EXPECT_EQ(M::createChildInterfaceElement(0, 0, "none", 0), "");
    EXPECT_TRUE(trace.has("WARNING: No InterfaceElement by name \"none\"."));
}

TEST_F(InterfaceElementTest, CreationRefusals) {
    top("a");
    struct Case {
        const char* name;
        const char* parent;  // null: top level
        const char* warning;
    } cases[] = {
        {"a", nullptr, "WARNING: InterfaceElement by name \"a\" already defined."},
        {"a", "a", "WARNING: InterfaceElement by name \"a\" already defined."},
        // Both wrong: only the missing parent is reported.
        {"a", "ghost", "WARNING: No InterfaceElement by name \"ghost\"."},
    };
    // A null parent in the table takes the top-level route. The parent is looked up before the
    // name is compared, which decides the warning when both are wrong.
    for (const auto& c : cases) {
        trace.lines.clear();
        auto e = c.parent ? child(c.name, c.parent) : top(c.name);
        EXPECT_FALSE(e) << c.name;
        EXPECT_EQ(trace.lines, std::vector<std::string>{c.warning}) << c.name;
    }
    // Refused elements must not stay registered: only the first "a" is left.
    EXPECT_EQ(M::state().interfaceElements.size(), 1u);
}

TEST_F(InterfaceElementTest, LookUpsAndMissingNames) {
    top("a");
    EXPECT_TRUE(M::isInterfaceByName("a"));
    EXPECT_FALSE(M::isInterfaceByName("A"));
    EXPECT_FALSE(M::showingInterfaceByName("a"));
    for (auto op : {+[] { M::showElement("x", true); }, +[] { M::hideElement("x", false); },
                    +[] { M::renderElement("x"); }}) {
        trace.lines.clear();
        op();
        EXPECT_EQ(trace.lines, std::vector<std::string>{"WARNING: No InterfaceElement by name \"x\"."});
    }
    trace.lines.clear();
    // Deleting an unknown name is silent, unlike showing, hiding or rendering one.
    M::deleteInterfaceByName("x");
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(InterfaceElementTest, ShowingWithoutChildrenCountsEachShow) {
    top("a");
    M::showElement("a", false);
    M::showElement("a", false);
    EXPECT_EQ(activeIds(), (std::vector<std::string>{"a", "a"}));
    // Each show added an entry to the active list and a hide takes out one. The element therefore
    // still counts as showing by name although its wrapper is already gone.
    M::hideElement("a", false);
    EXPECT_TRUE(M::showingInterfaceByName("a"));
    EXPECT_FALSE(M::getInterfaceByName("a")->imageInstance);
}

TEST_F(InterfaceElementTest, TreesShowInPreOrderAndHideInPostOrder) {
    top("A");
    child("B", "A");
    child("C", "B");
    child("D", "A");
    for (const auto* n : {"A", "B", "C", "D"}) field(M::getInterfaceByName(n));
    // Parents come first because a child is attached to its parent's wrapper, which has to exist
    // by then. Hiding runs the other way, children before parents: C, B, D, A.
    M::showElement("A", true);
    EXPECT_EQ(activeIds(), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(M::getInterfaceByName("C")->imageInstance->getParent(), M::getInterfaceByName("B")->imageInstance.get());
    M::hideElement("A", true);
    EXPECT_EQ(resets, (std::vector<std::string>{"C", "B", "D", "A"}));
    EXPECT_TRUE(activeIds().empty());
}

TEST_F(InterfaceElementTest, HideNotClickedSparesTheClickedElement) {
    auto a = top("a");
    M::showElement("a", false);
    // The mark alone spares the element; once it is cleared, the same call hides it and takes it
    // off the active list.
    a->was_clicked = true;
    M::hideNotClicked(a, false);
    EXPECT_TRUE(a->imageInstance);
    a->was_clicked = false;
    M::hideNotClicked(a, false);
    EXPECT_FALSE(a->imageInstance);
    EXPECT_TRUE(activeIds().empty());
}

TEST_F(InterfaceElementTest, DeletionTakesTheTreeOutOfEveryList) {
    auto root = top("root");
    auto dialog = child("dialog", "root");
    child("ok", "dialog");
    child("cancel", "dialog");
    M::showElement("root", true);
    // Puts "ok" on the active list a second time, after root, dialog, ok and cancel. Deleting the
    // dialog must remove both entries, or the list would keep an element that no longer exists by
    // name.
    M::showElement("ok", false);
    M::deleteInterfaceByName("dialog");
    EXPECT_FALSE(M::isInterfaceByName("ok"));
    EXPECT_FALSE(M::isInterfaceByName("dialog"));
    EXPECT_TRUE(M::isInterfaceByName("root"));
    EXPECT_EQ(activeIds(), std::vector<std::string>{"root"});
    EXPECT_TRUE(root->children.empty());
    // The local pointer keeps the dialog alive after the manager has dropped it, so its mark can
    // still be read.
    EXPECT_TRUE(dialog->is_deleting);
    // Only its own bitmap is left in the root's wrapper.
    EXPECT_EQ(root->imageInstance->getNumChildren(), 1);
    // Nothing of the deleted tree is hit any more.
    EXPECT_EQ(M::hitElement(1, 1), root);
}

TEST_F(InterfaceElementTest, ClearingHidesEverythingAndLeavesNoElementAlive) {
    // Outlives the block below, whose local pointer ends before the clearing. Whatever still held
    // the element afterwards would keep this from expiring.
    std::weak_ptr<InterfaceElement> watched;
    {
        auto a = top("a");
        child("a1", "a");
        top("b");
        top("c");
        // The element stores a callable bound to itself; a strong reference in it would be a cycle
        // that clearing the lists could not break.
        a->on_click = InterfaceElement::callableOf(a, &InterfaceElement::hide);
        watched = a;
        for (const auto* n : {"a", "b", "c"}) M::showElement(n, true);
    }
    M::clearElements();
    EXPECT_TRUE(M::state().interfaceElements.empty());
    EXPECT_TRUE(M::state().activeInterfaceElements.empty());
    EXPECT_EQ(hudShown(), 0);
    // The stored callable holds its element weakly.
    EXPECT_TRUE(watched.expired());
}

TEST_F(InterfaceElementTest, ByNameCallsReachTheManager) {
    auto* cls = platform::core::ClassRegistry::find("InterfaceManager");
    ASSERT_TRUE(cls);
    platform::core::DynamicArray make{Dynamic(1), Dynamic(2), Dynamic("n"), Dynamic(-1), Dynamic(0)};
    const Dynamic e = cls->callStatic("createInterfaceElementWithName", make);
    ASSERT_TRUE(e.getObjectAs<InterfaceElement>());
    // The second argument, read back by member name, which shows that x and y kept their order on
    // the way through.
    EXPECT_EQ(platform::core::getMember(e, "sy").asInt(), 2);
    // A wrong-class element does nothing but trace.
    platform::core::DynamicArray bad{Dynamic("not an element"), Dynamic(true)};
    trace.lines.clear();
    cls->callStatic("showElement2", bad);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"InterfaceManager.showElement2: needs an InterfaceElement; nothing shown"});
    EXPECT_TRUE(activeIds().empty());
}

// The two lists set by name keep their elements only: a null entry crashed the next look-up.
TEST_F(InterfaceElementTest, ListsSetByNameKeepOnlyElements) {
    auto* cls = platform::core::ClassRegistry::find("InterfaceManager");
    ASSERT_TRUE(cls);
    auto a = top("a");
    auto b = top("b");
    // The text "b" is dropped although an element has that id: entries are not looked up by name.
    // With the null and the 3 that makes three dropped. A null in place of the whole list empties
    // it without a warning, while a lone text counts as one dropped value.
    struct Case {
        Dynamic value;
        std::vector<std::string> kept;
        std::size_t dropped;
    } cases[] = {
        {Dynamic::array({Dynamic(a), Dynamic(), Dynamic(3), Dynamic("b"), Dynamic(b)}), {"a", "b"}, 3},
        {Dynamic::array({Dynamic(b), Dynamic(a)}), {"b", "a"}, 0},
        {Dynamic(), {}, 0},
        {Dynamic("a"), {}, 1},
    };
    for (const char* list : {"interfaceElements", "activeInterfaceElements"}) {
        for (const auto& c : cases) {
            trace.lines.clear();
            // Replaces the whole list, so each row starts afresh, and the kept elements stay in
            // the order given.
            cls->setStatic(list, c.value);
            std::vector<std::string> ids;
            for (const auto& e : list[0] == 'i' ? M::state().interfaceElements : M::state().activeInterfaceElements) {
                ids.push_back(e->id);
            }
            EXPECT_EQ(ids, c.kept) << list;
            const std::vector<std::string> warned{
                std::string("WARNING: InterfaceManager.") + list + ": " + std::to_string(c.dropped) +
                " value(s) that are not InterfaceElements left out; set a list of elements"};
            EXPECT_EQ(trace.lines, c.dropped ? warned : std::vector<std::string>{}) << list;
            // Look-ups and passes walk what was kept.
            M::getInterfaceByName("nobody");
            M::processMouseMotion();
        }
    }
}

// A link that would make the tree loop is refused, by addChild and by name: showing, hiding and
// deleting walk the children, positions walk the parents, and a loop never ended.
TEST_F(InterfaceElementTest, LinksThatWouldLoopTheTreeAreRefused) {
    // A chain a, b, c with x offsets 10, 5 and 1, so c stands at 16 on screen as long as the links
    // are intact.
    auto a = top("a", 10, 0);
    auto b = child("b", "a", 5, 0);
    auto c = child("c", "b", 1, 0);
    auto other = top("other");
    auto loop = [](const char* who, const char* other, const char* link) {
        return "WARNING: InterfaceElement \"" + std::string(who) + "\" cannot take \"" + other + "\" as its " + link +
               ": the tree would loop; nothing changed.";
    };
    const auto set = [](const InterfaceElementPtr& e, const char* field, const Dynamic& v) {
        platform::core::setMember(Dynamic(e), field, v);
    };
    // The loops are tried from both ends: an ancestor as child, a descendant as parent, an element
    // linked to itself, and an ancestor inside a whole list of children. The rows share one tree,
    // so each refusal has to leave it as it was for the next.
    struct Case {
        std::function<void()> link;
        std::string warning;
    } cases[] = {
        {[&] { c->addChild(a); }, loop("c", "a", "child")},
        {[&] { a->addChild(a); }, loop("a", "a", "child")},
        {[&] { set(a, "parent", Dynamic(c)); }, loop("a", "c", "parent")},
        {[&] { set(b, "parent", Dynamic(b)); }, loop("b", "b", "parent")},
        {[&] { set(c, "children", Dynamic::array({Dynamic(other), Dynamic(), Dynamic(a)})); }, loop("c", "a", "child")},
    };
    for (const auto& k : cases) {
        trace.lines.clear();
        k.link();
        EXPECT_EQ(trace.lines, std::vector<std::string>{k.warning});
    }
    // The last case kept the element and left out the null: c holds "other" only.
    ASSERT_EQ(c->children.size(), 1u);
    EXPECT_EQ(c->children[0], other);
    // The refused links must not have detached anything either: a still has b as its only child,
    // and b still has a as its parent.
    EXPECT_EQ(a->children, std::vector<InterfaceElementPtr>{b});
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(c->screenX(), 16);
    // A link that makes no loop is taken as before.
    platform::core::setMember(Dynamic(other), "parent", Dynamic(c));
    EXPECT_EQ(other->getParent(), c);
    // Showing and deleting walk the whole tree, now with "other" below c, and would not return if
    // a loop had got in.
    M::showElement("a", true);
    M::deleteInterfaceByName("a");
    EXPECT_TRUE(activeIds().empty());
}

}  // namespace
