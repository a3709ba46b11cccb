// A record type: an optional parent, its own fields laid out by running sums, and a view factory.
// Built once by a record class's initializeType and never destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mbs/core/MbsField.h"
#include "mbs/core/MbsType.h"

namespace mbs::io {
class MbsList;
}

namespace mbs::core {

class ComposedType : public MbsType {
public:
    using Instantiator = std::function<std::shared_ptr<MbsObject>(mbs::io::MbsIO*)>;

    explicit ComposedType(std::string name) : MbsType(std::move(name), 0) {}

    // Sets the parent and restarts the size at the parent's size: call before the first field.
    void inherit(ComposedType* parentType);
    // Appends a field at the current end of the record and returns it (owned by this type).
    MbsField* createField(const std::string& fieldName, MbsType* type);
    // Also registers the type as one with views, whose extent fieldsMoved keeps current.
    void setInstantiator(Instantiator function);

    std::shared_ptr<MbsObject> createInstance(mbs::io::MbsIO* data) const override;
    // A free-standing list cursor of this record type with one new element view.
    std::shared_ptr<mbs::io::MbsList> createList(mbs::io::MbsIO* data) const;

    ComposedType* getParent() const { return parent; }
    // Own fields only; the parent's are reached through getParent.
    const std::vector<MbsField*>& getFields() const { return fields; }
    // Parent's fields first, then the own ones: the order of the bytes.
    std::vector<MbsField*> getAllFields() const;
    bool hasInstantiator() const { return static_cast<bool>(instantiator); }
    // True when this type is `other` or extends it.
    bool isA(const ComposedType* other) const;

    // Recomputes the extent and the built-in places from the fields (MbsType::fieldsMoved).
    void refreshExtent();

protected:

    ComposedType* parent = nullptr;
    std::vector<MbsField*> fields;
    std::vector<std::unique_ptr<MbsField>> ownedFields;
    Instantiator instantiator;
};

}  // namespace mbs::core
