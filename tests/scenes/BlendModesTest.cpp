/*
 * Checks the lookup of blend modes by name along two routes. A direct call returns an optional
 * mode, empty for a name without one. A call through the class registry passes and returns dynamic
 * values, so there the mode arrives as its integer code and a missing one as null.
 */
#include "com/quorbel/graphics/BlendModes.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using com::quorbel::graphics::BlendModes;
using platform::display::BlendMode;

// Names match exactly: "Normal" fails on its capital and "add " on its trailing space.
TEST(BlendModes, NamesAndTheirModes) {
    const std::vector<std::pair<std::string, std::optional<BlendMode>>> cases = {
        {"add", BlendMode::ADD},           {"alpha", BlendMode::ALPHA},
        {"darken", BlendMode::DARKEN},     {"difference", BlendMode::DIFFERENCE},
        {"erase", BlendMode::ERASE},       {"hardlight", BlendMode::HARDLIGHT},
        {"invert", BlendMode::INVERT},     {"lighten", BlendMode::LIGHTEN},
        {"multiply", BlendMode::MULTIPLY}, {"normal", BlendMode::NORMAL},
        {"overlay", BlendMode::OVERLAY},   {"screen", BlendMode::SCREEN},
        {"subtract", BlendMode::SUBTRACT}, {"layer", std::nullopt},
        {"shader", std::nullopt},          {"Normal", std::nullopt},
        {"", std::nullopt},                {"add ", std::nullopt},
    };
    for (const auto& [name, mode] : cases) EXPECT_EQ(BlendModes::get(name), mode) << '"' << name << '"';
    // Thirteen rows above have a mode, so a name added to the map without a row here fails the
    // test.
    EXPECT_EQ(BlendModes::stringBlendMap().size(), 13u);
}

TEST(BlendModes, ByNameAModeIsItsCode) {
    const auto* cls = platform::core::ClassRegistry::find("com.quorbel.graphics.BlendModes");
    ASSERT_NE(cls, nullptr);
    // One known name, one name without a mode and a null argument. The last two both give null,
    // not an error.
    for (const auto& [arg, expected] : std::vector<std::pair<platform::core::Dynamic, platform::core::Dynamic>>{
             {platform::core::Dynamic("hardlight"), platform::core::Dynamic(5)},
             {platform::core::Dynamic("layer"), platform::core::Dynamic()},
             {platform::core::Dynamic(), platform::core::Dynamic()}}) {
        platform::core::DynamicArray args{arg};
        EXPECT_EQ(cls->callStatic("get", args), expected) << arg.toString();
    }
}
