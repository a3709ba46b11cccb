#include "isometric/VGraphTools.h"

#include "isometric/VGraph.h"
#include "isometric/RectanglePartition.h"
#include "isometric/VGraphNode.h"
#include "platform/core/ClassBuilder.h"

#include <algorithm>
#include <limits>

std::int32_t VGraphTools::growingSquarePartition(const std::shared_ptr<VGraph>& graph, std::int32_t firstRow,
                                                 std::int32_t firstColumn, std::int32_t lastRow,
                                                 std::int32_t lastColumn) {
    return graph ? isometric_partition::growingSquares(*graph, firstRow, firstColumn, lastRow, lastColumn) : 0;
}

ORVINT_REGISTER_STATICS(VGraphTools, "VGraphTools") {
    c.staticMethod("growingSquarePartition", &VGraphTools::growingSquarePartition);
}
