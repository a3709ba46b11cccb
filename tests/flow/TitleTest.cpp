// The title screen's menu events against the save slot, and the simple buttons that send them, on
// a bare engine with the slot in a scratch directory.
// Sections: the listeners' stand-ins · title · simple buttons
#include "ScreensFixture.h"

#include "../support/TempDir.h"

#include "com/quorbel/behavior/ActorScript.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/utils/KeyedTable.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/Player.h"
#include "isometric/world/VObjectData.h"
#include "platform/display/BitmapData.h"
#include "platform/core/ClassBuilder.h"
#include "platform/io/Files.h"
#include "platform/storage/SharedObject.h"
#include "scripts/flow/Design_438_438_TitleScreenBehavior.h"
#include "scripts/hud/Design_708_708_SimpleButton.h"

// --- the listeners' stand-ins ---

namespace titletest {

// Every message that reaches it, as "<owner>:<message>": stands in for the title's and the
// buttons' listeners.
inline std::vector<std::string>& heard() {
    // The list is a function-local static, so it outlives a single test; the Buttons constructor
    // empties it. Lines stay in order of arrival.
    static std::vector<std::string> lines;
    return lines;
}

// It is attached in place of the title's script, so a menu choice shows up as text, such as
// "scene:_customEvent_Quit", and no scene switch is needed to observe it.
class SceneEar : public com::quorbel::behavior::SceneScript {
public:
    void forwardMessage(const std::string& message) override { heard().push_back("scene:" + message); }
};

class ActorEar : public com::quorbel::behavior::ActorScript {
public:
    using ActorScript::ActorScript;
    void forwardMessage(const std::string& message) override {
        // The actor is checked before its name is read; a message that arrives without one is
        // still recorded, under "?".
        auto a = getActor();
        heard().push_back((a ? a->getName() : std::string("?")) + ":" + message);
    }
};

}  // namespace titletest

// The quoted name is the key by which the Buttons fixture asks for this class in attach, so the
// two strings must stay the same.
ORVINT_REGISTER_CLASS(titletest::SceneEar, "tests.flow.SceneEar", com::quorbel::behavior::SceneScript) {}
ORVINT_REGISTER_CLASS(titletest::ActorEar, "tests.flow.ActorEar", com::quorbel::behavior::ActorScript) {
    // An ActorEar needs its actor at construction. The factory takes it from the second argument
    // and falls back to an empty Dynamic when fewer than two are passed, so args[1] is not read
    // past the end.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<titletest::ActorEar>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
}

namespace {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::Script;
using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::storage::SharedObject;
using Title = scripts::Design_438_438_TitleScreenBehavior;
using Button = scripts::Design_708_708_SimpleButton;

// --- title ---

class TitleScreen : public flowtest::ScreensFixture {
protected:
    // The store is pointed at the scratch directory and its statics are dropped before the title
    // script is attached, so nothing kept by an earlier test can reach this one.
    TitleScreen() {
        SharedObject::setDirectory(dir.path);
        SharedObject::resetStatics();
        title = attach<Title>("scripts.Design_438_438_TitleScreenBehavior", "Title Screen");
    }
    // Undoes the constructor's global settings for the next test. Members are destroyed after this
    // body, so the scratch directory object still exists while the store lets go of it.
    ~TitleScreen() override {
        SharedObject::resetStatics();
        SharedObject::setDirectory({});
    }
    static Dynamic attr(const char* name) { return Script::getGameAttribute(name); }
    // Reads the slot through the store, which may answer from memory; call restart() first when
    // the test is about what reached the disk.
    static Dynamic saved(const char* name) { return Script::loadData(Title::SLOT, name); }
    // A new run: the slot is read from the disk again.
    static void restart() { SharedObject::resetStatics(); }
    // Puts a plain file where a parent directory would have to be, so "file/saves" cannot be
    // created, whatever rights the user has. The restart then drops what the store held from the
    // working directory.
    void breakTheDisk() {
        platform::io::Files::writeText(dir.path / "file", "not a directory");
        SharedObject::setDirectory(dir.path / "file" / "saves");
        restart();
    }
    bool shaking() const { return bare.engine->isShaking; }

