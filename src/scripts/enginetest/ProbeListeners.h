// What the probe scenes hook to the engine's listener lists: the drawing's graphics context, and a
// logic-step listener that holds its probe weakly (a scene change frees the probe before the
// engine's lists).
#pragma once

#include <memory>

#include "com/quorbel/graphics/G.h"
#include "platform/core/Dynamic.h"

namespace scripts::enginetest {

// The graphics context a drawing listener gets as its first argument; null without one.
inline com::quorbel::graphics::G* drawingContext(platform::core::DynamicArray& args) {
    return args.empty() ? nullptr : dynamic_cast<com::quorbel::graphics::G*>(args[0].getObject().get());
}

// Calls the probe's step (its own, usually private, member) once per logic step while it lives.
template <class Probe>
platform::core::Dynamic stepListener(const std::weak_ptr<Probe>& weak, void (Probe::*step)()) {
    return platform::core::Dynamic::function([weak, step](platform::core::DynamicArray&) {
        if (auto me = weak.lock()) ((*me).*step)();
        return platform::core::Dynamic();
    });
}

}  // namespace scripts::enginetest
