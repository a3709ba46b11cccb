#include "isometric/character/CharacterData.h"

#include "isometric/core/IsoFields.h"
#include "isometric/character/Mobile.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>

bool CharacterData::decrease_hp(std::int32_t n, bool) {
    if (n < 0) {
        IsoErrors::report("CD00", "Damage char negative HPs.");
        return true;
    }
    if (n == 0) return true;
    hp = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t(hp) - n, INT32_MIN));
    if (is_player) {
        isometric_fields::notBuiltYet("CharacterData.decrease_hp: HP bar");
        if (hp < 0) {
            hp = 0;
            TRACE("TEMPORARILY PREVENTING PLAYER DEMISE");
        }
        return true;
    }
    return hp >= 0;
}

ORVINT_REGISTER_CLASS(CharacterData, "CharacterData", platform::core::Object) {
    c.field("hp", &CharacterData::hp)
        .field("armor", &CharacterData::armor)
        .field("en", &CharacterData::en)
        .field("is_player", &CharacterData::is_player)
        .field("strikeMean", &CharacterData::strikeMean)
        .field("strikeCriticalStd", &CharacterData::strikeCriticalStd)
        .field("strikeMissStd", &CharacterData::strikeMissStd)
        .field("strikeDmgVsArmor", &CharacterData::strikeDmgVsArmor)
        .method("decrease_hp", &CharacterData::decrease_hp, {0, false});
    isometric_fields::weakField(c, "owning_mobile", &CharacterData::owning_mobile);
}
