/*
 * Builds record types by running sums and keeps two facts that view placement relies on: how far a
 * record reaches, and whether its fields still lie where they were built. Types given an
 * instantiator join one program-wide list under a lock. When a stored layout moves a field, that
 * list is walked and its types work out both facts again.
 */
#include "mbs/core/ComposedType.h"

#include <algorithm>
#include <mutex>

#include "mbs/core/MbsObject.h"
#include "mbs/core/MbsRecord.h"
#include "mbs/io/MbsList.h"
#include "platform/core/Error.h"

namespace mbs::core {

void detail::layoutMismatch(const char* record, const char* field, int built, int constant) {
    platform::core::fail(std::string("Record ") + record + ": field " + field + " was built at offset " +
                         std::to_string(built) + " but its class reads it at " + std::to_string(constant) +
                         "; the field table's sizes disagree with the types'");
}

void ComposedType::inherit(ComposedType* parentType) {
    parent = parentType;
    size = parentType ? parentType->getSize() : 0;
    extent = parentType ? parentType->getExtent() : 0;
}

// The size before the addition is the field's offset: after an 8-byte parent, a 4-byte field lands
// at 8 and the size becomes 12.
MbsField* ComposedType::createField(const std::string& fieldName, MbsType* type) {
    ownedFields.push_back(std::make_unique<MbsField>(fieldName, type, size));
    fields.push_back(ownedFields.back().get());
    size += type->getSize();
    // The extent can already exceed the size here, when the inherited parent has a field moved
    // farther out.
    extent = std::max(extent, int64_t(size));
    return fields.back();
}

namespace {

// The record types that have views; they live for the whole program.
struct ViewTypes {
    std::mutex lock;
    std::vector<ComposedType*> types;
};
// Made on first use, so a type built during static initialisation finds it ready.
ViewTypes& viewTypes() {
    static ViewTypes registry;
    return registry;
}

}  // namespace

void MbsType::fieldsMoved() {
    ViewTypes& registry = viewTypes();
    std::lock_guard<std::mutex> hold(registry.lock);
    ++layoutGeneration;
    // The whole list is refreshed because a moved parent field changes the extents of child types
    // too.
    for (ComposedType* t : registry.types) t->refreshExtent();
    mbs::io::MbsIO::layoutMoved();
}

void ComposedType::setInstantiator(Instantiator function) {
    instantiator = std::move(function);
    ViewTypes& registry = viewTypes();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.types.push_back(this);
}

// The extent is the furthest field end, gaps included: 4-byte fields at 0 and 12 give 16, not 8.
void ComposedType::refreshExtent() {
    int64_t end = 0;
    bool atPlaces = true;
    // A parent chain that loops (only a damaged stored table makes one, and the reader refuses
    // it) counts as unplaceable rather than hanging here.
    int steps = 0;
    for (const ComposedType* t = this; t != nullptr && end < INT32_MAX; t = t->parent) {
        if (++steps > 4096) end = INT32_MAX;
        for (const MbsField* f : t->fields) {
            if (f->getAddress() != f->getBuiltInAddress()) atPlaces = false;
            // A negative offset gets the largest extent, so placement fails in any smaller buffer.
            if (f->getAddress() < 0) end = INT32_MAX;
            else end = std::max(end, int64_t(f->getAddress()) + (f->getType() ? f->getType()->getSize() : 0));
        }
    }
    extent = std::min(end, int64_t(INT32_MAX));
    builtInPlaces = atPlaces;
}

std::shared_ptr<MbsObject> ComposedType::createInstance(mbs::io::MbsIO* data) const {
    if (!instantiator) return MbsType::createInstance(data);
    return instantiator(data);
}

std::shared_ptr<mbs::io::MbsList> ComposedType::createList(mbs::io::MbsIO* data) const {
    auto element = createInstance(data);
    return std::make_shared<mbs::io::MbsList>(data, const_cast<ComposedType*>(this), element);
}

std::vector<MbsField*> ComposedType::getAllFields() const {
    std::vector<MbsField*> all = parent ? parent->getAllFields() : std::vector<MbsField*>{};
    all.insert(all.end(), fields.begin(), fields.end());
    return all;
}

// A null `other` matches nothing, as the walk stops before comparing null.
bool ComposedType::isA(const ComposedType* other) const {
    for (const ComposedType* t = this; t != nullptr; t = t->parent)
        if (t == other) return true;
    return false;
}

}  // namespace mbs::core
