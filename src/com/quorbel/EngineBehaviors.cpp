// Behaviour attachment: each enabled behaviour instance of a scene or an actor becomes a Behavior
// of the owner's manager, made from the game data's template with this attachment's values.
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Attribute.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorInstance.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "platform/core/Trace.h"

#include <string>

namespace com::quorbel {

namespace {

using behavior::Attribute;
using behavior::AttributePtr;

// A new attribute of the template's definition holding `value`; the owner is its parent, so that
// "thisactor" names it.
AttributePtr fromTemplate(const Attribute& def, platform::core::Dynamic value, const platform::core::Dynamic& parent) {
    return std::make_shared<Attribute>(def.ID, def.fieldName, def.fullName, std::move(value), def.type, parent,
                                       def.hidden);
}

}  // namespace

void Engine::initBehaviors(const BehaviorManagerPtr& manager, const platform::core::StringMapPtr& behaviorValues,
                           const Dyn& parent, Engine* engine, bool initScripts) {
    if (!behaviorValues) return;
    // The stored order of the instance map: the same attach order every run.
    for (const auto& key : behaviorValues->keys()) {
        const Dyn* stored = behaviorValues->find(key);
        const auto instance = stored ? stored->getObjectAs<behavior::BehaviorInstance>() : nullptr;
        if (!instance || !instance->enabled) continue;
        const behavior::BehaviorPtr tmpl = Data::get().behaviors.get(instance->behaviorID);
        if (!tmpl) {
            TRACE("Non-Existent Behavior ID (Init): " + std::to_string(instance->behaviorID));
            continue;
        }
        behavior::Behavior::Attributes attributes;
        if (tmpl->isEvent) {
            // An event sheet's containers always start fresh and its own, whatever the template holds.
            for (const auto& [attrKey, def] : tmpl->attributes) {
                if (!def) continue;
                if (def->type == "list") {
                    attributes[attrKey] = fromTemplate(*def, Dyn::array(), parent);
                } else if (def->type == "map") {
                    attributes[attrKey] = fromTemplate(*def, Dyn::map(), parent);
                }
            }
        }
        if (instance->values) {
            for (const auto& attrKey : instance->values->keys()) {
                auto def = tmpl->attributes.find(attrKey);
                if (def == tmpl->attributes.end() || !def->second) continue;  // the template has no such attribute
                const Dyn* value = instance->values->find(attrKey);
                attributes[attrKey] = fromTemplate(*def->second, value ? *value : Dyn(), parent);
            }
        }
        if (!manager) continue;
        manager->add(std::make_shared<behavior::Behavior>(parent, engine, tmpl->ID, tmpl->name, tmpl->classname, true,
                                                          false, std::move(attributes), tmpl->type, tmpl->isEvent));
    }
    if (initScripts && manager) manager->initScripts();
}

}  // namespace com::quorbel
