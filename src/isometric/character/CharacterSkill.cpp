/*
 * Builds a skill from C++ or by class name, cutting the level toward zero, and exposes its fields
 * under their names.
 */
#include "isometric/character/CharacterSkill.h"

#include "isometric/character/CharacterData.h"
#include "isometric/core/IsoFields.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

CharacterSkill::CharacterSkill(std::string name, const std::shared_ptr<CharacterData>& owner, double level)
    : owner(owner), name(std::move(name)), level(platform::core::truncTo<std::int32_t>(level)) {}

ORVINT_REGISTER_CLASS(CharacterSkill, "CharacterSkill", platform::core::Object) {
    c.classInfo().setFactory([](platform::core::DynamicArray& args) -> platform::core::ObjectPtr {
        // Reads arguments past the end as null, so a call with fewer than three still builds a
        // skill: a null name becomes an empty string and a missing level 0.
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : platform::core::Dynamic(); };
        return std::make_shared<CharacterSkill>(arg(0).isNull() ? std::string() : arg(0).toString(),
                                                arg(1).getObjectAs<CharacterData>(), arg(2).numberOrZero());
    });
    c.field("name", &CharacterSkill::name).field("level", &CharacterSkill::level);
    isometric_fields::weakField(c, "owner", &CharacterSkill::owner);
}
