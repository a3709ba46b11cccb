/*
 * Builds one fixed table of shared constants and publishes it to scripts by name. The named
 * accessors, the start-up initialiser and the class registration go through values(), so they hand
 * out the same instances whichever of them runs first.
 */
#include "com/quorbel/utils/ColorDeficiencyTypes.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::utils {

// Position and stored index must agree: the accessors below pick by position, while ColorMatrix
// picks its coefficients by index(). A new constant needs COUNT, this table, an accessor and a row
// in that coefficient table changed together.
const std::array<ColorDeficiencyTypesPtr, ColorDeficiencyTypes::COUNT>& ColorDeficiencyTypes::values() {
    // Built on first use, so any static initialiser that asks for a constant finds it.
    static const std::array<ColorDeficiencyTypesPtr, COUNT> all = {
        std::make_shared<ColorDeficiencyTypes>(0, "Protanopia"),
        std::make_shared<ColorDeficiencyTypes>(1, "Protanomaly"),
        std::make_shared<ColorDeficiencyTypes>(2, "Deuteranopia"),
        std::make_shared<ColorDeficiencyTypes>(3, "Deuteranomaly"),
        std::make_shared<ColorDeficiencyTypes>(4, "Tritanopia"),
        std::make_shared<ColorDeficiencyTypes>(5, "Tritanomaly"),
        std::make_shared<ColorDeficiencyTypes>(6, "Achromatopsia"),
        std::make_shared<ColorDeficiencyTypes>(7, "Achromatomaly"),
    };
    return all;
}

const ColorDeficiencyTypesPtr& ColorDeficiencyTypes::Protanopia() { return values()[0]; }
const ColorDeficiencyTypesPtr& ColorDeficiencyTypes::Protanomaly() { return values()[1]; }
const ColorDeficiencyTypesPtr& ColorDeficiencyTypes::Deuteranopia() { return values()[2]; }
const ColorDeficiencyTypesPtr& ColorDeficiencyTypes::Deuteranomaly() { return values()[3]; }
const ColorDeficiencyTypesPtr& ColorDeficiencyTypes::Tritanopia() { return values()[4]; }
const ColorDeficiencyTypesPtr& ColorDeficiencyTypes::Tritanomaly() { return values()[5]; }
const ColorDeficiencyTypesPtr& ColorDeficiencyTypes::Achromatopsia() { return values()[6]; }
const ColorDeficiencyTypesPtr& ColorDeficiencyTypes::Achromatomaly() { return values()[7]; }

std::string ColorDeficiencyTypes::toString() const { return "ColorDeficiencyTypes." + _name; }

namespace {
// Created at start-up with the class's registration, as an enumeration's values are.
[[maybe_unused]] const bool constantsMade = !ColorDeficiencyTypes::values().empty();
}  // namespace

}  // namespace com::quorbel::utils

using com::quorbel::utils::ColorDeficiencyTypes;

ORVINT_REGISTER_CLASS(ColorDeficiencyTypes, "com.quorbel.utils.ColorDeficiencyTypes", platform::core::Object) {
    // Registered without a factory, because the constants are meant to be the only instances.
    c.noFactory();
    for (const auto& constant : ColorDeficiencyTypes::values()) {
        // The lambda captures the shared pointer by value, so it stays valid after the loop and
        // returns the same instance on each read. The null setter leaves the field without a way
        // to write it.
        c.classInfo().addStaticField(
            constant->name(), [constant] { return platform::core::Dynamic(constant); }, nullptr);
    }
    c.property("index", &ColorDeficiencyTypes::index, nullptr).property("name", &ColorDeficiencyTypes::name, nullptr);
}
