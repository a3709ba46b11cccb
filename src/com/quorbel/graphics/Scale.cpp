#include "com/quorbel/graphics/Scale.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics {

const Scale Scale::_1X(1.0);
const Scale Scale::_1_5X(1.5);
const Scale Scale::_2X(2.0);
const Scale Scale::_3X(3.0);
const Scale Scale::_4X(4.0);

const Scale* Scale::fromString(const std::string& name) {
    if (name == "1.5x") return &_1_5X;
    if (name == "2x") return &_2X;
    if (name == "3x") return &_3X;
    if (name == "4x") return &_4X;
    return &_1X;
}

std::string Scale::toString() const {
    if (value == 1) return "1x";
    if (value == 1.5) return "1.5x";
    if (value == 2) return "2x";
    if (value == 3) return "3x";
    if (value == 4) return "4x";
    return "";
}

}  // namespace com::quorbel::graphics

using com::quorbel::graphics::Scale;

// The five shared scales are plain values here, not scripting objects: by name a scale reads as
// its factor (1, 1.5, 2, 3, 4), which is what scripts compare.
ORVINT_REGISTER_STATICS(Scale, "com.quorbel.graphics.Scale") {
    c.staticReadOnly("_1X", &Scale::_1X.value)
        .staticReadOnly("_1_5X", &Scale::_1_5X.value)
        .staticReadOnly("_2X", &Scale::_2X.value)
        .staticReadOnly("_3X", &Scale::_3X.value)
        .staticReadOnly("_4X", &Scale::_4X.value)
        .rawStaticMethod("fromString",
                         [](platform::core::DynamicArray& args) {
                             const std::string name =
                                 args.empty() || args[0].isNull() ? std::string() : args[0].toString();
                             return platform::core::Dynamic(Scale::fromString(name)->value);
                         })
        // The name of a factor, as an instance's toString gives it ("" for any other factor).
        .rawStaticMethod("toString", [](platform::core::DynamicArray& args) {
            const double value = args.empty() ? 0 : args[0].numberOrZero();
            return platform::core::Dynamic(Scale(value).toString());
        });
}
