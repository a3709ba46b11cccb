/*
 * Answers the library's question whether two fixtures may touch. Each fixture is resolved to one
 * group, then fixed rules for group -1 and for regions come before the game's matrix.
 */
#include "com/quorbel/models/physics/B2ContactFilter.h"

#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/physics/BodyData.h"
#include "com/quorbel/models/physics/FixtureData.h"

namespace com::quorbel::models::physics {

std::int32_t B2ContactFilter::groupOf(const b2Fixture* fixture) {
    const FixtureData* data = fixtureData(fixture);
    std::int32_t group = data ? data->groupID : GameModel::INHERIT_ID;
    if (group == GameModel::INHERIT_ID) {
        const BodyData* body = bodyData(fixture->GetBody());
        group = body ? body->groupID : GameModel::ACTOR_ID;
    }
    return group;
}

bool B2ContactFilter::shouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    if (!fixtureA || !fixtureB) return false;
    const std::int32_t gA = groupOf(fixtureA);
    const std::int32_t gB = groupOf(fixtureB);
    if (gA == -1 || gB == -1) return false;
    // Decided before the matrix is asked: region against region gives true, region against terrain
    // false, whatever the matrix holds.
    if (gA == GameModel::REGION_ID) return gB != GameModel::TERRAIN_ID;
    if (gB == GameModel::REGION_ID) return gA != GameModel::TERRAIN_ID;
    return collisionMap ? collisionMap(gA, gB) : false;
}

}  // namespace com::quorbel::models::physics
