/*
 * Turns one actor type record into an ActorType with its body definition and behaviours. The
 * physics values are read first into a BodyDef, with unusable numbers replaced by 0 and traced,
 * then the attached behaviours are gathered into a map by ID, and last the type is built from
 * both. The library's own body settings go through the constructor, while friction, bounciness and
 * mass reach the type only through the BodyDef attached to it afterwards.
 */
#include "com/quorbel/io/ActorTypeReader.h"

#include "com/quorbel/behavior/BehaviorInstance.h"
#include "com/quorbel/io/AttributeValues.h"
#include "com/quorbel/io/mbs/MbsActorType.h"
#include "com/quorbel/models/PhysicsMode.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/physics/BodyDef.h"
#include "platform/core/Trace.h"

#include <cmath>

namespace com::quorbel::io {

using platform::core::Dynamic;

namespace {

constexpr const char* ACTOR_TYPE_READER_CLASS = "ActorTypeReader";

}  // namespace

models::ResourcePtr ActorTypeReader::read(::mbs::core::MbsObject& record) {
    // The cast is unchecked: the record must be of the type that accepts() names.
    auto& r = static_cast<mbs::MbsActorType&>(record);
    const std::int32_t id = r.getId();
    const std::int32_t atlasID = r.getAtlasID();
    const std::string name = r.getName();
    const std::string where = "assets/data/resources.mbs: actor type " + std::to_string(id) + "," + name;

    auto def = std::make_shared<models::physics::BodyDef>();
    // A reference into the shared definition, so what is set on `body` below is also what `def`
    // carries.
    b2BodyDef& body = def->def;
    body.fixedRotation = r.getFixedRotation();
    const std::int32_t bodyType = r.getBodyType();
    // 0 is static and 1 is kinematic; any other number, an unknown one too, makes a dynamic body.
    body.type = bodyType == 0 ? b2_staticBody : bodyType == 1 ? b2_kinematicBody : b2_dynamicBody;
    // The library asserts on what is not a number or negative damping: such values read as 0.
    auto checked = [&](const char* field, double v, bool nonNegative) {
        // A damping of -0.5 is read as 0, but a friction of -0.5 is kept, because only the damping
        // calls ask for 0 or more.
        if (std::isfinite(v) && (!nonNegative || v >= 0)) return v;
        TRACE_CLASS(ACTOR_TYPE_READER_CLASS, where + ": " + field + " " + std::to_string(v) +
                                                 " is read as 0 (expected a number" +
                                                 (nonNegative ? " of 0 or more)" : ")"));
        return 0.0;
    };
    body.linearDamping = static_cast<float>(checked("linearDamping", r.getLinearDamping(), true));
    body.angularDamping = static_cast<float>(checked("angularDamping", r.getAngularDamping(), true));
    def->friction = checked("friction", r.getFriction(), false);
    def->bounciness = checked("restitution", r.getRestitution(), false);
    def->mass = checked("mass", r.getMass(), false);
    def->aMass = checked("inertia", r.getInertia(), false);
    body.enabled = true;
    body.bullet = false;
    body.allowSleep = false;
    body.awake = true;
    def->ignoreGravity = r.getIgnoreGravity();
    body.bullet = r.getContinuous();

    const std::int32_t spriteID = r.getSprite();
    const std::int32_t groupID = r.getGroupID();
    def->groupID = groupID;
    const std::int32_t physicsMode = models::PhysicsMode::fromInt(r.getPhysicsMode());
    const bool autoScale = r.getAutoScale();
    const bool pausable = r.getPausable();
    // Static and kinematic bodies count as ignoring gravity whatever the record says. Only the
    // type gets this widened flag; def->ignoreGravity keeps the record's own value.
    const bool ignoreGravity = def->ignoreGravity || body.type != b2_dynamicBody;

    // The same behaviour instances a placed actor's or a scene's attachments are.
    models::actor::ActorType::BehaviorValues behaviorValues;
    const auto read = AttributeValues::readBehaviors(r.getSnippets());
    for (const auto& [key, instance] : *read) behaviorValues[key] = instance;
    // The event sheet holds no values of its own; it replaces an attachment of its ID.
    const std::int32_t eventSnippetID = r.getEventSnippetID();
    // A negative ID means no event sheet. This runs after the attachments are copied, which is
    // what lets the sheet win over one with the same ID.
    if (eventSnippetID >= 0) {
        behaviorValues[std::to_string(eventSnippetID)] = Dynamic(std::make_shared<behavior::BehaviorInstance>(
            eventSnippetID, std::make_shared<platform::core::StringMap>()));
    }

    auto type = std::make_shared<models::actor::ActorType>(id, atlasID, name, groupID, spriteID,
                                                           std::move(behaviorValues), body, physicsMode, autoScale,
                                                           pausable, ignoreGravity);
    type->physicsBodyDef = def;
    return type;
}

}  // namespace com::quorbel::io
