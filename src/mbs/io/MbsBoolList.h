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
        bool v = data->readBool(elementAddress);
        elementAddress += elementSize;
        return v;
    }
    void writeBool(bool value) {
        data->writeBool(elementAddress, value);
        elementAddress += elementSize;
    }
};

}  // namespace mbs::io
