// The block editor's toggle buttons and palette blocks on a bare engine: buttons latch on a
// release while lit, turn off the others of their group (actor group 12, the same number) before
// shouting their scene event; a palette block's generator hands its type to its image, and a
// press on the image writes the selection into "Editor Behavior".
#include "../flow/ScreensFixture.h"

#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapAnimation.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/core/ClassBuilder.h"
#include "scripts/editor/Design_155_155_PaletteBehavior.h"
#include "scripts/editor/Design_156_156_PaletteGenerator.h"
#include "scripts/editor/Design_192_192_ToggleButton.h"

namespace blockeditortest {

// Stands in for "Editor Behavior": records the selection written into it and the mode events.
class EditorProbe : public com::quorbel::behavior::SceneScript {
public:
    EditorProbe() : SceneScript(0, nullptr) {}
    // An event is noted under the same text that a button carries in _SceneEvent, so a test can
    // compare the list with the strings it gave to button().
    void _customEvent_StructureButton() { events.push_back("StructureButton"); }
    void _customEvent_ThingsButton() { events.push_back("ThingsButton"); }
    platform::core::Dynamic _SelectedBlock;
    platform::core::Dynamic _SelectedImage;
    // Starts as a word that no test block carries, so an empty Special that was written can be
    // told from one that was not written at all.
    std::string _Special = "before";
    std::vector<std::string> events;
};

}  // namespace blockeditortest

// The fixture creates the probe by this class name. Fields and events are registered under names
// the real editor uses too, such as _Special and _customEvent_StructureButton, so buttons and
// palette blocks can address the probe in the editor's place.
ORVINT_REGISTER_CLASS(blockeditortest::EditorProbe, "tests.viewers.EditorProbe", com::quorbel::behavior::SceneScript) {
    using P = blockeditortest::EditorProbe;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<P>(); });
    c.field("_SelectedBlock", &P::_SelectedBlock).field("_SelectedImage", &P::_SelectedImage).field("_Special", &P::_Special);
    c.method("_customEvent_StructureButton", &P::_customEvent_StructureButton)
        .method("_customEvent_ThingsButton", &P::_customEvent_ThingsButton);
}

namespace {

using com::quorbel::ActorPtr;
using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using Toggle = scripts::Design_192_192_ToggleButton;
using Palette = scripts::Design_155_155_PaletteBehavior;
using Generator = scripts::Design_156_156_PaletteGenerator;

// Shared set-up for buttons and palette blocks. Tests send pointer states and releases straight to
// the listener lists, so no screen position or hit test takes part, and then read the scripts'
// fields, the actors' looks and what the probe recorded.
class BlockEditorParts : public flowtest::ScreensFixture {
protected:
    BlockEditorParts() {
        com::quorbel::Engine::state().NO_PHYSICS = true;
        // The behaviour name, not the class, makes the probe pass for the editor: it is attached
        // as "Editor Behavior".
        editor = attach<blockeditortest::EditorProbe>("tests.viewers.EditorProbe", "Editor Behavior");
        buttons = std::make_shared<com::quorbel::models::actor::Group>(12, "Buttons");
        // The engine's table and the fixture share this one group object, so a test that changes
        // buttons->list changes what a button finds under number 12.
        bare.engine->groups->set(12, buttons);
    }