    // Declared before the title, so it is built before the constructor body uses its path and
    // destroyed after the title is released.
    testsupport::TempDir dir{"orvint-title"};
    std::shared_ptr<Title> title;
};

TEST_F(TitleScreen, NewGameSavesTheStartAndHandsOverToTheLoadingScene) {
    // HP is an ordinary attribute with no start value of its own here; finding 20 in the slot
    // below shows that the save takes in the current attributes too.
    Script::setGameAttribute("HP", Dynamic(20));
    Script::setGameAttribute("Game Exists", Dynamic(false));
    title->_customEvent_NewGame();
    EXPECT_EQ(switches(), std::vector<int>{30});
    EXPECT_FALSE(shaking());
    EXPECT_EQ(attr("Load Bit"), Dynamic(true)) << "in memory only";
    // Without this, the checks below could be met by values still in memory. Load Bit shows the
    // difference: true in the attributes, false in the slot.
    restart();
    struct Saved {
        const char* name;
        Dynamic value;
    };
    const Saved slot[] = {
        {"Current Lamp", Dynamic("")},    {"Game Exists", Dynamic(true)},  {"Start Game", Dynamic(false)},
        {"Entrance X", Dynamic(-1)},      {"Entrance Y", Dynamic(-1)},     {"Entrance Z", Dynamic(-1)},
        {"Player State", Dynamic("idle")}, {"Player Direction", Dynamic("1")}, {"Current Scene", Dynamic("")},
        {"Load Bit", Dynamic(false)},     {"Current Track", Dynamic("restart")}, {"HP", Dynamic(20)},
    };
    for (const auto& s : slot) {
        SCOPED_TRACE(s.name);
        const Dynamic got = saved(s.name);
        // The kind is compared as well as the text because the text alone is ambiguous: Player
        // Direction is the string "1", and a number 1 would print the same.
        EXPECT_EQ(got.kind(), s.value.kind()) << got.toString();
        EXPECT_EQ(got.toString(), s.value.toString());
    }
    EXPECT_TRUE(saved("Saved Inventory List").isArray());
    EXPECT_TRUE(saved("Saved Cards").isArray());
}

TEST_F(TitleScreen, AFailedSaveGivesGameExistsBackAndContinueStaysRefused) {
    // Breaks the store only after the fixture has attached the title, so the save is the step that
    // fails.
    breakTheDisk();
    title->_customEvent_NewGame();
    EXPECT_TRUE(switches().empty());
    EXPECT_TRUE(shaking());
    // This test sets no Game Exists beforehand, so the value to be given back is null, not false.
    EXPECT_TRUE(attr("Game Exists").isNull()) << "its value before";
    EXPECT_EQ(attr("Load Bit"), Dynamic(false));
    // Cleared by hand so that the second check proves Continue itself started a shake, not that
    // the one from NewGame was still on.
    bare.engine->isShaking = false;
    title->_customEvent_ContinueGame();
    EXPECT_TRUE(switches().empty()) << "no game was ever saved";
    EXPECT_TRUE(shaking());
}

TEST_F(TitleScreen, ARefusedContinueChangesNothing) {
    // The track and the one-entry list are marks: a Continue that reset or restored anything
    // before looking at Game Exists would alter them.
    Script::setGameAttribute("Saved Inventory List", Dynamic::array({Dynamic("kept")}));
    Script::setGameAttribute("Current Track", Dynamic("title"));
    Script::saveData(Title::SLOT, "Game Exists", Dynamic(false));
    title->_customEvent_ContinueGame();
    EXPECT_TRUE(shaking());
    EXPECT_TRUE(switches().empty());
    EXPECT_EQ(attr("Current Track"), Dynamic("title"));
    EXPECT_EQ(attr("Saved Inventory List").getArray()->size(), 1u);
}

TEST_F(TitleScreen, ContinueRestoresTheSlotInAnotherRun) {
    title->_customEvent_NewGame();
    restart();
    // An empty attribute map stands for a fresh process, so whatever is found after Continue must
    // have come from the slot.
    bare.engine->gameAttributes = Dynamic::map();
    endTransitions();
    // Forgets the switch made by NewGame; otherwise the expected single 30 would be two.
    trace.lines.clear();
    // Set after the save and after the attributes were emptied, so the slot has no entry for it
    // and the restore must merge into the map, not replace it.
    Script::setGameAttribute("Music Mute", Dynamic(true));
    title->_customEvent_ContinueGame();
    EXPECT_EQ(switches(), std::vector<int>{30});
    EXPECT_EQ(attr("Game Exists"), Dynamic(true));
    EXPECT_EQ(attr("Load Bit"), Dynamic(true));
    EXPECT_EQ(attr("Player Direction"), Dynamic("1"));
    EXPECT_EQ(attr("Music Mute"), Dynamic(true)) << "what the slot lacks stays";
}

TEST_F(TitleScreen, RestoredValuesOfAnyKindNeverCrashTheContinue) {
    // Each case pairs a stored Game Exists with a stored inventory. "1" and 2.5 count as a saved
    // game, "yes" and a map do not. The number 3 as inventory leaves no trace because that
    // Continue is already refused, while "Lamp" and a map are traced and the game is still
    // entered. In the last case the outer value is a list, so the stray 7 inside it is tolerated
    // without that trace.
    struct Case {
        Dynamic gameExists;
        Dynamic inventory;
        bool enters;
        bool tracedInventory;
    };
    const Case cases[] = {
        {Dynamic("1"), Dynamic::array(), true, false},
        {Dynamic(2.5), Dynamic("Lamp"), true, true},
        {Dynamic("yes"), Dynamic::array(), false, false},
        {Dynamic::map(), Dynamic(3), false, false},
        {Dynamic(true), Dynamic::map(), true, true},
        {Dynamic(true), Dynamic::array({Dynamic::array({Dynamic("Nothing"), Dynamic("true")}), Dynamic(7)}), true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gameExists.toString() + " / " + c.inventory.toString());
        // The scratch directory is shared by the rounds, so both entries are written again below
        // and the attributes and trace are emptied; no round depends on the one before.
        restart();
        bare.engine->gameAttributes = Dynamic::map();
        endTransitions();
        trace.lines.clear();
        Script::saveData(Title::SLOT, "Game Exists", c.gameExists);
        Script::saveData(Title::SLOT, "Saved Inventory List", c.inventory);
        title->_customEvent_ContinueGame();
        EXPECT_EQ(switches().size(), c.enters ? 1u : 0u);
        EXPECT_EQ(trace.has("ContinueGame: the saved \"Saved Inventory List\" is no list; the inventory is kept."),
                  c.tracedInventory);
    }
}

TEST_F(TitleScreen, TheOtherChoicesSwitchWithTheirTransitions) {
    struct Case {
        // A pointer to member lets one loop call the different event methods on the same title
        // object.
        void (Title::*event)();
        int scene;
        double crossfade;  // -1: fades
    };
    const Case cases[] = {
        {&Title::_customEvent_Instructions, 29, 0.1},
        {&Title::_customEvent_About, 32, 0.01},
        {&Title::_customEvent_Quit, 6, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        endTransitions();
        trace.lines.clear();
        ((*title).*c.event)();
        EXPECT_EQ(switches(), std::vector<int>{c.scene});
        EXPECT_DOUBLE_EQ(crossfade(), c.crossfade);
    }
    endTransitions();
    trace.lines.clear();
    title->_customEvent_Options();
    // Options is expected to have no traced effect at all, neither a switch nor a message.
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(TitleScreen, InLabModeTheSavedInventoryIsTheFiveToolsWhateverWasCarried) {
    // Lamp is registered along with the five tools, so its absence from the lab save is due to the
    // mode and not to an unknown object.
    const char* tools[] = {"Tool Graph", "Tool LOD", "Tool Export", "Tool Generate", "Tool Reload", "Lamp"};
    for (const char* name : tools) {
        auto d = std::make_shared<VObjectData>(name);
        d->typename_ = "tool";
        ResourceHandler::state().objects.push_back(d);
    }
    Player::initialize();
    Player::addInventoryByName("Lamp");
    // Play runs first with the same carried Lamp and saves "Lamp;". The lab round then saves the
    // five tools in their order and no Lamp.
    for (const bool lab : {false, true}) {
        SCOPED_TRACE(lab ? "lab mode" : "play");
        Script::setGameAttribute("Lab Mode", Dynamic(lab));
        endTransitions();
        title->_customEvent_NewGame();
        restart();
        std::string names;
        const Dynamic list = saved("Saved Inventory List");
        // Each saved entry is itself a list whose first element is the object's name; joining the
        // names checks content, order and count in one comparison.
        for (std::size_t i = 0; i < list.size(); ++i) names += list.get(i).get(0).toString() + ";";
        EXPECT_EQ(names, lab ? "Tool Graph;Tool LOD;Tool Export;Tool Generate;Tool Reload;" : "Lamp;");
    }
}

TEST_F(TitleScreen, AnAttributeTheSlotCannotHoldIsLeftOutOfTheSaveAndTheGameStillStarts) {
    // A bitmap is a live object with no stored form. It must cost only its own entry, so Game
    // Exists is still looked for in the slot afterwards.
    Script::setGameAttribute("imagetoload", Dynamic(std::make_shared<platform::display::BitmapData>(2, 2)));
    title->_customEvent_NewGame();
    EXPECT_EQ(switches(), std::vector<int>{30});
    restart();
    EXPECT_FALSE(Script::checkData(Title::SLOT, "imagetoload"));
    EXPECT_EQ(saved("Game Exists"), Dynamic(true));
    bool traced = false;
    // Only the attribute's name is searched for, so the wording of the message is free to change.
    for (const auto& l : trace.lines) traced = traced || l.find("imagetoload") != std::string::npos;
    EXPECT_TRUE(traced) << "the refused entry is named";
}

// --- simple buttons ---

class Buttons : public flowtest::ScreensFixture {
protected:
    // The group has to be in the engine's table under 12 before any button is made, since the
    // buttons scan it for their master and fellow members.
    Buttons() {
        titletest::heard().clear();
        bare.engine->groups = std::make_shared<com::quorbel::utils::IntTable<com::quorbel::GroupPtr>>();
        group = std::make_shared<com::quorbel::models::actor::Group>(12, "Interface");
        bare.engine->groups->set(12, group);
        attach<titletest::SceneEar>("tests.flow.SceneEar", "Title Screen");
    }
    // A button at that position, with the title's controls and an event per look, in group 12
    // unless told otherwise; its "Ear" records what is shouted to its actor.
    std::shared_ptr<Button> button(const std::string& name, double position, const std::string& sceneEvent,
                                   bool inGroup = true) {
        auto a = std::make_shared<Actor>();
        a->setName(name);
        a->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        if (inGroup) group->addChild(a);
        // The fixture holds its own reference, which also covers a button left out of the group.
        actors.push_back(a);
        auto ear = std::make_shared<Behavior>(Dynamic(a), bare.engine.get(), 2, "Ear", "tests.flow.ActorEar", true,
                                              false, Behavior::Attributes{}, "actor", false);
        // The ear goes on before the button's own behavior, so it is already in place for whatever
        // the button sends its actor while being set up.
        a->behaviors->add(ear);
        ear->initScript(false);
        auto b = std::make_shared<Behavior>(Dynamic(a), bare.engine.get(), 708, Button::NAME,
                                            "scripts.Design_708_708_SimpleButton", true, false, Behavior::Attributes{},
                                            "actor", false);
        a->behaviors->add(b);
        b->initScript(true);
        auto s = std::dynamic_pointer_cast<Button>(b->script);
        // Position 0 makes a button the master, higher numbers make it a member, and -1 a plain
        // button outside the cycle. These fields are filled in by hand and must be set before
        // init() below, which works from them.
        s->_ScrollPosition = position;
        s->_SceneEvent = sceneEvent;
        s->_DecrementIndex = "up";
        s->_IncrementIndex = "down";
        s->_ActionKey = "enter";
        s->_UpEvent = "Up";
        s->_OverEvent = "Over";
        s->_DownEvent = "Down";
        s->init();
        return s;
    }
    static int count(const std::string& line) {
        int n = 0;
        // Whole lines are compared, so the owner's prefix counts: "B:_customEvent_Up" is not
        // matched by the same event sent to A.
        for (const auto& l : titletest::heard()) n += l == line;
        return n;
    }
    // Which buttons show the over look, by name.
    std::string highlighted(const std::vector<std::shared_ptr<Button>>& bs) const {
        // Names follow the order of the vector passed in, so two lit buttons read "BC" and none
        // reads as an empty string.
        std::string out;
        for (const auto& b : bs) out += b->_Over ? b->getActor()->getName() : "";
        return out;
    }
    // Calls the button's mouse listeners directly with a state: 1 for entering, -1 for leaving, 3
    // for a press over it. No pointer is moved, so a following release() finds it elsewhere.
    void mouse(const std::shared_ptr<Button>& b, int state) {
        com::quorbel::Engine::invokeListeners2(b->getActor()->mouseOverListeners, Dynamic(state));
    }
    void release() { com::quorbel::Engine::invokeListeners(bare.engine->whenMouseReleasedListeners); }

    std::shared_ptr<com::quorbel::models::actor::Group> group;
    std::vector<std::shared_ptr<Actor>> actors;
};

TEST_F(Buttons, TheMasterCountsItsMenuAndTheArrowsCycleTheHighlight) {
    std::vector<std::shared_ptr<Button>> menu = {button("A", 0, "NewGame"), button("B", 1, "ContinueGame"),
                                                 button("C", 2, "Quit")};
    auto plain = button("P", -1, "Options");
    auto outside = button("X", 3, "About", false);
    EXPECT_EQ(highlighted(menu), "A") << "the master from the start";
    // The count and the search for the master are checked after one step, while the highlight on A
    // is there before it.
    steps(1);
    EXPECT_EQ(menu[0]->_Tally, 3) << "the plain button and the one outside the group are not counted";
    EXPECT_TRUE(menu[0]->_IsMaster);
    EXPECT_EQ(menu[1]->getMaster(), menu[0]->getActor());
    EXPECT_EQ(outside->getMaster(), menu[0]->getActor()) << "its own search still scans the group";
    struct Step {
        const char* control;
        const char* shown;
    };
    // With a tally of 3 the index runs 0, 1, 2, 0 going down, then wraps back to 2 and on to 1
    // going up. The road ends on B, which is why Enter sends ContinueGame next.
    const Step road[] = {{"down", "B"}, {"down", "C"}, {"down", "A"}, {"up", "C"}, {"up", "B"}};
    for (const auto& s : road) {
        press(s.control);
        EXPECT_EQ(highlighted(menu), s.shown) << s.control;
    }
    EXPECT_FALSE(plain->_Over);
    press("enter");
    EXPECT_EQ(count("scene:_customEvent_ContinueGame"), 1);
    EXPECT_EQ(highlighted(menu), "") << "the activated button loses the highlight";
    press("enter");
    EXPECT_EQ(count("scene:_customEvent_ContinueGame"), 1) << "until the highlight moves";
}

TEST_F(Buttons, PointingMovesTheOneHighlightAndAPressIsCancelledByReleasingElsewhere) {
    std::vector<std::shared_ptr<Button>> menu = {button("A", 0, "NewGame"), button("B", 1, "Quit")};
    auto plain = button("P", -1, "Options");
    steps(1);
    // Drops the messages sent during setup, so the counts of 1 below belong to the pointer
    // entering B.
    titletest::heard().clear();
    mouse(menu[1], 1);  // enter B
    EXPECT_EQ(highlighted(menu), "B");
    EXPECT_EQ(menu[0]->_Index, 1);
    EXPECT_EQ(count("B:_customEvent_Up"), 1);
    EXPECT_EQ(count("B:_customEvent_Over"), 1);
    EXPECT_EQ(count("P:_customEvent_Up"), 1) << "every button of the group is set up";
    mouse(menu[1], -1);
    EXPECT_TRUE(menu[1]->_Over) << "a member keeps the highlight when the pointer leaves";
    mouse(plain, 1);
    // The index kept by the master is what the arrows move; pointing at a plain button sets it to
    // -1, which no member holds, so the menu goes dark.
    EXPECT_EQ(menu[0]->_Index, -1);
    EXPECT_EQ(highlighted(menu), "");
    mouse(plain, -1);
    EXPECT_FALSE(plain->_Over);
    press("down");
    EXPECT_EQ(highlighted(menu), "A") << "from -1 the next position is 0";

    mouse(menu[1], 3);  // pressed over B
    EXPECT_TRUE(menu[1]->_ButtonPressed);
    EXPECT_EQ(count("B:_customEvent_Down"), 1);
    release();  // the pointer is not over it
    EXPECT_FALSE(menu[1]->_ButtonPressed);
    EXPECT_EQ(count("scene:_customEvent_Quit"), 0);
    // Counted after the first release, so an Up sent by that cancelled press is not mistaken for
    // the effect of the second.
    const int ups = count("B:_customEvent_Up");
    release();
    EXPECT_EQ(count("B:_customEvent_Up"), ups) << "a release with nothing pressed does nothing";
}

TEST_F(Buttons, TwoButtonsAtOnePositionActTogether) {
    std::vector<std::shared_ptr<Button>> menu = {button("A", 0, "NewGame"), button("B", 1, "Quit"),
                                                 button("C", 1, "About")};
    steps(1);
    // The tally counts buttons, not distinct positions: 0, 1 and 1 give 3, although no button
    // holds position 2.
    EXPECT_EQ(menu[0]->_Tally, 3) << "both counted";
    press("down");
    EXPECT_EQ(highlighted(menu), "BC");
    press("enter");
    EXPECT_EQ(count("scene:_customEvent_Quit"), 1);
    EXPECT_EQ(count("scene:_customEvent_About"), 1);
}

TEST_F(Buttons, AGapInThePositionsIsHighlightedAsNobodyAndTheButtonPastItOnlyByPointing) {
    std::vector<std::shared_ptr<Button>> menu = {button("A", 0, "NewGame"), button("B", 1, "Quit"),
                                                 button("D", 3, "Instructions")};
    steps(1);
    EXPECT_EQ(menu[0]->_Tally, 3);
    // Three buttons give a tally of 3, so the arrows visit 0, 1 and 2 only. Position 2 belongs to
    // nobody and shows as "", and D at 3 is beyond the wrap.
    const char* road[] = {"B", "", "A", "B", ""};
    for (const char* shown : road) {
        press("down");
        EXPECT_EQ(highlighted(menu), shown);
    }
    mouse(menu[2], 1);
    EXPECT_EQ(highlighted(menu), "D");
}

TEST_F(Buttons, MembersWithoutAMasterTraceOnceAndStopWhilePlainButtonsWork) {
    auto lost = button("L", 2, "Quit");
    auto plain = button("P", -1, "Options");
    // Two steps rather than one, so a message repeated on each step would raise the count above 1.
    steps(2);
    EXPECT_EQ(trace.count(lost->getActor()->toString() +
                          " could not find \"Master\". No button has Scroll Position set to 0?"),
              1);
    // The lost member's behavior is switched off after its failed search, which is why the pointer
    // entering it below leaves it unlit. The plain button needs no master and still responds.
    EXPECT_FALSE(lost->getWrapper()->enabled);
    mouse(lost, 1);
    EXPECT_FALSE(lost->_Over);
    mouse(plain, 1);
    EXPECT_TRUE(plain->_Over);
}

}  // namespace
