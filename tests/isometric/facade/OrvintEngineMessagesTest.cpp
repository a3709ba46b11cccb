// The facade's messages, prompt and sound calls: the prompt's twenty lines, the live lists, a
// composite sound played on all its tracks by name with its defaults, the refused plays, the
// sound events said to the scene's "Jukebox", and the sound editor's calls and their stand-ins.
#include "FacadeCalls.h"
#include "../../scenes/SoundFixture.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "isometric/OrvintEngine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/sound/VSoundContainer.h"
#include "isometric/ui/VLabel.h"
#include "isometric/ui/VPrompt.h"
#include "platform/core/ClassBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace facadetest {

// Adds nothing in code to the scene script it derives from. Its factory and its one event method
// come from the registration below, so playerwalk is the only sound event it can answer.
class JukeboxStandIn : public com::quorbel::behavior::SceneScript {};

// Shared by the registered event method, which writes to it, and the test, which reads it. The
// static list lives as long as the process, so a test has to clear it before it counts on the
// contents.
std::vector<std::string>& heard() {
    static std::vector<std::string> lines;
    return lines;
}

}  // namespace facadetest

// The registered name is the string a Behavior is given to find its script class, so it must stay
// equal to the one passed in SoundEventsReachTheScenesJukeboxOnly.
ORVINT_REGISTER_CLASS(facadetest::JukeboxStandIn, "tests.facade.JukeboxStandIn", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<facadetest::JukeboxStandIn>(); })
        .rawMethod("_customEvent_SFX_playerwalk", [](facadetest::JukeboxStandIn&, platform::core::DynamicArray& a) {
            // The number of arguments goes into the line, so an event sent with none is heard as
            // "playerwalk 0" and an extra argument would show.
            facadetest::heard().push_back("playerwalk " + std::to_string(a.size()));
            return platform::core::Dynamic();
        });
}

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;
using Strings = std::vector<std::string>;

using facadetest::byName;

TEST(OrvintEnginePrompt, TwentyLinesTheNewestLastAndTheCharacterChannelSilent) {
    EXPECT_EQ(OrvintEngine::promptSize(), 20);
    // Held by reference across every call up to the clearing, so the checks on it also prove that
    // the facade keeps one list and does not build a new one per read.
    const auto& live = OrvintEngine::getPrompt();
    OrvintEngine::send_to_char("never seen");
    EXPECT_TRUE(live.empty());
    for (int i = 1; i <= 21; ++i) OrvintEngine::send_to_char_gb("line " + std::to_string(i));
    ASSERT_EQ(live.size(), 20u) << "the list read before the lines were added sees them";
    EXPECT_EQ(live.front()->text, "line 2");
    EXPECT_EQ(live.back()->text, "line 21");
    EXPECT_EQ(live.back()->type, 0);
    EXPECT_EQ(OrvintEngine::promptSize(), 20);
    // Taken while the prompt is full, so that clearing it afterwards shows whether the by-name
    // list shares storage with the live one.
    const Dynamic copy = byName("getPrompt");
    OrvintEngine::updatePrompt();
    EXPECT_EQ(live.back()->expiry, 399);
    OrvintEngine::clearPrompt();
    EXPECT_TRUE(OrvintEngine::getPrompt().empty());
    EXPECT_EQ(copy.size(), 20u) << "a list read by name keeps its lines";
}

TEST(OrvintEnginePrompt, LabelsAreSteppedAndClearedThroughTheFacade) {
    // The last argument is the label's life: given 2, it has 1 left after a single update.
    VLabel::send_to_char("hit", 10, 20, 2);
    const auto& live = OrvintEngine::getMessages();
    ASSERT_EQ(live.size(), 1u);
    OrvintEngine::updateMessages();
    EXPECT_EQ(live[0]->expiry, 1);
    EXPECT_EQ(byName("getMessages").size(), 1u);
    OrvintEngine::clearMessages();
    EXPECT_TRUE(OrvintEngine::getMessages().empty());
}

class FacadeSound : public soundtest::SoundFixture {
protected:
    // The base fixture is set up first because the engine used here belongs to it. The listener
    // list is replaced by an empty one before the jukebox is initialised, so each test starts with
    // no listeners from elsewhere.
    void SetUp() override {
        SoundFixture::SetUp();
        IsoErrors::reset();
        bare.engine->whenUpdatedListeners = Dynamic::array();
        VJukebox::initialize();
    }
    // A composite sound of n tracks, registered under `name`.
    std::shared_ptr<VSound> registered(const std::string& name, int n) {
        // Tracks are named t0, t1 and so on, in order, and their effects are numbered from 300.
        // The filler effect elsewhere is 399, which keeps it apart from any sound of a few tracks.
        auto s = std::make_shared<VSound>(name);
        for (int i = 0; i < n; ++i) s->addTrack(effect(300 + i, 400), "t" + std::to_string(i));
        ResourceHandler::state().sounds.push_back(s);
        return s;
    }
    // Channel numbers of all held channels; an empty result is how a test sees that nothing
    // started.
    static std::vector<std::int32_t> heldChannels() {
        std::vector<std::int32_t> out;
        for (const auto& c : VJukebox::state().channels) out.push_back(c->channel);
        return out;
    }
};

