/*
 * Copies a shape known only by its base class: the type tag picks the concrete class to cast to,
 * so that class's copy constructor carries over the derived fields.
 */
#include "com/quorbel/models/physics/ShapeCopy.h"

namespace com::quorbel::models::physics {

std::shared_ptr<b2Shape> copyShape(const b2Shape& shape) {
    switch (shape.GetType()) {
        case b2Shape::e_circle: return std::make_shared<b2CircleShape>(static_cast<const b2CircleShape&>(shape));
        case b2Shape::e_polygon: return std::make_shared<b2PolygonShape>(static_cast<const b2PolygonShape&>(shape));
        case b2Shape::e_edge: return std::make_shared<b2EdgeShape>(static_cast<const b2EdgeShape&>(shape));
        default: return nullptr;
    }
}

}  // namespace com::quorbel::models::physics
