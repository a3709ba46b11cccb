// The definition of a kind of game object (an item type), made by the "object" asset reader and
// registered under its `name`: its meta actors, engine actor type, texts, flags, gold, animations,
// statistics and state names. Objects (`VObject`) copy its statistics when they are made.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models::actor {
class ActorType;
}
class MetaActor;
class Statistic;

class VObjectData : public platform::core::Object {
public:
    // Looks both meta actors up by name (ResourceHandler.getMetaActor). A non-empty object name
    // naming none is OB00, else a non-empty icon name naming none is OB01; after either report
    // both stay null. An empty name gives null without a report.
    VObjectData(std::string name = {}, const std::string& object = {}, const std::string& icon = {});
    std::string toString() const override { return "[VObjectData " + name + "]"; }

    // ---- fields, in declaration order ----
    std::shared_ptr<MetaActor> object;
    std::shared_ptr<MetaActor> icon;
    std::shared_ptr<com::quorbel::models::actor::ActorType> template_;  // "template" by name
    std::string name;
    std::string displayName;
    std::string description;
    std::string typename_;  // "typename" by name
    std::string subtypename;
    std::string displayType;
    std::string actions;
    bool canSave = false;
    bool stacks = false;
    bool psuedo = false;
    std::string vatname;
    std::int32_t gold = 0;
    bool usesanim = false;
    std::string animdir;
    // State name -> VAStateAnimation.
    platform::core::Dynamic animations = platform::core::Dynamic::map();
    std::vector<std::shared_ptr<Statistic>> statistics;
    std::vector<std::string> states;

    // ---- statistics (first of that name) ----
    std::shared_ptr<Statistic> getStatistic(const std::string& name) const;
    bool hasStatistic(const std::string& name) const;
    // The value; OB02 and null when there is none.
    platform::core::Dynamic getStatisticValue(const std::string& name) const;
    void setStatistic(const std::string& name, const platform::core::Dynamic& value);

    void setSaveFlag(bool flag) { canSave = flag; }
    void setStacksFlag(bool flag) { stacks = flag; }
    void setType(const std::string& text) { typename_ = text; }
    void setSubType(const std::string& text) { subtypename = text; }
    void setDescription(const std::string& text) { description = text; }
};
