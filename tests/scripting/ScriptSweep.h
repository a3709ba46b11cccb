// The sweep the scene and view tests share: every named static of the scripting API called by
// name with no arguments and with arguments of the wrong kinds.
#pragma once

#include "com/quorbel/models/Scene.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Dynamic.h"
#include "platform/core/ScriptError.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace scripting_test {

// Every call by name with no arguments and with arguments of the wrong kinds, with and without an
// engine: each returns, or raises a text error, and none is missing.
inline void sweep(const std::vector<std::string>& names) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.behavior.Script");
    ASSERT_NE(info, nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<DynamicArray> argLists = {
        {},
        {Dynamic("x"), Dynamic("y"), Dynamic("z"), Dynamic("w")},
        {Dynamic(nan), Dynamic(nan), Dynamic(nan), Dynamic(nan)},
        {Dynamic(-1e300), Dynamic(1e300), Dynamic(-7), Dynamic(true)},
        {Dynamic(std::make_shared<com::quorbel::models::Scene>(1, "x")), Dynamic::map(), Dynamic::array(),
         Dynamic::function([](DynamicArray&) { return Dynamic(); })},
    };
    for (const auto& name : names) {
        EXPECT_TRUE(info->hasStatic(name)) << name << " is not registered";
        for (auto args : argLists) {
            try {
                info->callStatic(name, args);
            } catch (const platform::core::ScriptError& error) {
                EXPECT_TRUE(error.isText()) << name;
            }
        }
    }
}

}  // namespace scripting_test
