// The function kind of Dynamic: a native callable, or a method bound to an object, with the
// equality that scripts see.
#pragma once

#include "platform/core/Dynamic.h"

#include <utility>

namespace platform::core {

// A callable value. Identity is the object's address, except for bound methods: reading one
// method of one object twice gives two Functions that are equal ("the same function bound to the
// same object").
class Function {
public:
    explicit Function(NativeFunction fn) : fn(std::move(fn)) {}
    // A method bound to an object: `self` and `methodKey` decide equality. The function holds no
    // strong reference to `self` by itself; what it captures is up to the binder.
    Function(NativeFunction fn, const void* self, const void* methodKey)
        : fn(std::move(fn)), self(self), methodKey(methodKey) {}

    Dynamic call(DynamicArray& args) const { return fn(args); }
    bool isBound() const noexcept { return methodKey != nullptr; }
    const void* boundSelf() const noexcept { return self; }
    bool sameAs(const Function& other) const noexcept {
        return this == &other || (methodKey && methodKey == other.methodKey && self == other.self);
    }

private:
    NativeFunction fn;
    const void* self = nullptr;
    const void* methodKey = nullptr;
};

}  // namespace platform::core
