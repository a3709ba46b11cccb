// The prompt's line list: appending keeps the newest twenty, a line starts with its full expiry,
// and the character channel shows nothing.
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
    VPrompt line("alone");
    EXPECT_EQ(line.type, 0);
    EXPECT_TRUE(VPrompt::get_prompt().empty());
    // By name without a type: type 0.
    platform::core::DynamicArray args{platform::core::Dynamic("hello")};
    platform::core::ClassRegistry::find("VPrompt")->callStatic("send_to_char_gb", args);
    ASSERT_EQ(VPrompt::get_prompt().size(), 1u);
    EXPECT_EQ(VPrompt::get_prompt()[0]->type, 0);
}

}  // namespace
