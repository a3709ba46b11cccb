// The grid graph of a wall group's planes (by their r, c). The walls only store it; the graph and
// its search come with the navigation work.
#pragma once

#include "platform/core/Object.h"

class VGraph : public platform::core::Object {
public:
    VGraph() = default;
};
