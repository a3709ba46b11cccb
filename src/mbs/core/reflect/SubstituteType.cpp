/*
 * Builds a record type from stored names and offsets, then links it to real types in a second
 * step, once a map of them exists.
 */
#include "mbs/core/reflect/SubstituteType.h"

namespace mbs::core::reflect {

SubstituteType::SubstituteType(std::string typeName, std::string parent,
                               std::vector<std::unique_ptr<SubstituteField>> storedFields, int storedSize)
    : ComposedType(std::move(typeName)), parentName(std::move(parent)), substituteFields(std::move(storedFields)) {
    size = storedSize;
    // The inherited list borrows these pointers; substituteFields owns the objects.
    for (auto& f : substituteFields) fields.push_back(f.get());
}

void SubstituteType::mapTypes(const std::map<std::string, MbsType*>& byName) {
    auto it = byName.find(parentName);
    // A parent name that matches a non-record type also gives null, because the cast fails.
    this->parent = it == byName.end() ? nullptr : dynamic_cast<ComposedType*>(it->second);
    for (auto& f : substituteFields) {
        auto t = byName.find(f->getTypeName());
        f->setType(t == byName.end() ? nullptr : t->second);
    }
}

}  // namespace mbs::core::reflect
