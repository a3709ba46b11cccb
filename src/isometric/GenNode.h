// A node of the generic graph. Wall faces only declare one; the graph and its search come with
// the navigation work.
#pragma once

#include "platform/core/Object.h"

class GenNode : public platform::core::Object {
public:
    GenNode() = default;
};
