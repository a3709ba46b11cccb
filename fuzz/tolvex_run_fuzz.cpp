// libFuzzer target for the remote-script interpreter: any bytes as a script, run by a runner
// holding a list, a map, an int-keyed map, a bitmap and a registered class, with a step and text
// bound so that loops and doubling texts end. Every failure must be a text error "line N: ...";
// the runner must stay usable after it. Kept inputs live in tests/data/fuzz/tolvex_run/.
#include "com/quorbel/utils/TolvexRunner.h"
#include "com/quorbel/utils/ToolsetInterface.h"
#include "com/quorbel/utils/PosInfos.h"
#include "platform/core/ClassObject.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/display/BitmapData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using com::quorbel::utils::PosInfos;
using com::quorbel::utils::TolvexRunner;
using platform::core::Dynamic;

// Scripts build reference cycles (`a.push(a)`) as the value model allows; those are not faults of
// the code under test, so the leak check at exit stays off for this target.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

void runOnce(TolvexRunner& runner, const std::string& script) {
    try {
        runner.execute(script);
    } catch (const platform::core::ScriptError& e) {
        if (!e.isText() || std::string(e.what()).rfind("line ", 0) != 0) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Memory stays bounded: every statement grows a list by at most Dynamic::MAX_GROWTH.
    TolvexRunner runner([](const Dynamic& image, const PosInfos& pos) {
        if (!image.isNull() && !image.getObjectAs<platform::display::BitmapData>()) std::abort();
        if (pos.lineNumber < 0) std::abort();
    });
    runner.interp->setLimits({200, 1u << 16});
    runner.registerVar("list", Dynamic::array({1, Dynamic(), "two"}));
    runner.registerVar("map", Dynamic::map({{"k", 1}, {"l", Dynamic::array()}}));
    Dynamic ints = Dynamic::intMap();
    ints.setKey(3, "three");
    runner.registerVar("ints", ints);
    runner.registerVar("bmp", Dynamic(std::make_shared<platform::display::BitmapData>(2, 2)));
    if (const auto* argb = platform::core::ClassRegistry::find("com.quorbel.utils.ARGB")) {
        runner.registerVar("ARGB", Dynamic(argb->handle()));
    }
    runOnce(runner, text);
    runOnce(runner, "probe = 1 + 1");
    if (runner.interp->getVar("probe").getInt() != 2) std::abort();
    return 0;
}
