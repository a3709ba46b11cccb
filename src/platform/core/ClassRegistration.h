// The static object that ORVINT_REGISTER_CLASS (ClassBuilder.h) makes: it adds a class derived
// from Object to the class registry at start-up, its members described later through a builder.
#pragma once

#include "platform/core/ClassRegistry.h"

#include <memory>
#include <type_traits>
#include <typeinfo>

namespace platform::core {

template <class T>
class ClassBuilder;

// The description of T's members, run by ClassInfo when the class is first asked about them:
// `body` is the registration's describe function, kept as a plain function pointer.
template <class T>
void describeWith(ClassInfo& info, void (*body)()) {
    ClassBuilder<T> builder(info);
    reinterpret_cast<void (*)(ClassBuilder<T>&)>(body)(builder);
}

// A static object of this type registers T under `name` with the nearest registered base class
// Base (platform::core::Object when there is none); `describe` fills in its members when the
// class is first asked about them. Default-constructible classes get a factory that ignores the
// arguments unless describe sets one.
template <class T, class Base>
class ClassRegistration {
public:
    ClassRegistration(const char* name, void (*describe)(ClassBuilder<T>&),
                      ClassRegistry& registry = ClassRegistry::global()) {
        static_assert(std::is_base_of_v<Object, T>, "registered classes derive from platform::core::Object");
        static_assert(std::is_base_of_v<Base, T>, "the parent class must be a base of the class");
        const std::type_info* parent = std::is_same_v<Base, Object> ? nullptr : &typeid(Base);
        auto owned = std::make_unique<ClassInfo>(name, typeid(T), parent, &registry);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            owned->setFactory([](DynamicArray&) -> ObjectPtr { return std::make_shared<T>(); });
        }
        if (describe) owned->describeLater(&describeWith<T>, reinterpret_cast<void (*)()>(describe));
        registry.add(std::move(owned));
    }
};

}  // namespace platform::core
