/*
 * Gives the registry a scene script that can be made by name and whose one flag can be read and
 * written by name; it has no behaviour of its own.
 */
#include "scripts/enginetest/HudRendererStandIn.h"

#include "platform/core/ClassBuilder.h"

#include <memory>

namespace scripts::enginetest {

HudRendererStandIn::HudRendererStandIn(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {}

}  // namespace scripts::enginetest

using scripts::enginetest::HudRendererStandIn;

ORVINT_REGISTER_CLASS(HudRendererStandIn, "scripts.enginetest.HudRendererStandIn", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<HudRendererStandIn>(0, nullptr); })
        .field("_Ready", &HudRendererStandIn::_Ready);
}
