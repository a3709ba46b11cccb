// Cursor over a list of booleans (one byte each): each read takes the element at the cursor and steps
// by the element size the list header names. Callers read length() first.
#pragma once

#include "mbs/core/MbsTypes.h"
#include "mbs/io/MbsIO.h"
#include "mbs/io/MbsListBase.h"

namespace mbs::io {

class MbsBoolList : public MbsListBase {
public:
    explicit MbsBoolList(MbsIO* source) : MbsListBase(source, mbs::core::MbsTypes::BOOLEAN) {}
    bool readBool() {
        const uint8_t* p = current(1);
        bool v = p ? *p != 0 : data->readBool(elementAddress);
        take();
        return v;
    }
    void writeBool(bool value) {
        data->writeBool(elementAddress, value);
        take();
    }
};

}  // namespace mbs::io
