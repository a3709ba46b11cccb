// The bucket probe's key actions as a script reaches them by name: only the four arrows move the
// camera, only a sector with a slot is shown or hidden (a number from outside saturates first), and
// anything else traces one line and changes nothing.
#include "../support/TraceRecorder.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Dynamic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;

TEST(BucketProbeByName, OnlyArrowsAndSectorSlotsAct) {
    const auto* info = platform::core::ClassRegistry::find("scripts.enginetest.BucketProbe");
    ASSERT_NE(info, nullptr);
    DynamicArray none;
    auto probe = info->create(none);
    ASSERT_NE(probe, nullptr);
    auto call = [&](const char* method, Dynamic arg) {
        DynamicArray args{arg};
        info->callMethod(*probe, method, args);
    };

    struct Refused {
        const char* method;
        Dynamic arg;
        const char* line;
    };
    const Refused refused[] = {
        {"moveCamera", Dynamic(std::string("sideways")), "BucketProbe: moveCamera: \"sideways\" is not an arrow; the camera stays"},
        {"moveCamera", Dynamic(std::string("")), "BucketProbe: moveCamera: \"\" is not an arrow; the camera stays"},
        {"toggleSector", Dynamic(-1.0), "BucketProbe: toggleSector: sector -1 is outside 0..99; nothing changes"},
        {"toggleSector", Dynamic(1e12), "BucketProbe: toggleSector: sector 2147483647 is outside 0..99; nothing changes"},
        {"toggleSector", Dynamic(100.0), "BucketProbe: toggleSector: sector 100 is outside 0..99; nothing changes"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.line);
        const auto shown = DrawStack::state().visibleSectors;
        testsupport::TraceRecorder trace;
        call(r.method, r.arg);
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_EQ(trace.lines[0], r.line);
        EXPECT_EQ(DrawStack::state().visibleSectors, shown);
        EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
        EXPECT_FALSE(DrawStack::state().movingCamera);
    }

    // NaN counts as sector 0: it flips that sector alone.
    const bool before = DrawStack::state().visibleSectors[0];
    call("toggleSector", Dynamic(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_NE(DrawStack::state().visibleSectors[0], before);
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
}

}  // namespace
