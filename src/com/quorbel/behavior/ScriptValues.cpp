// Value conversion and comparison: one treatment of attribute values, game attributes and message
// arguments of any kind. The rules are Dynamic's; the one addition is that a text beginning with
// a letter is no number (strtod would read "inf" and "nan" from it).
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/ScriptRegistration.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/physics/BodyData.h"
#include "com/quorbel/models/physics/FixtureData.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <limits>

namespace com::quorbel::behavior {

namespace {

// Space plus the codes 9 to 13 (tab, line feed, vertical tab, form feed, carriage return). Plain
// comparisons keep the answer free of the locale and of the sign of char.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Looks past leading blanks and one sign only to find the first telling character; nothing is cut
// off. "  -inf" stops at the "i" and gives NaN, "12px" starts with a digit and goes on to the
// prefix parser, and so does an empty or blank text, for which both tests below fail.
double numberOfText(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i < text.size() && isLetter(text[i])) return std::numeric_limits<double>::quiet_NaN();
    // Gets the whole text, not the rest from i: the sign skipped above still belongs to the
    // number, so "-5" must not arrive as "5".
    return platform::core::parseNumberPrefix(text);
}

}  // namespace

// Null, numbers and bools convert by Dynamic's own rule; all else takes the way through text, so
// an object counts as whatever its toString() reads as.
double Script::asNumber(const Dyn& value) {
    if (value.isNull() || value.isNumber() || value.isBool()) return value.asNumber();
    return numberOfText(value.isString() ? value.getString() : value.toString());
}

bool Script::asBoolean(const Dyn& value) { return value.asBoolean(); }

bool Script::isPrimitive(const Dyn& value) { return value.isPrimitive(); }

bool Script::hasValue(const Dyn& value) { return value.hasValue(); }

Script::Dyn Script::getDefaultValue(const Dyn& value) { return value.defaultValue(); }

// Only the sign of mode matters: below zero asks "before", zero and above ask "after". Equal texts
// give false in both cases.
bool Script::strCompare(const Dyn& first, const Dyn& second, std::int32_t mode) {
    return mode < 0 ? strCompareBefore(first, second) : strCompareAfter(first, second);
}

bool Script::strCompareBefore(const Dyn& first, const Dyn& second) { return Dyn::compareText(first, second) < 0; }

bool Script::strCompareAfter(const Dyn& first, const Dyn& second) { return Dyn::compareText(first, second) > 0; }

bool Script::sameAs(const Dyn& first, const Dyn& second) { return first == second; }

bool Script::sameAsAny(const Dyn& value, const Dyn& first, const Dyn& second) {
    return value == first || value == second;
}

// With physics on, the shape alone decides and collision is not looked at; with physics off, the
// shape is ignored and collision's two sides are used.
GroupPtr Script::internalGetGroup(const ActorPtr& actor, b2Fixture* shape, const CollisionPtr& collision) {
    Engine* e = engine();
    if (!e) return nullptr;
    if (!Engine::state().NO_PHYSICS) {
        if (!shape) {
            TRACE("internalGetGroup - Warning - null shape passed in");
            return actor ? actor->getGroup() : nullptr;
        }
        const models::physics::FixtureData* data = models::physics::fixtureData(shape);
        // A shape without fixture data is treated like one that inherits, so both go on to the
        // body's actor below.
        const std::int32_t groupID = data ? data->groupID : models::GameModel::INHERIT_ID;
        if (groupID != models::GameModel::INHERIT_ID) return e->getGroup(groupID);
        const b2Body* body = shape->GetBody();
        const models::physics::BodyData* owner = models::physics::bodyData(body);
        if (!body || !owner || !owner->actor) {
            TRACE("internalGetGroup - Warning - shape inherits groupID from actor but is not attached to a body");
            return e->getGroup(models::GameModel::INHERIT_ID);
        }
        return e->getGroup(owner->actor->getGroupID());
    }
    if (!collision) return nullptr;
    // The test of actor comes first because lock() gives null once actorA is gone: a null actor
    // would then equal it and wrongly pick side A. Whoever is not actorA, null included, gets
    // groupB.
    const bool isA = actor && collision->actorA.lock() == actor;
    return e->getGroup(isA ? collision->groupA : collision->groupB);
}

namespace registration {

void values(ScriptBuilder& c) {
    c.staticMethod("asNumber", &Script::asNumber)
        .staticMethod("asBoolean", &Script::asBoolean)
        .staticMethod("isPrimitive", &Script::isPrimitive)
        .staticMethod("hasValue", &Script::hasValue)
        .staticMethod("getDefaultValue", &Script::getDefaultValue)
        .staticMethod("strCompare", &Script::strCompare, {platform::core::Dynamic(), platform::core::Dynamic(), 0})
        .staticMethod("strCompareBefore", &Script::strCompareBefore)
        .staticMethod("strCompareAfter", &Script::strCompareAfter)
        .staticMethod("sameAs", &Script::sameAs)
        .staticMethod("sameAsAny", &Script::sameAsAny)
        // Physics shapes have no value form: by name the shape is always none.
        .rawMethod("internalGetGroup", [](Script& self, platform::core::DynamicArray& args) {
            const platform::core::Dynamic none;
            // Missing arguments are read as none, so a short list does not run past its end.
            // Position 1 is the shape's place and is skipped; collision stays at position 2.
            auto actor = platform::core::fromDynamic<ActorPtr>(args.size() > 0 ? args[0] : none);
            auto collision = platform::core::fromDynamic<CollisionPtr>(args.size() > 2 ? args[2] : none);
            // With physics on, the null shape leads to the warning and the actor's own group;
            // collision counts only with physics off.
            return platform::core::toDynamic(self.internalGetGroup(actor, nullptr, collision));
        });
}

}  // namespace registration

}  // namespace com::quorbel::behavior
