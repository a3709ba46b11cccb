// One animation of an actor sprite: its frames cut from one sheet per animation, their durations,
// its origin and its collision shapes per physics mode. Shared by every actor of the type; looping
// animations also run on one clock shared by every actor that shows them in sync.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::display {
class BitmapData;
}

namespace com::quorbel::models {
namespace collision {
class Mask;
}
namespace physics {
struct FixtureDef;
}
namespace actor {

class Sprite;

class Animation : public platform::core::Object {
public:
    using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;
    using MaskMap = std::shared_ptr<std::map<std::int32_t, std::shared_ptr<collision::Mask>>>;
    // The engine's definitions (with their group), shared as they are by every actor's shape list.
    using FixtureMap = std::shared_ptr<std::map<std::int32_t, std::shared_ptr<physics::FixtureDef>>>;

    // `parent` may be null (the actors' "recyclingDefault"): such an animation never loads images
    // and never joins the shared clock. With a parent whose atlas is active, the images load now.
    Animation(std::int32_t animID, std::string animName, Sprite* parent, MaskMap simpleShapes,
              FixtureMap physicsShapes, bool looping, bool sync, std::int32_t imgWidth, std::int32_t imgHeight,
              double originX, double originY, std::vector<std::int32_t> durations, std::int32_t frameCount,
              std::int32_t framesAcross, std::int32_t framesDown);
    ~Animation() override;

    // Reads the sheet and cuts it into frames, once; a missing sheet leaves the placeholders.
    void loadGraphics();
    // Gives the frames up and puts the placeholder back.
    void unloadGraphics();
    // Whether the first frame's pixels can be read; traces when they cannot.
    bool checkImageReadable();
    // The shared clock: at most one frame per call, the remainder kept.
    void update(double elapsed);
    // "assets/graphics/<scale>/sprite-<sprite>-<anim>.png"; empty without a parent.
    std::string imagePath() const;

    static void updateAll(double elapsed);
    static void resetStatics();
    // The 1 × 1 stand-in for every frame without an image; made once, kept for the program's life.
    static const BitmapPtr& UNLOADED();

    std::int32_t animID;
    std::string animName;
    Sprite* parent;  // the sprite owns its animations
    MaskMap simpleShapes;
    FixtureMap physicsShapes;
    bool looping;
    bool sync;
    std::vector<std::int32_t> durations;
    std::vector<BitmapPtr> frames;
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
    double originX;
    double originY;
    double sharedTimer = 0;
    std::int32_t sharedFrameIndex = 0;
    std::int32_t imgWidth;
    std::int32_t imgHeight;
    std::int32_t frameCount;
    std::int32_t framesAcross;
    std::int32_t framesDown;
    bool graphicsLoaded = false;

    struct State {
        // The animations on the shared clock, in order of registration. Their sprites own them,
        // so the clock holds them weakly: a dropped sprite's animations are skipped and pruned.
        std::vector<std::weak_ptr<Animation>> allAnimations;
        BitmapPtr UNLOADED;  // kept by resetStatics
    };
    static State& state();

    // Builds the animation and enters it on the shared clock when it qualifies (a parent, looping,
    // more than one frame): the constructor cannot, having no shared_ptr to itself yet.
    static std::shared_ptr<Animation> make(std::int32_t animID, std::string animName, Sprite* parent,
                                           MaskMap simpleShapes, FixtureMap physicsShapes, bool looping, bool sync,
                                           std::int32_t imgWidth, std::int32_t imgHeight, double originX,
                                           double originY, std::vector<std::int32_t> durations,
                                           std::int32_t frameCount, std::int32_t framesAcross,
                                           std::int32_t framesDown);

private:
    void placeholders(std::int32_t count);
};

using AnimationPtr = std::shared_ptr<Animation>;

}  // namespace actor
}  // namespace com::quorbel::models