TEST_F(FacadeSound, RefusedPlaysPlayNothing) {
    registered("trio", 3);
    struct Case {
        const char* what;
        DynamicArray args;
    };
    // Each row breaks one condition of a play: the name must be registered, and the second
    // argument must be a list with exactly one volume per track.
    const Case cases[] = {
        {"an unknown sound", {"nothing", Dynamic::array({1, 1, 1})}},
        {"no volumes", {"trio"}},
        {"an empty list", {"trio", Dynamic::array()}},
        {"two volumes for three tracks", {"trio", Dynamic::array({1, 0.5})}},
        {"not a list", {"trio", 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(byName("vjbPlay", c.args), Dynamic(false)) << c.what;
        EXPECT_TRUE(heldChannels().empty()) << c.what;
    }
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty()) << "a refused play is not an error";
}

TEST_F(FacadeSound, APlayByNameWithoutItsOptionalsUsesTheJukeboxDefaults) {
    auto duo = registered("duo", 2);
    // The reference play: -1 and 0 are passed outright here, and the expiries it gives are what
    // the plays by name must reproduce. This avoids writing the jukebox's own arithmetic into the
    // test.
    VJukebox::multiPlaySFX(duo->tracks, {0.25, 0.75}, -1, 0);
    std::vector<std::int32_t> expiries;
    for (const auto& c : VJukebox::state().channels) expiries.push_back(c->expiry);
    // Both calls are needed before the next play is examined, since the checks below expect the
    // list to hold just the two channels of that play.
    VJukebox::reset();
    VJukebox::state().channels.clear();

    // Optional arguments may be left off the end or passed as null; both forms must end in the
    // same defaults.
    for (const DynamicArray& args : {DynamicArray{"duo", Dynamic::array({0.25, 0.75})},
                                     DynamicArray{"duo", Dynamic::array({0.25, 0.75}), Dynamic(), Dynamic()}}) {
        EXPECT_EQ(byName("vjbPlay", args), Dynamic(true));
        const auto& held = VJukebox::state().channels;
        ASSERT_EQ(held.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            // Compares pointers: the channel holds the registered track itself, in the sound's
            // track order.
            EXPECT_EQ(held[i]->track, duo->tracks[i]);
            EXPECT_EQ(held[i]->expiry, expiries[i]);
            EXPECT_EQ(held[i]->maxRepeats, 0);
        }
        EXPECT_DOUBLE_EQ(held[0]->volume, 0.25) << "the volumes as given, no curves";
        EXPECT_DOUBLE_EQ(held[1]->volume, 0.75);
        VJukebox::reset();
        VJukebox::state().channels.clear();
    }
}

TEST_F(FacadeSound, APlayWithoutFreeChannelsAnswersWhatTheJukeboxAnswers) {
    // Two tracks need two channels. The loop below leaves one free, so a play that started tracks
    // one by one would take it before failing, and the count at the end would be 0.
    auto duo = registered("duo", 2);
    const auto filler = effect(399, 400);
    while (VJukebox::channelsAvailable() > 1) VJukebox::playSFX(filler, 1, -1, 99);
    EXPECT_FALSE(OrvintEngine::vjbPlay("duo", {1, 1}));
    EXPECT_EQ(VJukebox::channelsAvailable(), 1) << "nothing of the group started";
}

TEST_F(FacadeSound, SoundEventsReachTheScenesJukeboxOnly) {
    using com::quorbel::behavior::Behavior;
    OrvintEngine::soundEvent("playerwalk");  // no behaviour yet: dropped
    // Order matters: the manager must exist before the behaviour is added, and the script must be
    // initialised before an event can reach its method.
    bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    // "Jukebox" is the behaviour name the sound events are addressed to.
    auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 1, "Jukebox",
                                        "tests.facade.JukeboxStandIn", true, false, Behavior::Attributes{}, "scene",
                                        false);
    bare.engine->behaviors->add(b);
    b->initScript(false);
    facadetest::heard().clear();
    OrvintEngine::soundEvent("playerwalk");
    byName("soundEvent", {"doorbell"});
    EXPECT_EQ(facadetest::heard(), Strings{"playerwalk 0"});
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
}

TEST_F(FacadeSound, TheEditorTakesOnlyARegisteredSound) {
    auto duo = registered("duo", 2);
    EXPECT_FALSE(OrvintEngine::setCurrentSound("nothing"));
    // The editor's current sound is a static of the class registered as VSEdit, so the test reads
    // it through the registry.
    const auto* editor = platform::core::ClassRegistry::find("VSEdit");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(OrvintEngine::setCurrentSound("duo"));
    EXPECT_EQ(editor->getStatic("sound").getObject(), duo) << "the registered sound itself";
    EXPECT_FALSE(OrvintEngine::setCurrentSound("nothing"));
    EXPECT_EQ(editor->getStatic("sound").getObject(), duo) << "a refused name keeps the edited sound";
    EXPECT_EQ(OrvintEngine::vsedit_numTracks(), 2);
    // Index 1 is the second track's entry in b. The write is visible through duo because the
    // editor works on the same object the registry holds.
    EXPECT_TRUE(OrvintEngine::vsedit_setCoefficient("b", 1, -0.5));
    EXPECT_DOUBLE_EQ(duo->b[1], -0.5) << "changed in the registry";
    EXPECT_DOUBLE_EQ(OrvintEngine::vsedit_getCoefficient("b", 1), -0.5);
    EXPECT_EQ(OrvintEngine::vsedit_getFilename(0), "t0");
}

}  // namespace
