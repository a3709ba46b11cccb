// "Card Behavior"'s pages on a bare engine, the card an actor of its own: the general page's rows
// (hidden statistics, the count row, an empty chest, retriever rows first, the value column), the
// skills page, the lamp's fuel, and `getnumstat`.
#include "../support/EngineTestSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "scripts/hud/Design_551_551_CardBehavior.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cardpages {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::BehaviorManager;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using Card = scripts::Design_551_551_CardBehavior;

// Builds one statistic in the shape the card reads: name, value, hidden flag, in that order.
Dynamic stat(const char* name, Dynamic value, bool hidden = false) {
    return Dynamic::array({Dynamic(name), std::move(value), Dynamic(hidden)});
}

class CardPages : public ::testing::Test {
protected:
    void SetUp() override {
        com::quorbel::models::GameModel::makeEmpty();
        bare.engine->behaviors = std::make_shared<BehaviorManager>();
        actor = std::make_shared<com::quorbel::models::Actor>();
        actor->behaviors = std::make_shared<BehaviorManager>();
        // The parent is the actor and the kind is "actor", so the script works on the card itself.
        // initScript creates the script object from the class name; b->script must not be read
        // before it.
        auto b = std::make_shared<Behavior>(Dynamic(actor), bare.engine.get(), 551, "Card Behavior",
                                            "scripts.Design_551_551_CardBehavior", true, false,
                                            Behavior::Attributes{}, "actor", false);
        actor->behaviors->add(b);
        b->initScript(true);
        card = std::dynamic_pointer_cast<Card>(b->script);
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests can
        // use card without checking it.
        ASSERT_TRUE(card);
        card->init();
    }
    // Arrays print with a bare comma between elements. A blank after a comma therefore belongs to
    // the next element: "[Damage:, ] [4, x2]" is a caption of one blank beside the value " x2".
    std::string rows() const { return card->_StatsCaptions.toString() + " " + card->_StatsValues.toString(); }

    // Declared first and so destroyed last: the behavior holds a raw pointer to this engine.
    testsupport::BareEngine bare;
    std::shared_ptr<com::quorbel::models::Actor> actor;
    std::shared_ptr<Card> card;
};

