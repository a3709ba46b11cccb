// The prompt's line list: appending keeps the newest twenty, a line starts with its full expiry
// and is tested before it counts down, the character channel shows nothing, clearing starts anew.
#include "isometric/ui/VPrompt.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

namespace {

TEST(VPrompt, AppendingKeepsTheNewestTwentyLines) {
    for (int i = 1; i <= 21; ++i) VPrompt::send_to_char_gb("line " + std::to_string(i), i % 3);
    const auto& lines = VPrompt::get_prompt();
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.front()->text, "line 2");
    EXPECT_EQ(lines.back()->text, "line 21");
    EXPECT_EQ(lines.back()->type, 0);
    EXPECT_EQ(lines.back()->expiry, 400);
}

TEST(VPrompt, TheCharacterChannelAndALoneLineAddNothing) {
    VPrompt::send_to_char("unseen", 2);
    // Constructing a line does not list it; only the sending call does.
    VPrompt line("alone");
    EXPECT_EQ(line.type, 0);
    EXPECT_TRUE(VPrompt::get_prompt().empty());
    // By name without a type: type 0.
    platform::core::DynamicArray args{platform::core::Dynamic("hello")};
    platform::core::ClassRegistry::find("VPrompt")->callStatic("send_to_char_gb", args);
    ASSERT_EQ(VPrompt::get_prompt().size(), 1u);
    EXPECT_EQ(VPrompt::get_prompt()[0]->type, 0);
}

TEST(VPrompt, ALineLivesItsFourHundredStepsAndLeavesInTheNext) {
    VPrompt::update_prompt();  // an empty prompt: nothing to do
    EXPECT_TRUE(VPrompt::get_prompt().empty());
    VPrompt::send_to_char_gb("first");
    // Counts the expiry from 400 down to 0. The line is still listed then, because the zero is
    // only noticed at the start of the following step.
    for (int i = 0; i < 400; ++i) VPrompt::update_prompt();
    ASSERT_EQ(VPrompt::get_prompt().size(), 1u);
    EXPECT_EQ(VPrompt::get_prompt()[0]->expiry, 0);
    VPrompt::update_prompt();
    EXPECT_TRUE(VPrompt::get_prompt().empty());
}

TEST(VPrompt, TheLineBehindAnExpiringOneStillCountsDown) {
    VPrompt::send_to_char_gb("old");
    VPrompt::send_to_char_gb("new");
    // At 0 the first line leaves in the next step and the second moves to its index. It must still
    // be counted down in that same step, 7 to 6, and not be passed over.
    VPrompt::get_prompt()[0]->expiry = 0;
    VPrompt::get_prompt()[1]->expiry = 7;
    VPrompt::update_prompt();
    ASSERT_EQ(VPrompt::get_prompt().size(), 1u);
    EXPECT_EQ(VPrompt::get_prompt()[0]->text, "new");
    EXPECT_EQ(VPrompt::get_prompt()[0]->expiry, 6);
}

TEST(VPrompt, ByNameATypeOfAnyKindIsReadAsANumber) {
    auto* cls = platform::core::ClassRegistry::find("VPrompt");
    // Text gives its leading number, so "2 danger" is 2, while "warning" has none and gives 0:
    // type names are not looked up here. Fractions are cut (5.9 to 5), true is 1 and null is 0.
    const std::pair<platform::core::Dynamic, std::int32_t> cases[] = {
        {platform::core::Dynamic(3), 3},         {platform::core::Dynamic("2 danger"), 2},
        {platform::core::Dynamic(5.9), 5},       {platform::core::Dynamic(true), 1},
        {platform::core::Dynamic("warning"), 0}, {platform::core::Dynamic(), 0},
    };
    for (const auto& [type, code] : cases) {
        platform::core::DynamicArray args{platform::core::Dynamic("line"), type};
        cls->callStatic("send_to_char_gb", args);
        EXPECT_EQ(VPrompt::get_prompt().back()->type, code) << type.toString();
        // The same arguments on the character channel must add nothing, or the final count would
        // be twelve instead of six.
        cls->callStatic("send_to_char", args);
    }
    EXPECT_EQ(VPrompt::get_prompt().size(), std::size(cases));
}

TEST(VPrompt, ClearingStartsANewListAndAnEarlierCopyKeepsItsLines) {
    VPrompt::send_to_char_gb("one");
    VPrompt::send_to_char_gb("two");
    platform::core::DynamicArray none;
    // A list fetched by name keeps its two lines through the clear, and the line sent afterwards
    // goes only to the new list. Emptying the old list in place would break this.
    const auto byName = platform::core::ClassRegistry::find("VPrompt")->callStatic("get_prompt", none);
    VPrompt::clear_prompt();
    EXPECT_TRUE(VPrompt::get_prompt().empty());
    EXPECT_EQ(byName.size(), 2u);
    VPrompt::send_to_char_gb("three");
    EXPECT_EQ(byName.size(), 2u);
}

TEST(VPrompt, TheFacadeSendsTypeZeroAndStepsAndClearsTheSameList) {
    auto* facade = platform::core::ClassRegistry::find("OrvintEngine");
    ASSERT_TRUE(facade);
    // Taking the arguments by value lets the calls below pass a braced list, empty where there are
    // none.
    auto call = [&](const char* name, platform::core::DynamicArray args) { return facade->callStatic(name, args); };
    // The facade does not pass the 4 on: the line arrives with type 0.
    call("send_to_char_gb", {platform::core::Dynamic("seen"), platform::core::Dynamic(4)});
    call("send_to_char", {platform::core::Dynamic("unseen")});
    ASSERT_EQ(VPrompt::get_prompt().size(), 1u);
    EXPECT_EQ(VPrompt::get_prompt()[0]->type, 0);
    call("updatePrompt", {});
    // One step through the facade takes the full expiry of 400 to 399, read here from VPrompt's
    // own list.
    EXPECT_EQ(VPrompt::get_prompt()[0]->expiry, 399);
    EXPECT_EQ(call("getPrompt", {}).size(), 1u);
    call("clearPrompt", {});
    EXPECT_TRUE(VPrompt::get_prompt().empty());
}

}  // namespace