    // That behaviour started on the actor, which is made (with the three looks) when null.
    template <class T>
    std::shared_ptr<T> actorWith(ActorPtr& out, const char* name, const char* className,
                                 const flowtest::Values& values = {}) {
        // An actor passed in is kept, so a second call with the same variable puts another
        // behaviour on it. block() relies on this when a block is its own image.
        if (!out) out = std::make_shared<com::quorbel::models::Actor>();
        // The looks have no picture behind them; the tests compare animation names, so the three
        // keys are enough.
        for (const char* look : {"off", "over", "on"})
            out->animationMap[look] = std::make_shared<com::quorbel::graphics::BitmapAnimation>(nullptr);
        // An existing manager must stay, or the behaviour added by an earlier call on this actor
        // would be lost.
        if (!out->behaviors) out->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        auto b = std::make_shared<Behavior>(Dynamic(out), bare.engine.get(), 1, name, className, true, false,
                                            Behavior::Attributes{}, "actor", false);
        out->behaviors->add(b);
        // The order matters from here on: initScript makes the script object, the values go into
        // its fields, and init() runs last so that it already sees them.
        b->initScript(true);
        auto script = std::dynamic_pointer_cast<T>(b->script);
        // The class is looked up by the object's dynamic type, and the values are then set by
        // registered field name, so a name in the table must match the script's registration.
        const auto* info = platform::core::ClassRegistry::findByType(typeid(*script));
        for (const auto& [field, value] : values) info->setField(*script, field, value);
        script->init();
        script->scriptInit = true;
        // Kept in the fixture's list as well, where the test of the disabled generator looks
        // wrappers up by name.
        behaviors.push_back(b);
        return script;
    }
    struct Button {
        ActorPtr actor;
        std::shared_ptr<Toggle> toggle;
    };
    // The group number is a double because fractions count as numbers of their own. With inGroup
    // false the button keeps its number but is missing from actor group 12, where buttons look for
    // each other.
    Button button(double group, const std::string& event, bool inGroup = true) {
        Button b;
        b.toggle = actorWith<Toggle>(b.actor, Toggle::NAME, "scripts.Design_192_192_ToggleButton",
                                     {{"_GroupNumber", Dynamic(group)}, {"_SceneEvent", Dynamic(event)}});
        if (inGroup) buttons->list.push_back(b.actor);
        return b;
    }
    // Hands the state to the actor's own listeners. In these tests 1 lights a button, 3 is the
    // press and -1 means the pointer has left.
    static void pointer(const ActorPtr& a, int state) {
        com::quorbel::Engine::invokeListeners2(a->mouseOverListeners, Dynamic(state));
    }
    // A release goes to the engine's listeners and not to one actor, so every listening button
    // hears it and must decide by its own state whether it was meant.
    void release() { com::quorbel::Engine::invokeListeners(bare.engine->whenMouseReleasedListeners); }

