// Cursor over a list of integers: each read takes the element at the cursor and steps
// by the element size the list header names. Callers read length() first.
#pragma once

#include "mbs/core/MbsTypes.h"
#include "mbs/io/MbsIO.h"
#include "mbs/io/MbsListBase.h"

namespace mbs::io {

class MbsIntList : public MbsListBase {
public:
    explicit MbsIntList(MbsIO* source) : MbsListBase(source, mbs::core::MbsTypes::INTEGER) {}
    int32_t readInt() {
        const uint8_t* p = current(4);
        int32_t v = p ? loadInt(p) : data->readInt(elementAddress);
        take();
        return v;
    }
    void writeInt(int32_t value) {
        data->writeInt(elementAddress, value);
        take();
    }
};

}  // namespace mbs::io
