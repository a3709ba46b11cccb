// The six primitive types of the record format, created once and never destroyed.
// Format code recognises them by address, never by name.
#pragma once

#include "mbs/core/MbsType.h"

namespace mbs::core {

class MbsTypes {
public:
    static MbsType* const BOOLEAN;
    static MbsType* const INTEGER;
    static MbsType* const FLOAT;
    static MbsType* const STRING;
    static MbsType* const LIST;
    static MbsType* const DYNAMIC;

    // Their sizes in bytes, known while compiling: record classes lay their fields out with them.
    static constexpr int BOOLEAN_SIZE = 1;
    static constexpr int INTEGER_SIZE = 4;
    static constexpr int FLOAT_SIZE = 4;
    static constexpr int STRING_SIZE = 4;
    static constexpr int LIST_SIZE = 4;
    static constexpr int DYNAMIC_SIZE = 8;
    // A dynamic slot holds its typecode, then the value: where the value starts in the slot.
    static constexpr int DYNAMIC_PAYLOAD = 4;

    // True for the six types above.
    static bool isPrimitive(const MbsType* type);
};

}  // namespace mbs::core