TEST_F(CardPages, TheGeneralPageShowsVisibleStatisticsThenTheCountAndTheEmptyChest) {
    struct Case {
        const char* name;
        double tally;
        const char* typeName;
        bool hasContents;
        const char* rows;
    };
    // The cases run on one card, and their exact rows show that the page starts its lists anew
    // each time. A tally of 1 adds no row, 2 adds " x2"; only a chest without contents gets the
    // "(Empty)" row.
    const Case cases[] = {
        {"one visible, one hidden", 1, "weapon", false, "[Damage:] [4]"},
        {"a count row", 2, "weapon", false, "[Damage:, ] [4, x2]"},
        {"an empty chest", 1, "chest", false, "[Damage:, ] [4,(Empty)]"},
        {"a chest with contents", 1, "chest", true, "[Damage:] [4]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two entries are a plain string and an array too short to be a statistic; both
        // must be passed over without a row or a failure.
        card->_ObjectStatsArray = Dynamic::array({stat("Damage", Dynamic(4)), stat("Weight", Dynamic(9), true),
                                                  Dynamic("not a statistic"), Dynamic::array({Dynamic("short")})});
        card->_Tally = c.tally;
        card->_TypeName = c.typeName;
        card->_HasContents = c.hasContents;
        card->_customEvent_generalstats();
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(card->_MinX, 40);
        EXPECT_EQ(card->_MinY, 12);
        // With captions measuring 0, the value column lies just its gap of 6 right of the caption
        // column at 40.
        EXPECT_EQ(card->_MinX2, 46) << "a font that is not loaded measures 0";
        EXPECT_DOUBLE_EQ(card->_MaxX, 0.9 * Script::getScreenWidth());
    }
}

TEST_F(CardPages, TheDescriptionSplitsAtEachBlankAndAnEmptyOneAddsNoWords) {
    // The two blanks leave an empty word between them, printed as two commas in a row. The second
    // half must also clear these words, not merely add none.
    card->_Description = "a  red lamp";
    card->_customEvent_generalstats();
    EXPECT_EQ(card->_DescriptionWords.toString(), "[a,,red,lamp]");
    card->_Description = "";
    card->_customEvent_generalstats();
    EXPECT_EQ(card->_DescriptionWords.toString(), "[]");
}

TEST_F(CardPages, RetrieverRowsComeFirstAndTheTobrenRowsReadThePlayer) {
    // The retriever is the name of an event that the page runs before it adds the card's own
    // statistics, hence the five player rows ahead of "Level:".
    card->_StatsRetriever = "StatsTobren";
    card->_ObjectStatsArray = Dynamic::array({stat("Level", Dynamic(3))});
    card->_customEvent_generalstats();
    EXPECT_EQ(card->_StatsCaptions.toString(), "[HP:,EN:,AC:,EXP:,AU:,Level:]");
    EXPECT_EQ((*card->_StatsValues.getArray())[0].toString(), "0 / 0") << "no player: every reading 0";
    // A name that matches no event adds nothing, and the page still goes on to the card's own
    // rows.
    card->_StatsRetriever = "NoSuchEvent";
    card->_customEvent_generalstats();
    EXPECT_EQ(card->_StatsCaptions.toString(), "[Level:]");
}

TEST_F(CardPages, GetnumstatReadsTheFirstMatchHiddenOnesTooAndTheLampShowsFuelInSteps) {
    // Two entries share the name "Fuel": the first wins although it is hidden, so 3000 is read and
    // not 7. The others cover conversion: true counts as 1, a string gives its leading number, a
    // word gives NaN, and an unknown name gives 0.
    card->_ObjectStatsArray = Dynamic::array({stat("Fuel", Dynamic(3000), true), stat("Fuel", Dynamic(7)),
                                              stat("Lit", Dynamic(true)), stat("Odd", Dynamic("12abc")),
                                              stat("Word", Dynamic("abc"))});
    EXPECT_EQ(card->_customBlock_getnumstat("Fuel"), 3000);
    EXPECT_EQ(card->_customBlock_getnumstat("Lit"), 1);
    EXPECT_EQ(card->_customBlock_getnumstat("Odd"), 12);
    EXPECT_TRUE(std::isnan(card->_customBlock_getnumstat("Word")));
    EXPECT_EQ(card->_customBlock_getnumstat("fuel"), 0) << "names compare exactly";
    struct Case {
        Dynamic fuel;
        double pct;
    };
    // The pairs fit fuel divided by 1500 and rounded up: 3000 gives 2, one unit more already gives
    // 3, and 0 stays 0.
    for (const auto& c : {Case{Dynamic(3000), 2}, Case{Dynamic(3001), 3}, Case{Dynamic(0), 0}}) {
        SCOPED_TRACE(c.fuel.toString());
        // The lamp's event is called directly here, without the general page that otherwise starts
        // the lists, so they are emptied by hand.
        card->_StatsCaptions = Dynamic::array();
        card->_StatsValues = Dynamic::array();
        card->_ObjectStatsArray = Dynamic::array({stat("Fuel", c.fuel)});
        card->_customEvent_StatsLamp();
        EXPECT_EQ(card->_pct, c.pct);
        EXPECT_EQ(rows(), "[Fuel: ] [" + platform::core::numberToString(c.pct) + "]");
    }
    card->_ObjectStatsArray = Dynamic::array({stat("Fuel", Dynamic("none"))});
    card->_customEvent_StatsLamp();
    EXPECT_TRUE(std::isnan(card->_pct)) << "a fuel that is no number stays NaN, never an integer";
}

TEST_F(CardPages, TheSkillsPageListsOnlyTheSkillsThePlayerHas) {
    // With no skill set, only the two experience rows appear. The second call must replace them,
    // or they would show twice.
    card->_customEvent_playerskills();
    EXPECT_EQ(card->_StatsCaptions.toString(), "[Experience Points: ,Total Experience Earned: ]");
    Script::setGameAttribute("skill_3rdattack", Dynamic(2));
    // A level kept as a string has to count like a number; it is shown as "(Lv 1)".
    Script::setGameAttribute("skill_parry", Dynamic("1"));
    card->_customEvent_playerskills();
    EXPECT_EQ(rows(), "[Experience Points: ,Total Experience Earned: ,Third Attack: ,Parry: ] [0,0,(Lv 2),(Lv 1)]");
    EXPECT_EQ(card->_MinX, 8) << "beside the card actor: its right edge + 8";
}

}  // namespace cardpages
