/*
 * Offers the two range tests to scripts by name, each through a wrapper that reads three loosely
 * typed arguments; between called with 5 alone tests 5 against 0 and 0 and gives false.
 */
#include "isometric/ui/MathUtils.h"

#include "isometric/ui/EasyMath.h"
#include "platform/core/ClassBuilder.h"

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;

// Absent arguments read as null, hence 0.
template <bool (*Test)(double, double, double)>
Dynamic byName(DynamicArray& args) {
    auto arg = [&](std::size_t i) { return EasyMath::numberOf(i < args.size() ? args[i] : Dynamic()); };
    return Dynamic(Test(arg(0), arg(1), arg(2)));
}

}  // namespace

ORVINT_REGISTER_STATICS(MathUtils, "MathUtils") {
    c.rawStaticMethod("between", byName<&MathUtils::between>)
        .rawStaticMethod("strictlyBetween", byName<&MathUtils::strictlyBetween>);
}
