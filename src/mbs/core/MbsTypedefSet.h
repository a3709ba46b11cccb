// The registry that numbers types: the nine basic types first (typecodes 0 to 8), then the record
// types a subclass adds. It also answers the schema hash a file's header must carry.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "mbs/core/MbsType.h"

namespace mbs::core {

class MbsTypedefSet {
public:
    MbsTypedefSet();
    virtual ~MbsTypedefSet() = default;
    MbsTypedefSet(const MbsTypedefSet&) = delete;
    MbsTypedefSet& operator=(const MbsTypedefSet&) = delete;

    // Appends a subclass's record types to `types`; their order fixes their typecodes.
    virtual void addTypes() {}
    virtual int32_t getHash() const { return 0; }

    const std::vector<MbsType*>& getTypes() const { return types; }
    // Null for a code outside the table.
    MbsType* getType(int typecode) const;
    // -1 for a type this set does not register (0 would be the boolean type).
    int getTypecode(const MbsType* type) const;

    // The six primitive types and the three header record types, in typecode order.
    static const std::vector<MbsType*>& basicTypes();

protected:
    // Fills `types` and `typecodes`. A constructor cannot reach a subclass's addTypes, so every
    // subclass constructor calls this again.
    void registerTypes();

    std::vector<MbsType*> types;
    std::unordered_map<const MbsType*, int> typecodes;
};

}  // namespace mbs::core
