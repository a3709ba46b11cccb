// One entry of a sector's draw layers: an engine actor that carries a `VActor`, or a wall face.
// This file holds the actor kind; wall faces and the depth comparators come with the rendering
// work.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace com::quorbel::models {
class Actor;
}
class LayerDrawStack;

class DrawStackWrapper : public platform::core::Object {
public:
    static constexpr std::int32_t DS_ACTOR = 0;
    static constexpr std::int32_t DS_WALL = 1;

    explicit DrawStackWrapper(std::int32_t type = DS_ACTOR) : type(type) {}

    std::weak_ptr<LayerDrawStack> on_layer;
    double sx = 0;
    double sy = 0;
    double width = 0;
    double height = 0;
    std::int32_t type = DS_ACTOR;
    std::weak_ptr<com::quorbel::models::Actor> actor;  // the entry owns nothing it wraps
    std::optional<std::string> name_id;

    // For an actor entry stores the actor and its text form; otherwise DS30 and nothing changes.
    void setActor(const std::shared_ptr<com::quorbel::models::Actor>& a);
};
