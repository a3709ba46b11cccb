// An actor type: body settings, sprite, group and attached behaviours.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsResource.h"
#include "com/quorbel/io/mbs/MbsSnippet.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_ACTOR_TYPE_FIELDS(F) \
    F(FLOAT, angularDamping, AngularDamping, _) \
    F(BOOL, autoScale, AutoScale, _) \
    F(INT, bodyType, BodyType, _) \
    F(BOOL, continuous, Continuous, _) \
    F(INT, eventSnippetID, EventSnippetID, _) \
    F(BOOL, fixedRotation, FixedRotation, _) \
    F(FLOAT, friction, Friction, _) \
    F(INT, groupID, GroupID, _) \
    F(BOOL, ignoreGravity, IgnoreGravity, _) \
    F(FLOAT, inertia, Inertia, _) \
    F(FLOAT, linearDamping, LinearDamping, _) \
    F(FLOAT, mass, Mass, _) \
    F(BOOL, pausable, Pausable, _) \
    F(INT, physicsMode, PhysicsMode, _) \
    F(FLOAT, restitution, Restitution, _) \
    F(INT, sprite, Sprite, _) \
    F(BOOL, isStatic, IsStatic, _) \
    F(LIST, snippets, Snippets, MbsSnippet)

class MbsActorType : public MbsResource {
    MBS_RECORD(MbsActorType, MbsResource, MBS_ACTOR_TYPE, MBS_ACTOR_TYPE_FIELDS)
};

}  // namespace com::quorbel::io::mbs
