/*
 * Numbers types by their position in one vector and keeps a reverse map from type pointer to that
 * position, so a code leads to its type and a type to its code.
 */
#include "mbs/core/MbsTypedefSet.h"

#include "mbs/core/MbsTypes.h"
#include "mbs/core/header/MbsFieldInfo.h"
#include "mbs/core/header/MbsHeader.h"
#include "mbs/core/header/MbsTypeInfo.h"

namespace mbs::core {

const std::vector<MbsType*>& MbsTypedefSet::basicTypes() {
    static const std::vector<MbsType*> basic = {
        MbsTypes::BOOLEAN, MbsTypes::INTEGER, MbsTypes::FLOAT,
        MbsTypes::STRING,  MbsTypes::LIST,    MbsTypes::DYNAMIC,
        header::MbsHeader::recordType(), header::MbsTypeInfo::recordType(),
        header::MbsFieldInfo::recordType()};
    return basic;
}

MbsTypedefSet::MbsTypedefSet() { registerTypes(); }

void MbsTypedefSet::registerTypes() {
    // Assigning instead of appending drops what an earlier call registered, so a repeated call
    // numbers from 0 again.
    types = basicTypes();
    typecodes.clear();
    addTypes();
    for (size_t i = 0; i < types.size(); ++i) typecodes[types[i]] = int(i);
}

MbsType* MbsTypedefSet::getType(int typecode) const {
    if (typecode < 0 || size_t(typecode) >= types.size()) return nullptr;
    return types[size_t(typecode)];
}

int MbsTypedefSet::getTypecode(const MbsType* type) const {
    auto it = typecodes.find(type);
    return it == typecodes.end() ? -1 : it->second;
}

}  // namespace mbs::core
