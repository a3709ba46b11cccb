// A game definition: its defaults, its flag lists, and its named messages: stored by label type,
// shown in the prompt with their placeholders replaced in index order, the label position refused.
#include "isometric/core/IsoErrors.h"
#include "isometric/ui/PromptMessage.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/ChestFlag.h"
#include "isometric/world/Game.h"

#include <gtest/gtest.h>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Wraps the literals as the one array value that showMessage takes as its arguments.
Dynamic texts(std::initializer_list<const char*> items) {
    DynamicArray a;
    for (const char* t : items) a.emplace_back(t);
    return Dynamic::array(std::move(a));
}

std::string lastLine() {
    const auto& p = VPrompt::get_prompt();
    return p.empty() ? "<none>" : p.back()->text;
}

TEST(Game, ANewDefinitionHasItsDefaults) {
    Game g("G");
    EXPECT_EQ(g.startLives, -1);
    EXPECT_EQ(g.startTime, 3604);
    for (int v : {g.startHP, g.startMaxHP, g.startMV, g.startMaxMV, g.mvRefresh}) EXPECT_EQ(v, 20);
    EXPECT_EQ(g.startMap, "Foyer");
    EXPECT_EQ(g.date, "9 Revovuv 2016");
    EXPECT_TRUE(g.initialInventory.empty());
    EXPECT_TRUE(g.initialEquip.empty());
    EXPECT_TRUE(g.maps.empty());
    EXPECT_EQ(g.messages.size(), 0u);
    g.addChestflags({});
    EXPECT_TRUE(g.chestflags.empty());
    // An empty name and a repeated one each still make a flag, so the list keeps its length and
    // order.
    g.addChestflags({"", "a", "a"});
    ASSERT_EQ(g.chestflags.size(), 3u);
    EXPECT_EQ(g.chestflags[2]->name, "a");
}

TEST(Game, MessagesShowWithTheirPlaceholdersReplacedInIndexOrder) {
    Game g("G");
    // "%10" contains "%1", which is what makes the order of replacement visible.
    g.addMessage("m", "%0 and %1, %2 then %10", "warning", "prompt");
    struct Case {
        Dynamic args;
        const char* shown;
    };
    // Each index is replaced in turn, so %1 is done before %10 is reached: with "b" at index 1,
    // "%10" becomes "b0" and the eleventh argument "K" does not show. With "a" alone, just %0 is
    // replaced, and the other placeholders stay as written.
    const Case cases[] = {
        {Dynamic(), "%0 and %1, %2 then %10"},
        {texts({}), "%0 and %1, %2 then %10"},
        {texts({"a"}), "a and %1, %2 then %10"},
        {texts({"a", "b", "c", "x"}), "a and b, c then b0"},
        // An argument holding a later placeholder has it replaced in the later step.
        {texts({"%2", "b", "c"}), "c and b, c then b0"},
        {texts({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "K"}), "a and b, c then b0"},
        // Numbers show in their text form.
        {Dynamic::array({Dynamic(3), Dynamic(2.5)}), "3 and 2.5, %2 then 2.50"},
    };
    for (const auto& c : cases) {
        g.showMessage("m", c.args);
        EXPECT_EQ(lastLine(), c.shown);
        EXPECT_EQ(VPrompt::get_prompt().back()->type, 1);
    }
}

TEST(Game, MessagesByNameTypeAndPosition) {
    Game g("G");
    // The prompt is reached statically and may hold lines from earlier tests, so the size is
    // compared with this one and not with zero.
    const auto before = VPrompt::get_prompt().size();
    g.showMessage("nothing");
    EXPECT_EQ(VPrompt::get_prompt().size(), before);
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty());

    g.addMessage("m", "first", "normal", "prompt");
    // A second message under a name already in use wins: showing "m" gives "second", with the type
    // of "bonus", 6.
    g.addMessage("m", "second", "bonus", "prompt");
    g.showMessage("m");
    EXPECT_EQ(lastLine(), "second");
    EXPECT_EQ(VPrompt::get_prompt().back()->type, 6);

    // "shiny" is no label type. Nothing is shown, so the last prompt line stays "second".
    g.addMessage("bad", "never", "shiny", "prompt");
    g.showMessage("bad");
    EXPECT_EQ(lastLine(), "second");

    g.addMessage("capital", "shown", "danger", "Prompt");
    g.showMessage("capital");
    EXPECT_EQ(lastLine(), "shown");

    // The label position is refused at show time or before, and the prompt keeps "shown" as its
    // last line.
    g.addMessage("label", "floating", "normal", "label");
    g.showMessage("label");
    EXPECT_EQ(lastLine(), "shown");

    // The whole list is compared, so the order of the errors counts, and so does the absence of
    // others. The label position appears by its number, 1.
    EXPECT_EQ(IsoErrors::state().errorStrings,
              (std::vector<std::string>{"GA00: No VLabel typename \"shiny\"", "PM00: Prompt Message no Position=Prompt",
                                        "GA01: Message position \"1\" not supported."}));
}

}  // namespace
