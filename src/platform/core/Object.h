// The root of every object the scripting world can hold in a Dynamic: display objects, sounds,
// engine objects and scripts. The class registry (ClassRegistry) describes its classes by name.
#pragma once

#include <memory>
#include <string>

namespace platform::core {

class ClassInfo;

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    // The exact registered class of this object, or null for a class nobody registered. The
    // default finds the class registered for this object's C++ type; a class may override it
    // with a direct answer.
    virtual const ClassInfo* getClass() const;

    // The text form of the object: its full class name by default (or "[object]").
    virtual std::string toString() const;
};

}  // namespace platform::core
