// The shapes of a scene file's region, terrain region or outline, shared with what is made of it.
#pragma once

#include <box2d/box2d.h>

#include <memory>
#include <vector>

namespace com::quorbel::models::scene {

using ShapeList = std::shared_ptr<std::vector<std::shared_ptr<b2Shape>>>;

}  // namespace com::quorbel::models::scene
