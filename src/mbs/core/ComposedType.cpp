#include "mbs/core/ComposedType.h"

#include "mbs/core/MbsObject.h"
#include "mbs/io/MbsList.h"

namespace mbs::core {

std::string MbsField::toString() const {
    return "MbsField [name=" + name + ", type=" + (type ? type->getName() : "null") +
           ", address=" + std::to_string(address) + "]";
}

void ComposedType::inherit(ComposedType* parentType) {
    parent = parentType;
    size = parentType ? parentType->getSize() : 0;
}

MbsField* ComposedType::createField(const std::string& fieldName, MbsType* type) {
    ownedFields.push_back(std::make_unique<MbsField>(fieldName, type, size));
    fields.push_back(ownedFields.back().get());
    size += type->getSize();
    return fields.back();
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

bool ComposedType::isA(const ComposedType* other) const {
    for (const ComposedType* t = this; t != nullptr; t = t->parent)
        if (t == other) return true;
    return false;
}

}  // namespace mbs::core
