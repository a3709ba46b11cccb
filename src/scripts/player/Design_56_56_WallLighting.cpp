/*
 * Enters a wall-like actor into the lighting when its initialize event is called. The constructor
 * and the registration make the settings reachable by name, and the event then reads them once to
 * choose between a static registration and overlay images per face. Both routes end by setting the
 * actor's light level and shadow multiplier. Changing a field afterwards has no effect here until
 * the event runs again.
 */
#include "scripts/player/Design_56_56_WallLighting.h"

#include "scripts/player/LightSlots.h"

#include "platform/core/ClassBuilder.h"

namespace scripts {

using namespace lightslots;

Design_56_56_WallLighting::Design_56_56_WallLighting(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                     com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"Left", "Left"},
        {"Right", "Right"},
        {"Use Left", "UseLeft"},
        {"Use Right", "UseRight"},
        {"Use Left Shadow", "UseLeftShadow"},
        {"Use Right Shadow", "UseRightShadow"},
        {"Left Shadow", "LeftShadow"},
        {"Right Shadow", "RightShadow"},
        {"Default Ambient", "DefaultAmbient"},
        {"Shadow Strength", "ShadowStrength"},
        {"Use Top", "_UseTop"},
        {"Top", "_Top"},
        {"Top Shadow", "_TopShadow"},
        {"Use Top Shadow", "_UseTopShadow"},
        {"32 Light Level Static", "_32LightLevelStatic"},
        {"XZ Only", "_XZOnly"},
        {"YZ Only", "_YZOnly"},
        {"XY Only", "_XYOnly"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_56_56_WallLighting::init() {}

void Design_56_56_WallLighting::forwardMessage(const std::string&) {}

// The method is registered by name below, because init() does nothing; without this call the actor
// is never registered for lighting by this behaviour.
void Design_56_56_WallLighting::_customEvent_Initialize() {
    auto actor = getActor();
    if (!actor) return;
    // In the static branch the Use flags and the face images are not looked at.
    if (_32LightLevelStatic) {
        // The first true flag wins, so the order matters when several are set: with _XZOnly and
        // _YZOnly both true, only registerIlluminable34 is called. With none set, the last branch
        // applies.
        if (_XZOnly) {
            OrvintEngine::registerIlluminable34(actor);
        } else if (_YZOnly) {
            OrvintEngine::registerIlluminable35(actor);
        } else if (_XYOnly) {
            OrvintEngine::registerIlluminable32(actor);
        } else {
            OrvintEngine::registerIlluminable33(actor);
        }
    } else {
        OrvintEngine::registerIlluminableK(actor);
        // Each flag stands alone, so a face can get its shadow without its image. With the default
        // flags the left and right faces get both slots, four fills in all, and the top face gets
        // none.
        if (UseLeft) fill(actor, Left, FACE_LEFT, SLOT_IMAGE);
        if (UseLeftShadow) fill(actor, LeftShadow, FACE_LEFT, SLOT_SHADOW);
        if (UseRight) fill(actor, Right, FACE_RIGHT, SLOT_IMAGE);
        if (UseRightShadow) fill(actor, RightShadow, FACE_RIGHT, SLOT_SHADOW);
        if (_UseTop) fill(actor, _Top, FACE_TOP, SLOT_IMAGE);
        if (_UseTopShadow) fill(actor, _TopShadow, FACE_TOP, SLOT_SHADOW);
    }
    // These two follow the registration in both branches. Unless the game data changes them, the
    // values are 0.2 and 1.
    OrvintEngine::setActorLightLevel(actor, DefaultAmbient);
    OrvintEngine::setShadowMultiplier(actor, ShadowStrength);
}

}  // namespace scripts

using scripts::Design_56_56_WallLighting;

ORVINT_REGISTER_CLASS(Design_56_56_WallLighting, "scripts.Design_56_56_WallLighting",
                      com::quorbel::behavior::ActorScript) {
    using W = Design_56_56_WallLighting;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<W>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    // The field strings are the ones the constructor's name table points to, underscores included;
    // a name changed in one place must change in the other.
    c.field("Left", &W::Left)
        .field("Right", &W::Right)
        .field("UseLeft", &W::UseLeft)
        .field("UseRight", &W::UseRight)
        .field("UseLeftShadow", &W::UseLeftShadow)
        .field("UseRightShadow", &W::UseRightShadow)
        .field("LeftShadow", &W::LeftShadow)
        .field("RightShadow", &W::RightShadow)
        .field("DefaultAmbient", &W::DefaultAmbient)
        .field("ShadowStrength", &W::ShadowStrength)
        .field("_UseTop", &W::_UseTop)
        .field("_Top", &W::_Top)
        .field("_TopShadow", &W::_TopShadow)
        .field("_UseTopShadow", &W::_UseTopShadow)
        .field("_32LightLevelStatic", &W::_32LightLevelStatic)
        .field("_XZOnly", &W::_XZOnly)
        .field("_YZOnly", &W::_YZOnly)
        .field("_XYOnly", &W::_XYOnly)
        .method("_customEvent_Initialize", &W::_customEvent_Initialize);
}
