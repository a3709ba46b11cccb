/*
 * Derives an object's class and default text from its runtime type.
 */
#include "platform/core/Object.h"

#include "platform/core/ClassRegistry.h"

#include <typeinfo>

namespace platform::core {

const ClassInfo* Object::getClass() const { return ClassRegistry::findByType(typeid(*this)); }

std::string Object::toString() const {
    // Virtual call: an overridden getClass changes this text too.
    const ClassInfo* c = getClass();
    return c ? c->name() : "[object]";
}

}  // namespace platform::core
