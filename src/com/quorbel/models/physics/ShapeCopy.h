// A copy of a Box2D shape by its kind, for a body that must own its shape apart from the caller's:
// the engine's region calls and the scripts' dynamic tiles take one of a shape native code hands
// them.
#pragma once

#include <box2d/box2d.h>

#include <memory>

namespace com::quorbel::models::physics {

// A new circle, polygon or edge equal to `shape`; null for a chain, whose copy would share the
// original's vertex buffer (and no caller takes one).
std::shared_ptr<b2Shape> copyShape(const b2Shape& shape);

}  // namespace com::quorbel::models::physics
