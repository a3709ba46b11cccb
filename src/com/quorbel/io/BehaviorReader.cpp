/*
 * Builds a behaviour template from its definition, turning each attribute record into an Attribute
 * whose default value goes through AttributeValues. The event flag is read before the attributes
 * because it decides whether they are hidden.
 */
#include "com/quorbel/io/BehaviorReader.h"

#include "com/quorbel/io/AttributeValues.h"

namespace com::quorbel::io {

behavior::BehaviorPtr BehaviorReader::readBehavior(mbs::MbsSnippetDef& def) {
    const std::int32_t id = def.getId();
    std::string name = def.getName();
    std::string classname = def.getClassname();
    const bool isEvent = def.getAttachedEvent();
    std::string type = def.getType();
    behavior::Behavior::Attributes attributes;
    auto& list = def.getAttributes();
    for (auto* record : list) {
        auto attribute = readAttribute(*record, isEvent);
        // The key can still use the pointer: std::move only casts it, and it is emptied by the
        // assignment, after the key is made.
        attributes[std::to_string(attribute->ID)] = std::move(attribute);
    }
    return std::make_shared<behavior::Behavior>(platform::core::Dynamic(), nullptr, id, std::move(name),
                                                std::move(classname), true, true, std::move(attributes),
                                                std::move(type), isEvent);
}

behavior::AttributePtr BehaviorReader::readAttribute(mbs::MbsAttributeDef& record, bool isEvent) {
    const std::int32_t id = record.getId();
    std::string fieldName = record.getName();
    std::string fullName = record.getFullname();
    const bool hidden = isEvent || record.getHidden();
    std::string type = record.getType();
    // The type name chooses how the default is converted, so this must come before `type` is moved
    // into the attribute.
    platform::core::Dynamic value = AttributeValues::readAttributeDef(type, record);
    return std::make_shared<behavior::Attribute>(id, std::move(fieldName), std::move(fullName), std::move(value),
                                                 std::move(type), platform::core::Dynamic(), hidden);
}

}  // namespace com::quorbel::io
