// `B2DestructionListener`: frees the engine's records of the fixtures and joints that go.
#include "com/quorbel/models/physics/B2DestructionListener.h"

#include "com/quorbel/models/physics/FixtureData.h"

namespace com::quorbel::models::physics {

void B2DestructionListener::SayGoodbye(b2Joint* joint) {
    JointData* data = jointData(joint);
    if (!data) return;
    if (jointGone) jointGone(joint, *data);
    joint->GetUserData().pointer = 0;
    delete data;
}

void B2DestructionListener::SayGoodbye(b2Fixture* fixture) {
    FixtureData* data = fixtureData(fixture);
    if (!data) return;
    fixture->GetUserData().pointer = 0;
    delete data;
}

}  // namespace com::quorbel::models::physics
