// The root of every object the scripting world can hold in a Dynamic: display objects, sounds,
// engine objects and scripts. The class registry (ClassRegistry) describes its classes by name.
#pragma once

#include <memory>

namespace platform::core {

class ClassInfo;

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    // The exact registered class of this object, or null for a class nobody registered.
    virtual const ClassInfo* getClass() const { return nullptr; }
};

}  // namespace platform::core
