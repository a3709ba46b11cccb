// The body of a region or a terrain region once the actor has made it: at rest until something
// touches it, without gravity, and for an outline of polygons one fixture per piece. Region and
// Terrain call it from their construction.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace com::quorbel::models {
class Actor;
}

namespace com::quorbel::models::physics {

class PhysicsWorld;

// The fixtures have friction 1, no bounce and density 0.1; a region's are sensors (it only
// reports what enters it), terrain's are solid. They go into `groupID`, recorded for `owner`. A
// circle is the body's own shape already and adds none; without a body nothing changes, and
// without a world the body only comes to rest.
void setUpAreaBody(b2Body* body, PhysicsWorld* world, const std::vector<std::shared_ptr<b2Shape>>& shapes, bool sensor,
                   std::int32_t groupID, Actor* owner);

}  // namespace com::quorbel::models::physics
