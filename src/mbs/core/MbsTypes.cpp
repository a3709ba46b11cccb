/*
 * Keeps the six primitive types in one static array and publishes a pointer to each element, so
 * both identity tests and an address range test work.
 */
#include "mbs/core/MbsTypes.h"

namespace mbs::core {

namespace {
// Function-local statics: usable from other static initialisers whatever the link order.
MbsType* primitive(int which) {
    static MbsType types[] = {{"boolean", MbsTypes::BOOLEAN_SIZE}, {"integer", MbsTypes::INTEGER_SIZE},
                              {"float", MbsTypes::FLOAT_SIZE},     {"string", MbsTypes::STRING_SIZE},
                              {"list", MbsTypes::LIST_SIZE},       {"dynamic", MbsTypes::DYNAMIC_SIZE}};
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
    // The objects are neighbours in one array, so first and last address bound them; a primitive
    // added at the end needs the upper index raised.
    return type != nullptr && type >= primitive(0) && type <= primitive(5);
}

}  // namespace mbs::core