    std::shared_ptr<blockeditortest::EditorProbe> editor;
    std::shared_ptr<com::quorbel::models::actor::Group> buttons;
};

// Being lit at the moment of release is what counts. A press followed by leaving does not latch,
// while entering and releasing without a press does.
TEST_F(BlockEditorParts, OnlyAReleaseWhileLitLatchesTheButtonOn) {
    auto b = button(0, "StructureButton");
    EXPECT_EQ(b.actor->getAnimation(), "") << "init shows no look";
    release();
    EXPECT_FALSE(b.toggle->_Enabled) << "released elsewhere";
    pointer(b.actor, 1);
    EXPECT_EQ(b.actor->getAnimation(), "over");
    // The press comes first and the pointer leaves afterwards, so the next release finds the
    // button unlit although it was pressed.
    pointer(b.actor, 3);
    pointer(b.actor, -1);
    EXPECT_EQ(b.actor->getAnimation(), "off");
    release();
    EXPECT_FALSE(b.toggle->_Enabled) << "pressed over it, released after leaving";
    // No state 3 is sent this time: coming back over the button is enough for the release to latch
    // it.
    pointer(b.actor, 1);
    release();
    EXPECT_TRUE(b.toggle->_Enabled);
    EXPECT_EQ(b.actor->getAnimation(), "on");
    EXPECT_EQ(editor->events, std::vector<std::string>{"StructureButton"});
    pointer(b.actor, -1);
    EXPECT_EQ(b.actor->getAnimation(), "on") << "on stays on as the pointer leaves";
    // Lit again but already on: the release must neither turn the button off nor send its event a
    // second time, so the list stays at one entry.
    pointer(b.actor, 1);
    release();
    EXPECT_EQ(editor->events.size(), 1u) << "a click on a button that is on does nothing";
}

// Turning off needs three things together: equal numbers, a number other than 0, and the other
// actor's place in group 12's list. The rows below break these one at a time.
TEST_F(BlockEditorParts, AButtonTurnsOffTheOthersOfItsGroupBeforeItShouts) {
    struct Case {
        const char* what;
        double first, other;
        bool otherInGroup;
        bool turnedOff;
    };
    const Case cases[] = {
        {"same group", 1, 1, true, true},
        {"fractions form a group", 0.5, 0.5, true, true},
        {"0.5 and 1 differ", 0.5, 1, true, false},
        {"group 0 touches none", 0, 0, true, false},
        {"not in actor group 12", 1, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the buttons of the row before, which would otherwise still be listed and could
        // share a number with this row, as the first and last rows both use 1.
        buttons->list.clear();
        auto other = button(c.other, "ThingsButton", c.otherInGroup);
        pointer(other.actor, 1);
        release();
        ASSERT_TRUE(other.toggle->_Enabled);
        auto first = button(c.first, "StructureButton");
        // Latching the other button has already recorded ThingsButton. Without the clear, the list
        // compared below would hold that event too.
        editor->events.clear();
        pointer(first.actor, 1);
        release();
        const bool otherOffAtShout = !other.toggle->_Enabled;
        EXPECT_EQ(editor->events, std::vector<std::string>{"StructureButton"});
        EXPECT_EQ(otherOffAtShout, c.turnedOff);
        EXPECT_EQ(other.actor->getAnimation(), c.turnedOff ? "off" : "on");
        EXPECT_TRUE(first.toggle->_Enabled);
        // The pointer was never sent away from the other button, so its Over must survive; only
        // its latch and its look change.
        EXPECT_TRUE(other.toggle->_Over) << "a button turned off keeps its Over";
    }
}

// The button's own number matches itself, so it has to be recognised by actor. Otherwise latching
// would turn it off again at once, here through either of its two entries.
TEST_F(BlockEditorParts, ItsOwnActorIsSkippedAndADisabledButtonIsStillTurnedOff) {
    auto a = button(2, "ThingsButton");
    buttons->list.push_back(a.actor);  // listed twice, itself included
    pointer(a.actor, 1);
    release();
    EXPECT_TRUE(a.toggle->_Enabled);
    // With the wrapper disabled, the button cannot be expected to react by itself; the newly
    // latched one has to change it from outside.
    a.toggle->getWrapper()->enabled = false;
    auto b = button(2, "StructureButton");
    pointer(b.actor, 1);
    release();
    EXPECT_FALSE(a.toggle->_Enabled) << "through its attributes, not its listeners";
    EXPECT_EQ(a.actor->getAnimation(), "off");
}

TEST_F(BlockEditorParts, WithoutActorGroup12OneLineAndNoOtherButton) {
    // An empty table replaces the one holding group 12. The fixture's own pointer to the group
    // lives on, but the engine can no longer find it.
    bare.engine->groups = std::make_shared<com::quorbel::utils::IntTable<com::quorbel::GroupPtr>>();
    auto a = button(1, "StructureButton", false);
    auto b = button(1, "ThingsButton", false);
    // The copies in this list share actor and script with a and b, so the checks after the loop
    // see the latched state.
    for (const auto& x : {a, b}) {
        pointer(x.actor, 1);
        release();
    }
    EXPECT_TRUE(a.toggle->_Enabled);
    EXPECT_TRUE(b.toggle->_Enabled);
    // Two buttons latch once each, which gives 2. The second release also reaches the first
    // button, still lit, but that one is on and adds no third line.
    EXPECT_EQ(trace.count("Toggle Button: actor group 12 is not in the game data; no other button turned off"), 2)
        << "once a button";
    EXPECT_EQ(editor->events, (std::vector<std::string>{"StructureButton", "ThingsButton"}));
}

// ---- palette blocks ----

class PaletteBlocks : public BlockEditorParts {
protected:
    // A block with its generator, its image actor (another actor) with the palette behaviour.
    struct Block {
        // Both pointers name the same actor when the block is its own image.
        ActorPtr actor, image;
        std::shared_ptr<Palette> palette;
    };
    // Builds a block whose hand-over is still pending: the generator passes the type on in a later
    // step, so a test must call steps() before the palette knows it.
    Block block(const std::string& special, bool separateImage = true) {
        Block b;
        if (separateImage) {
            b.palette = actorWith<Palette>(b.image, Palette::NAME, "scripts.Design_155_155_PaletteBehavior",
                                           {{"_Special", Dynamic(special)}});
            actorWith<Generator>(b.actor, "Palette Generator", "scripts.Design_156_156_PaletteGenerator");
            // Set after the generator has started, which is early enough because the image is
            // looked for when its task runs.
            b.actor->imageActor = b.image;
        } else {
            b.palette = actorWith<Palette>(b.actor, Palette::NAME, "scripts.Design_155_155_PaletteBehavior",
                                           {{"_Special", Dynamic(special)}});
            // The actor exists by now, so this adds the generator beside the palette behaviour.
            // imageActor stays unset, which leaves the block itself as the image.
            actorWith<Generator>(b.actor, "Palette Generator", "scripts.Design_156_156_PaletteGenerator");
            b.image = b.actor;
        }
        // Assigned last; the task reads the type when it runs, not when the generator starts.
        b.actor->type = std::make_shared<com::quorbel::models::actor::ActorType>(322, 0, "Block 322");
        return b;
    }
    // The probe holds plain Dynamics, so the object is cast back here; anything that is not an
    // actor comes out as null.
    ActorPtr selectedImage() const {
        return std::dynamic_pointer_cast<com::quorbel::models::Actor>(editor->_SelectedImage.getObject());
    }
    std::shared_ptr<com::quorbel::models::actor::ActorType> selectedBlock() const {
        return std::dynamic_pointer_cast<com::quorbel::models::actor::ActorType>(editor->_SelectedBlock.getObject());
    }
};

// No step runs before the press, so the type is still missing. Image and Special do not depend on
// the hand-over and are written all the same.
TEST_F(PaletteBlocks, APressBeforeTheHandOverSelectsNoType) {
    auto b = block("Stairs1");
    pointer(b.image, 3);
    EXPECT_FALSE(selectedBlock());
    EXPECT_EQ(selectedImage(), b.image);
    EXPECT_EQ(editor->_Special, "Stairs1");
}

TEST_F(PaletteBlocks, OnlyThePressWritesTheSelectionAfterTheHandOver) {
    auto b = block("");
    steps(2);
    EXPECT_EQ(b.palette->_BaseType, b.actor->type);
    // Every state the tests use except the press, 3; if one of them wrote the selection, "before"
    // would be gone.
    for (int state : {1, 4, 5, -1}) pointer(b.image, state);
    EXPECT_EQ(editor->_Special, "before") << "moving, holding and releasing write nothing";
    pointer(b.image, 3);
    EXPECT_EQ(selectedBlock(), b.actor->type);
    EXPECT_EQ(editor->_Special, "") << "an empty Special clears a command chosen before";
}

TEST_F(PaletteBlocks, ASecondBlockReplacesTheWholeSelection) {
    auto first = block("Delete");
    auto second = block("");
    steps(2);
    pointer(first.image, 3);
    EXPECT_EQ(editor->_Special, "Delete");
    // This block's Special is empty, so the write has to happen even then, or the first block's
    // Delete would stay in force with the new image.
    pointer(second.image, 3);
    EXPECT_EQ(selectedImage(), second.image);
    EXPECT_EQ(editor->_Special, "");
}

TEST_F(PaletteBlocks, ABlockWithoutAnImageActorIsItsOwnImage) {
    auto b = block("", false);
    steps(2);
    EXPECT_EQ(b.palette->_BaseType, b.actor->type);
    pointer(b.actor, 3);
    EXPECT_EQ(selectedImage(), b.actor);
}

TEST_F(PaletteBlocks, WithoutAnImageOrPaletteTheHandOverIsTracedOnly) {
    // This local hides the fixture's engine holder of the same name inside the test body;
    // actorWith still uses the member.
    ActorPtr bare;
    actorWith<Generator>(bare, "Palette Generator", "scripts.Design_156_156_PaletteGenerator");
    steps(2);
    EXPECT_TRUE(trace.has("Palette generator: the block has no image actor and no \"Palette Behavior\"; nothing handed over"));
}

TEST_F(PaletteBlocks, AGeneratorDisabledWhenItsTaskRunsHandsNothingOver) {
    auto b = block("");
    // The wrappers are found by behaviour name, so the palette behaviour stays enabled and only
    // the receiving end's missing type can show the result.
    for (const auto& beh : behaviors)
        if (beh->name == "Palette Generator") beh->enabled = false;
    steps(2);
    EXPECT_FALSE(b.palette->_BaseType);
    // Enabling the generator again and running three more steps gives a repeating task its chance;
    // the type staying null shows that the single run was used up.
    for (const auto& beh : behaviors) beh->enabled = true;
    steps(3);
    EXPECT_FALSE(b.palette->_BaseType) << "the task never repeats";
}

}  // namespace
