/*
 * Builds an item type from its name and two meta actor names, then serves its statistics by name.
 * Lookup, presence test, value read and write all go through one linear search, so they agree on
 * which entry a name means. The registration at the end exposes the fields and methods under
 * string names.
 */
#include "isometric/world/VObjectData.h"

#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/map/MetaActor.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/world/Statistic.h"
#include "platform/core/ClassBuilder.h"

using platform::core::Dynamic;

// The name parameter is moved into the field and shadows it, so the body must read this->name; the
// bare parameter no longer holds the text reliably.
VObjectData::VObjectData(std::string name, const std::string& objectName, const std::string& iconName)
    : name(std::move(name)) {
    auto foundObject = objectName.empty() ? nullptr : ResourceHandler::getMetaActor(objectName);
    auto foundIcon = iconName.empty() ? nullptr : ResourceHandler::getMetaActor(iconName);
    if (!objectName.empty() && !foundObject) {
        IsoErrors::report("OB00", "Object \"" + this->name +
                                                 "\" has invalid object meta actor definition: " + objectName);
        return;
    }
    if (!iconName.empty() && !foundIcon) {
        IsoErrors::report("OB01", "Object \"" + this->name +
                                                 "\" has invalid icon meta actor definition: " + iconName);
        return;
    }
    // Assigned only once both checks have passed: a good object name with a bad icon name leaves
    // object null too, never a half-filled pair.
    object = foundObject;
    icon = foundIcon;
}

std::shared_ptr<Statistic> VObjectData::getStatistic(const std::string& wanted) const {
    for (const auto& s : statistics) {
        // Null entries are skipped. The caller gets the stored statistic itself, so changing it
        // changes this definition.
        if (s && s->name == wanted) return s;
    }
    return nullptr;
}

// A statistic whose value is null still counts as present.
bool VObjectData::hasStatistic(const std::string& wanted) const { return getStatistic(wanted) != nullptr; }

// A null result can also be a stored null; only a missing statistic is reported, so test
// hasStatistic first where absence is normal.
Dynamic VObjectData::getStatisticValue(const std::string& wanted) const {
    if (auto s = getStatistic(wanted)) return s->value;
    IsoErrors::report("OB02",
                                 "getStatisticValue: Object type \"" + name + "\" has no statistic: " + wanted);
    return Dynamic();
}

void VObjectData::setStatistic(const std::string& wanted, const Dynamic& value) {
    if (auto s = getStatistic(wanted)) {
        // Changes the entry in place, keeping its position. With "Heal" listed twice as 5 and 8,
        // setting 10 gives 10 and 8, and lookups then find 10.
        s->value = value;
    } else {
        statistics.push_back(std::make_shared<Statistic>(wanted, value));
    }
}

ORVINT_REGISTER_CLASS(VObjectData, "VObjectData", platform::core::Object) {
    // The three strings are the name, object and icon, in that order.
    c.constructor<std::string, std::string, std::string>()
        .field("object", &VObjectData::object)
        .field("icon", &VObjectData::icon)
        .field("template", &VObjectData::template_)
        .field("name", &VObjectData::name)
        .field("displayName", &VObjectData::displayName)
        .field("description", &VObjectData::description)
        .field("typename", &VObjectData::typename_)
        .field("subtypename", &VObjectData::subtypename)
        .field("displayType", &VObjectData::displayType)
        .field("actions", &VObjectData::actions)
        .field("canSave", &VObjectData::canSave)
        .field("stacks", &VObjectData::stacks)
        .field("psuedo", &VObjectData::psuedo)
        .field("vatname", &VObjectData::vatname)
        .field("gold", &VObjectData::gold)
        .field("usesanim", &VObjectData::usesanim)
        .field("animdir", &VObjectData::animdir)
        .field("animations", &VObjectData::animations)
        .field("statistics", &VObjectData::statistics)
        .field("states", &VObjectData::states)
        .method("getStatistic", &VObjectData::getStatistic)
        .method("hasStatistic", &VObjectData::hasStatistic)
        .method("getStatisticValue", &VObjectData::getStatisticValue)
        .method("setStatistic", &VObjectData::setStatistic)
        .method("setSaveFlag", &VObjectData::setSaveFlag)
        .method("setStacksFlag", &VObjectData::setStacksFlag)
        .method("setType", &VObjectData::setType)
        .method("setSubType", &VObjectData::setSubType)
        .method("setDescription", &VObjectData::setDescription);
}
