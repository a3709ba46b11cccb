// One wall or subsector as a node of a sector's depth sort. Walls and subsectors only hold their
// canvas; the canvas and its proximity tests come with the rendering work.
#pragma once

#include "platform/core/Object.h"

class SortableCanvas : public platform::core::Object {
public:
    SortableCanvas() = default;
};
