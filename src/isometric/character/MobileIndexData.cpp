/*
 * Builds the kinds of mobile from a kind name and a template name, and finds them again by name.
 * The class factory registered at the end goes through the same create, so both ways share one
 * check and one registry. A kind starts with the defaults of its fields, and the registered field
 * names are how its values are reached by name. The registry lives in a single static State, which
 * resetStatics empties.
 */
#include "isometric/character/MobileIndexData.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/character/ProjectileType.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

std::shared_ptr<MobileIndexData> MobileIndexData::create(const std::string& kindName, const std::string& templateName) {
    auto kind = std::make_shared<MobileIndexData>();
    // A second kind of a known name joins the registry too; the lookup keeps finding the first.
    kind->template_ = com::quorbel::behavior::Script::getActorTypeByName(templateName);
    // The returned pointer is set either way, so a caller tells failure by a null template_, not
    // by a null result.
    if (!kind->template_) {
        IsoErrors::report("MD01",
                                     "MobIndexData " + kindName + " cannot find template \"" + templateName + "\"");
        return kind;
    }
    // Both names start equal. A later change of displayName does not affect the lookup, which
    // compares name.
    kind->name = kindName;
    kind->displayName = kindName;
    state().registry.push_back(kind);
    return kind;
}

// The State is built on the first call and then stays at one address, which the registry field
// registered below depends on.
MobileIndexData::State& MobileIndexData::state() {
    static State s;
    return s;
}

// Assigns a fresh State into the old one, so references to it stay valid. Kinds still held by a
// shared pointer elsewhere live on but are no longer found by name.
void MobileIndexData::resetStatics() { state() = State{}; }

std::shared_ptr<MobileIndexData> MobileIndexData::getMobileIndexData(const std::string& kindName) {
    // A linear search from the oldest entry with an exact comparison: "Rat" does not find "rat".
    for (const auto& m : state().registry) {
        if (m && m->name == kindName) return m;
    }
    return nullptr;
}

ORVINT_STATIC_STATE(MobileIndexData, "MobileIndexData");

ORVINT_REGISTER_CLASS(MobileIndexData, "MobileIndexData", platform::core::Object) {
    c.classInfo().setFactory([](platform::core::DynamicArray& args) -> platform::core::ObjectPtr {
        // A missing argument becomes an empty string instead of an access past the end, so a call
        // with too few arguments still reaches create.
        auto text = [&](std::size_t i) { return i < args.size() ? args[i].toString() : std::string(); };
        return MobileIndexData::create(text(0), text(1));
    });
    c.field("name", &MobileIndexData::name)
        .field("displayName", &MobileIndexData::displayName)
        .field("template", &MobileIndexData::template_)
        .field("vatname", &MobileIndexData::vatname)
        .field("level", &MobileIndexData::level)
        .field("difficulty", &MobileIndexData::difficulty)
        .field("gravity", &MobileIndexData::gravity)
        .field("movable", &MobileIndexData::movable)
        .field("maxHP", &MobileIndexData::maxHP)
        .field("maxEN", &MobileIndexData::maxEN)
        .field("armor", &MobileIndexData::armor)
        .field("walk_speed", &MobileIndexData::walk_speed)
        .field("states", &MobileIndexData::states)
        .field("animdir", &MobileIndexData::animdir)
        .field("animations", &MobileIndexData::animations)
        .field("strikeMean", &MobileIndexData::strikeMean)
        .field("strikeCriticalStd", &MobileIndexData::strikeCriticalStd)
        .field("strikeMissStd", &MobileIndexData::strikeMissStd)
        .field("strikeDmgVsArmor", &MobileIndexData::strikeDmgVsArmor)
        .field("strikeTime", &MobileIndexData::strikeTime)
        .field("strikeAnimationTime", &MobileIndexData::strikeAnimationTime)
        .field("strikeDelay", &MobileIndexData::strikeDelay)
        .field("strikeWarmup", &MobileIndexData::strikeWarmup)
        .field("strikeMoves", &MobileIndexData::strikeMoves)
        .field("shooter", &MobileIndexData::shooter)
        .field("shootProjectile", &MobileIndexData::shootProjectile)
        .field("shootTime", &MobileIndexData::shootTime)
        .field("shootAnimationTime", &MobileIndexData::shootAnimationTime)
        .field("shootMinimumDistance", &MobileIndexData::shootMinimumDistance)
        .field("shootProbability", &MobileIndexData::shootProbability)
        .field("shootDelay", &MobileIndexData::shootDelay)
        .field("stunResist", &MobileIndexData::stunResist)
        .field("angle_hfov", &MobileIndexData::angle_hfov)
        .field("angle_vfov", &MobileIndexData::angle_vfov)
        .field("defaultstate", &MobileIndexData::defaultstate)
        .field("defaultdir", &MobileIndexData::defaultdir)
        .field("soundDelay", &MobileIndexData::soundDelay)
        .field("raisingTime", &MobileIndexData::raisingTime)
        .field("loweringTime", &MobileIndexData::loweringTime)
        .field("AIHandler", &MobileIndexData::AIHandler)
        .field("hearingRange", &MobileIndexData::hearingRange)
        .field("flag_sector_guard", &MobileIndexData::flag_sector_guard)
        .field("soundMap", &MobileIndexData::soundMap)
        .staticMethod("getMobileIndexData", &MobileIndexData::getMobileIndexData)
        .staticField("registry", &MobileIndexData::state().registry);
}
