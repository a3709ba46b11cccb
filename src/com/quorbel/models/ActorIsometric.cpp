// The fields the game's isometric engine keeps on every actor, reachable by name in their
// declaration order. Links to other actors read as the actor while it lives, else null.
#include "com/quorbel/models/Actor.h"

#include "platform/core/ClassBuilder.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

namespace com::quorbel::models {

namespace {

using platform::core::Dynamic;
using platform::core::Object;

// Registers an actor's isometric fields on its class description, so that code holding only a name
// can read and write them. Plain members go straight to the builder, while links to other actors
// pass through two helpers that turn weak pointers into values on reading and back into weak
// pointers on writing. Neither direction makes the actor an owner of what it links to.
// describeIsometric issues the registrations in sequence, and that sequence is the field order
// seen by name.
template <class T>
void weakField(Actor::Builder& c, const char* name, std::weak_ptr<T> Actor::*member) {
    // The lambdas capture the member pointer, not an actor, so one registration serves every
    // instance. The static_cast is unchecked: the object handed in must really be an Actor.
    c.classInfo().addField(
        name, [member](Object& o) { return Dynamic((static_cast<Actor&>(o).*member).lock()); },
        [member](Object& o, const Dynamic& v) { static_cast<Actor&>(o).*member = v.getObjectAs<T>(); });
}

// The optional keeps "no list" apart from "a list with nothing in it": the first reads as an empty
// value, the second as an array of length 0, and writing keeps the same distinction.
void actorListField(Actor::Builder& c, const char* name,
                    std::optional<std::vector<std::weak_ptr<Actor>>> Actor::*member) {
    c.classInfo().addField(
        name,
        [member](Object& o) -> Dynamic {
            // The array is built afresh on each read. Adding to the result does not change the
            // actor; the whole array has to be written back.
            const auto& list = static_cast<Actor&>(o).*member;
            if (!list) return {};
            platform::core::DynamicArray items;
            items.reserve(list->size());
            // Dead entries keep their place as null, so indices still match the stored list: three
            // links whose second actor is gone read as first, null, third.
            for (const auto& a : *list) items.emplace_back(a.lock());
            return Dynamic::array(std::move(items));
        },
        [member](Object& o, const Dynamic& v) {
            auto& list = static_cast<Actor&>(o).*member;
            auto items = v.getArray();
            // A value that is not an array clears the field to "no list" instead of leaving the
            // old links standing.
            if (!items) {
                list.reset();
                return;
            }
            // Starts from a new empty list, so a write replaces the former links and does not
            // append to them.
            list.emplace();
            list->reserve(items->size());
            for (const auto& item : *items) list->push_back(item.getObjectAs<Actor>());
        });
}

}  // namespace

void Actor::describeIsometric(Builder& c) {
    // The weak links need their own calls, which is why the chain is broken here and again at
    // lightActor. Keep a new field at its declared place, even if that splits a chain.
    c.field("orvintData", &Actor::orvintData);
    weakField(c, "owner", &Actor::owner);
    weakField(c, "imageActor", &Actor::imageActor);
    weakField(c, "imageActor2", &Actor::imageActor2);
    c.field("isometricActor", &Actor::isometricActor)
        .field("redrawFlag", &Actor::redrawFlag)
        .field("visibility", &Actor::visibility)
        .field("zGravityEnabled", &Actor::zGravityEnabled)
        .field("usesRawImage", &Actor::usesRawImage)
        .field("secondaryImageEnabled", &Actor::secondaryImageEnabled)
        .field("fullBit", &Actor::fullBit)
        .field("sectorVisible", &Actor::sectorVisible)
        .field("lightUpdateFlag", &Actor::lightUpdateFlag)
        .field("wallBit", &Actor::wallBit)
        .field("onFloorBit", &Actor::onFloorBit)
        .field("onFloorTemp", &Actor::onFloorTemp)
        .field("isZFloor", &Actor::isZFloor)
        .field("Lit", &Actor::Lit)
        .field("XYLit", &Actor::XYLit)
        .field("XZLit", &Actor::XZLit)
        .field("YZLit", &Actor::YZLit)
        .field("illuminates", &Actor::illuminates)
        .field("illuminable", &Actor::illuminable)
        .field("direction", &Actor::direction)
        .field("drawTrace", &Actor::drawTrace)
        .field("lightBlocker", &Actor::lightBlocker)
        .field("drawBottom", &Actor::drawBottom)
        .field("isometricType", &Actor::isometricType)
        .field("plane", &Actor::plane)
        .field("dsOffset", &Actor::dsOffset)
        .field("illuminableType", &Actor::illuminableType)
        .field("bucket", &Actor::bucket)
        .field("xOffset", &Actor::xOffset)
        .field("yOffset", &Actor::yOffset)
        .field("lightLevels", &Actor::lightLevels)
        .field("gridZ", &Actor::gridZ)
        .field("gridVelocityZ", &Actor::gridVelocityZ)
        .field("ioriginX", &Actor::ioriginX)
        .field("ioriginY", &Actor::ioriginY)
        .field("zBoundMin", &Actor::zBoundMin)
        .field("zBoundMax", &Actor::zBoundMax)
        .field("directionX", &Actor::directionX)
        .field("directionY", &Actor::directionY)
        .field("directionZ", &Actor::directionZ)
        .field("directionA", &Actor::directionA)
        .field("shadowMultiplier", &Actor::shadowMultiplier)
        .field("lightReach", &Actor::lightReach)
        .field("lightSpecular", &Actor::lightSpecular)
        .field("lightPower", &Actor::lightPower)
        .field("lightAmbient", &Actor::lightAmbient)
        .field("lightLevel", &Actor::lightLevel)
        .field("lightX", &Actor::lightX)
        .field("lightY", &Actor::lightY)
        .field("lightZ", &Actor::lightZ)
        .field("redrawFlagSector", &Actor::redrawFlagSector)
        .field("sectorData", &Actor::sectorData)
        .field("lightOpacity", &Actor::lightOpacity);
    // Registered between lightOpacity and lightImage to hold its position in the order.
    actorListField(c, "lightActor", &Actor::lightActor);
    c.field("lightImage", &Actor::lightImage)
        .field("hasSectorXY", &Actor::hasSectorXY)
        .field("hasSectorXZ", &Actor::hasSectorXZ)
        .field("hasSectorYZ", &Actor::hasSectorYZ)
        .field("diffuse", &Actor::diffuse)
        .field("currentSector", &Actor::currentSector);
}

}  // namespace com::quorbel::models
