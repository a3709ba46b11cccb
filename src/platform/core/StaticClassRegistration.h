// The static object that ORVINT_REGISTER_STATICS (ClassBuilder.h) makes: it adds a holder of
// statics to the class registry at start-up, its members described later through a builder.
#pragma once

#include "platform/core/ClassRegistration.h"
#include "platform/core/ClassRegistry.h"

#include <memory>
#include <typeinfo>

namespace platform::core {

// Registers T, a holder of statics that has no instances (it need not derive from Object), under
// `name`: only static members may be described; it has no factory and no parent class.
template <class T>
class StaticClassRegistration {
public:
    StaticClassRegistration(const char* name, void (*describe)(ClassBuilder<T>&),
                            ClassRegistry& registry = ClassRegistry::global()) {
        auto owned = std::make_unique<ClassInfo>(name, typeid(T), nullptr, &registry);
        if (describe) owned->describeLater(&describeWith<T>, reinterpret_cast<void (*)()>(describe));
        registry.add(std::move(owned));
    }
};

}  // namespace platform::core
