// A field rebuilt from a file's stored type table: its type is known by name until the reader
// resolves it (null when the table has no type of that name).
#pragma once

#include "mbs/core/MbsField.h"

namespace mbs::core::reflect {

class SubstituteField : public MbsField {
public:
    SubstituteField(std::string name, std::string typeName, int address)
        : MbsField(std::move(name), nullptr, address), typeName(std::move(typeName)) {}

    const std::string& getTypeName() const { return typeName; }
    void setType(MbsType* resolved) { type = resolved; }

    std::string toString() const override {
        return "MbsField [name=" + name + ", typeName=" + typeName + ", address=" + std::to_string(address) + "]";
    }

private:
    std::string typeName;
};

}  // namespace mbs::core::reflect
