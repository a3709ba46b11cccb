// The kind of a non-player character, one per "npc" asset: its engine and isometric actor types,
// points, combat and senses values, states, animations, sounds and the name of its brain. Every
// mobile of the kind copies it when made. The registry keeps every kind made, in order.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace com::quorbel::models::actor {
class ActorType;
}
class ProjectileType;

class MobileIndexData : public platform::core::Object {
public:
    // A record with the defaults, registered nowhere.
    MobileIndexData() = default;
    // The construction of a kind (by name: `new MobileIndexData(name, template)`): the defaults;
    // then MD01 when no engine actor type is named template: it is not registered and keeps no
    // name. Otherwise the actor type becomes `template`, the kind joins the end of the registry
    // (a name registered already too) and takes the name. Never null.
    static std::shared_ptr<MobileIndexData> create(const std::string& name, const std::string& templateName);
    std::string toString() const override { return "[MobileIndexData " + name + "]"; }

    // ---- fields, in declaration order ----
    std::string name;
    std::string displayName;
    std::shared_ptr<com::quorbel::models::actor::ActorType> template_;  // "template" by name
    std::optional<std::string> vatname;
    std::int32_t level = 1;
    std::int32_t difficulty = 0;
    bool gravity = true;
    bool movable = true;
    std::int32_t maxHP = 20;
    std::int32_t maxEN = 20;
    std::int32_t armor = 2;
    double walk_speed = 0.375;
    // Its actors' states besides "idle", in order.
    std::vector<std::string> states;
    std::optional<std::string> animdir;
    // State name -> VAStateAnimation.
    platform::core::Dynamic animations = platform::core::Dynamic::map();
    std::int32_t strikeMean = 0;
    std::int32_t strikeCriticalStd = 0;
    std::int32_t strikeMissStd = 0;
    std::int32_t strikeDmgVsArmor = 0;
    double strikeTime = 0;
    double strikeAnimationTime = 0;
    double strikeDelay = 0;
    double strikeWarmup = 0;
    std::int32_t strikeMoves = 0;
    bool shooter = false;
    std::shared_ptr<ProjectileType> shootProjectile;
    double shootTime = 0;
    double shootAnimationTime = 0;
    double shootMinimumDistance = 0;
    double shootProbability = 0;
    double shootDelay = 0;
    double stunResist = 3.0;
    double angle_hfov = 80;
    double angle_vfov = 60;
    std::optional<std::string> defaultstate = "idle";
    std::int32_t defaultdir = 1;
    std::int32_t soundDelay = 500;
    double raisingTime = 0;
    double loweringTime = 0;
    std::optional<std::string> AIHandler;
    double hearingRange = 2.0;
    bool flag_sector_guard = false;
    // Sound name -> VSound (a copy scaled to the kind's volume).
    platform::core::Dynamic soundMap = platform::core::Dynamic::map();

    // The first registered kind of that name, or null; reports nothing.
    static std::shared_ptr<MobileIndexData> getMobileIndexData(const std::string& name);

    struct State {
        std::vector<std::shared_ptr<MobileIndexData>> registry;
    };
    static State& state();
    static void resetStatics();
};
