#include "mbs/core/MbsTypes.h"

namespace mbs::core {

namespace {
// Function-local statics: usable from other static initialisers whatever the link order.
MbsType* primitive(int which) {
    static MbsType types[] = {{"boolean", 1}, {"integer", 4}, {"float", 4},
                              {"string", 4},  {"list", 4},    {"dynamic", 8}};
    return &types[which];
}
}  // namespace

MbsType* const MbsTypes::BOOLEAN = primitive(0);
MbsType* const MbsTypes::INTEGER = primitive(1);
MbsType* const MbsTypes::FLOAT = primitive(2);
MbsType* const MbsTypes::STRING = primitive(3);
MbsType* const MbsTypes::LIST = primitive(4);
MbsType* const MbsTypes::DYNAMIC = primitive(5);

bool MbsTypes::isPrimitive(const MbsType* type) {
    return type != nullptr && type >= primitive(0) && type <= primitive(5);
}

}  // namespace mbs::core
