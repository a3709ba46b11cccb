// Cursor over a list of floats (single precision, read widened): each read takes the element at the cursor and steps
// by the element size the list header names. Callers read length() first.
#pragma once

#include "mbs/core/MbsTypes.h"
#include "mbs/io/MbsIO.h"
#include "mbs/io/MbsListBase.h"

namespace mbs::io {

class MbsFloatList : public MbsListBase {
public:
    explicit MbsFloatList(MbsIO* source) : MbsListBase(source, mbs::core::MbsTypes::FLOAT) {}
    double readFloat() {
        const uint8_t* p = current(4);
        double v = p ? loadFloat(p) : data->readFloat(elementAddress);
        take();
        return v;
    }
    void writeFloat(double value) {
        data->writeFloat(elementAddress, value);
        take();
    }
};

}  // namespace mbs::io
