/*
 * Pairs a behaviour ID with one attachment's attribute values; the registered factory lets the
 * pair be made from a dynamic argument list as well, through the same constructor.
 */
#include "com/quorbel/behavior/BehaviorInstance.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::behavior {

BehaviorInstance::BehaviorInstance(std::int32_t behaviorID, platform::core::StringMapPtr values)
    : behaviorID(behaviorID), values(values ? std::move(values) : std::make_shared<platform::core::StringMap>()) {}

}  // namespace com::quorbel::behavior

using com::quorbel::behavior::BehaviorInstance;

ORVINT_REGISTER_CLASS(BehaviorInstance, "com.quorbel.behavior.BehaviorInstance", platform::core::Object) {
    c.factory([](platform::core::DynamicArray& args) {
        // Stands in for a missing argument; declared first because the references below may bind
        // to it.
        const platform::core::Dynamic none;
        const auto& id = args.size() > 0 ? args[0] : none;
        const auto& values = args.size() > 1 ? args[1] : none;
        return std::make_shared<BehaviorInstance>(id.asInt(), values.getMap());
    });
    c.field("behaviorID", &BehaviorInstance::behaviorID)
        .field("values", &BehaviorInstance::values)
        .field("enabled", &BehaviorInstance::enabled);
}
