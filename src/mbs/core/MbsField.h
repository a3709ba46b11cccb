// One field of a record type: its name, type and byte offset inside the record.
// A record class reads its fields at the offsets it was built with; once a stored layout moves a
// field, its views read the moved offset through the copy the field keeps current (mirrorTo).
#pragma once

#include <string>

#include "mbs/core/MbsType.h"

namespace mbs::core {

class MbsField {
public:
    MbsField(std::string name, MbsType* type, int address)
        : name(std::move(name)), type(type), address(address), builtIn(address) {}
    virtual ~MbsField() = default;
    MbsField(const MbsField&) = delete;
    MbsField& operator=(const MbsField&) = delete;

    const std::string& getName() const { return name; }
    MbsType* getType() const { return type; }
    int getAddress() const { return address; }
    // The offset it was made with; a field no stored layout moved is still there.
    int getBuiltInAddress() const { return builtIn; }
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
    int builtIn;
    int* mirror = nullptr;
};

}  // namespace mbs::core
