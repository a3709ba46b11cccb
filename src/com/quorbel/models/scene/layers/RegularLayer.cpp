/*
 * Sets up the state that scene layers share and hands name, alpha and blend mode on to the display
 * sprite, with a position update that derived layers override. It also turns a loosely typed blend
 * mode into the enum, which the factories of this class and of BackgroundLayer both rely on.
 */
#include "com/quorbel/models/scene/layers/RegularLayer.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::models::scene::layers {

RegularLayer::RegularLayer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                           double scrollFactorY, double opacity, platform::display::BlendMode blendMode)
    : ID(ID), layerName(std::move(layerName)), order(order), scrollFactorX(scrollFactorX),
      scrollFactorY(scrollFactorY), opacity(opacity) {
    // `this->` is needed: the parameter of the same name has been moved from by now. Writing the
    // `opacity` field later does not change the alpha, which is set only here.
    setName(this->layerName);
    setAlpha(opacity);
    setBlendMode(blendMode);
}

void RegularLayer::updatePosition(double /*x*/, double /*y*/, double /*elapsed*/) {}

platform::display::BlendMode RegularLayer::blendModeArg(const platform::core::Dynamic& value) {
    using platform::display::BlendMode;
    // An unknown name gives no value and falls back to normal.
    if (value.isString()) return platform::display::blendModeFromName(value.toString()).value_or(BlendMode::NORMAL);
    if (value.isNumber()) {
        const auto n = platform::core::fromDynamic<int>(value);
        // The range is checked before the cast, so a number outside ADD to SUBTRACT becomes normal
        // instead of an enum value with no meaning.
        if (n >= static_cast<int>(BlendMode::ADD) && n <= static_cast<int>(BlendMode::SUBTRACT)) {
            return static_cast<BlendMode>(n);
        }
    }
    return BlendMode::NORMAL;
}

}  // namespace com::quorbel::models::scene::layers

using com::quorbel::models::scene::layers::RegularLayer;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::fromDynamic;

// Arguments are read by position, and a short list is padded with empty values, so a call without
// the seventh argument gets the normal blend mode.
ORVINT_REGISTER_CLASS(RegularLayer, "com.quorbel.models.scene.layers.RegularLayer", platform::core::Object) {
    c.factory([](DynamicArray& args) {
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : Dynamic(); };
        return std::make_shared<RegularLayer>(fromDynamic<std::int32_t>(arg(0)), fromDynamic<std::string>(arg(1)),
                                              fromDynamic<std::int32_t>(arg(2)), fromDynamic<double>(arg(3)),
                                              fromDynamic<double>(arg(4)), fromDynamic<double>(arg(5)),
                                              RegularLayer::blendModeArg(arg(6)));
    });
    c.field("ID", &RegularLayer::ID)
        .field("layerName", &RegularLayer::layerName)
        .field("order", &RegularLayer::order)
        .field("scrollFactorX", &RegularLayer::scrollFactorX)
        .field("scrollFactorY", &RegularLayer::scrollFactorY)
        .field("opacity", &RegularLayer::opacity)
        .field("alphaTween", &RegularLayer::alphaTween)
        .method("updatePosition", &RegularLayer::updatePosition);
}
