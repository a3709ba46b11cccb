// Cursor over a list of strings (string-table indices): each read takes the element at the cursor and steps
// by the element size the list header names. Callers read length() first.
#pragma once

#include <string>

#include "mbs/core/MbsTypes.h"
#include "mbs/io/MbsIO.h"
#include "mbs/io/MbsListBase.h"

namespace mbs::io {

class MbsStringList : public MbsListBase {
public:
    explicit MbsStringList(MbsIO* source) : MbsListBase(source, mbs::core::MbsTypes::STRING) {}
    const std::string& readString() {
        const std::string* v = nullptr;
        if (const uint8_t* p = current(4)) {
            const uint32_t index = loadU32(p);
            if (index < data->direct().stringCount) v = &data->direct().strings[index];
        }
        // Strings decoded on demand, and every bad index, take the reader's checked road.
        if (v == nullptr) v = &data->readString(elementAddress);
        take();
        return *v;
    }
    void writeString(const std::string& value) {
        data->writeString(elementAddress, value);
        take();
    }
};

}  // namespace mbs::io
