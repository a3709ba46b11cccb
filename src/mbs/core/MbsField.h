// One field of a record type: its name, type and byte offset inside the record.
// Views read the offset through the shared MbsField on every access, so moving it moves them all.
#pragma once

#include <string>

#include "mbs/core/MbsType.h"

namespace mbs::core {

class MbsField {
public:
    MbsField(std::string name, MbsType* type, int address)
        : name(std::move(name)), type(type), address(address) {}
    virtual ~MbsField() = default;
    MbsField(const MbsField&) = delete;
    MbsField& operator=(const MbsField&) = delete;

    const std::string& getName() const { return name; }
    MbsType* getType() const { return type; }
    int getAddress() const { return address; }
    // Only the stored-type path moves a field (MbsReader::reconfigureComposition). Every view
    // placed before the move re-checks its record before its next unchecked load.
    void setAddress(int value) {
        address = value;
        if (mirror != nullptr) *mirror = value;
        MbsType::fieldsMoved();
    }
    // A copy of the offset that setAddress keeps current: the record classes' accessors read
    // their own static copy, one load instead of two.
    void mirrorTo(int* copy) {
        mirror = copy;
        *mirror = address;
    }

    virtual std::string toString() const;

protected:
    std::string name;
    MbsType* type;
    int address;
    int* mirror = nullptr;
};

}  // namespace mbs::core
