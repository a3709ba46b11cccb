// One behaviour: here the template the game data defines (id, name, script class, kind), which
// each attached behaviour copies its values from.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <string>

namespace com::quorbel::behavior {

class Behavior : public platform::core::Object {
public:
    // Only an enabled behaviour receives messages; `script` is its running script once made.
    bool enabled = false;
    int ID = 0;
    std::string name;
    std::string classname;
    std::string type;
    std::shared_ptr<platform::core::Object> script;
};

using BehaviorPtr = std::shared_ptr<Behavior>;

}  // namespace com::quorbel::behavior
