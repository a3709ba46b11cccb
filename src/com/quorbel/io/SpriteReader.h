// Builds an actor sprite and its animations from a sprite record: per animation the simple
// collision boxes (hitboxes) and the physics fixture definitions of its shapes. The game-data
// loader asks it for "MbsSprite" records.
#pragma once

#include "com/quorbel/io/AbstractReader.h"
#include "com/quorbel/io/mbs/MbsAnimation.h"
#include "com/quorbel/io/mbs/MbsSprite.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/actor/Sprite.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>

namespace com::quorbel::io {

class SpriteReader : public AbstractReader {
public:
    // Frames per animation beyond this are no game's: the animation is refused, traced.
    static constexpr std::int32_t MAX_FRAMES = 4096;

    bool accepts(const std::string& typeName) const override { return typeName == "MbsSprite"; }
    models::ResourcePtr read(::mbs::core::MbsObject& record) override;

    // Null when the animation is refused (traced).
    models::actor::AnimationPtr readAnimation(mbs::MbsAnimation& record, models::actor::Sprite& sprite);
    // Boxes from the 4-point polygons, at the minimum corner of their points.
    models::actor::Animation::MaskMap readSimpleShapes(mbs::MbsAnimation& record, double frameWidth,
                                                       double frameHeight, const std::string& where = "");
    // One entry per accepted shape under its ID; a polygon cut into several pieces puts the
    // further pieces under fresh keys above every shape ID of the animation.
    models::actor::Animation::FixtureMap readShapes(mbs::MbsAnimation& record, std::int32_t frameWidth,
                                                    std::int32_t frameHeight, const std::string& where = "");
};

}  // namespace com::quorbel::io
