/*
 * Brings a body to rest without gravity, then hands each piece of a polygon outline to the world
 * wrapper as a fixture. The wrapper may refuse one piece without stopping the rest.
 */
#include "com/quorbel/models/physics/AreaBody.h"

#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/physics/PhysicsBody.h"

namespace com::quorbel::models::physics {

void setUpAreaBody(b2Body* body, PhysicsWorld* world, const std::vector<std::shared_ptr<b2Shape>>& shapes, bool sensor,
                   std::int32_t groupID, Actor* owner) {
    if (!body) return;
    body->SetSleepingAllowed(true);
    body->SetAwake(false);
    PhysicsBody(body).setIgnoreGravity(true);
    // The first shape decides for the whole list.
    if (!world || shapes.empty() || shapes[0]->GetType() != b2Shape::e_polygon) return;
    for (const auto& s : shapes) {
        FixtureDef def;
        // Only borrowed: the library clones the shape when the fixture is made.
        def.def.shape = s.get();
        def.def.isSensor = sensor;
        def.def.friction = 1.0f;
        def.def.restitution = 0;
        def.def.density = 0.1f;
        def.groupID = groupID;
        world->createFixture(body, def, owner);
    }
}

}  // namespace com::quorbel::models::physics
