// A class as a script value: what ClassInfo::handle() gives, through which scripts reach the
// class's statics by name.
#pragma once

#include "platform/core/ClassRegistry.h"
#include "platform/core/Object.h"

#include <string>

namespace platform::core {

// A class held as a value (a class handle): reading, writing and calling members of it by name
// reach the class's statics.
class ClassObject : public Object {
public:
    explicit ClassObject(const ClassInfo& info) : info(info) {}
    const ClassInfo& classInfo() const noexcept { return info; }
    const ClassInfo* getClass() const override { return nullptr; }
    std::string toString() const override { return info.name(); }

private:
    const ClassInfo& info;
};

}  // namespace platform::core
