// The background kinds' `update` and `draw` by name. A script passes the display object to paint
// into (a Shape or a Sprite) in place of the graphics, which are no object of their own.
#pragma once

#include "com/quorbel/models/Background.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

#include <string>

namespace com::quorbel::models::background::detail {

inline platform::display::Graphics* graphicsOf(const platform::core::Dynamic& target) {
    if (auto shape = target.getObjectAs<platform::display::Shape>()) return shape->getGraphics().get();
    if (auto sprite = target.getObjectAs<platform::display::Sprite>()) return sprite->getGraphics().get();
    return nullptr;
}

template <class T>
void describeBackgroundCalls(platform::core::ClassBuilder<T>& c, const char* className) {
    c.method("update", &T::update);
    c.rawMethod("draw", [className](T& self, platform::core::DynamicArray& args) {
        auto* graphics = args.empty() ? nullptr : graphicsOf(args[0]);
        if (!graphics) {
            throw platform::core::ScriptError::text(std::string(className) + ".draw: " +
                                                    (args.empty() ? std::string("no target") : args[0].toString()) +
                                                    " is neither a Shape nor a Sprite; pass the object to paint into");
        }
        auto intArg = [&](std::size_t i) {
            return i < args.size() ? platform::core::fromDynamic<int>(args[i]) : 0;
        };
        self.draw(*graphics, intArg(1), intArg(2), intArg(3), intArg(4));
        return platform::core::Dynamic();
    });
}

}  // namespace com::quorbel::models::background::detail
