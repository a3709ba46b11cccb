/*
 * Holds the frames of one sprite animation and the clock that synchronised displays share. Frames
 * start as a common placeholder, are cut from a sheet image on loading and go back to the
 * placeholder on unloading, so the frame list stays filled throughout. Animations registered by
 * make() are advanced together by updateAll(), through weak references that do not keep them
 * alive.
 */
#include "com/quorbel/models/actor/Animation.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "platform/assets/Assets.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/gl/GLUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace com::quorbel::models::actor {

using platform::display::BitmapData;

namespace {

// Toward zero; NaN and values past the int range (a corrupt grid, a huge scale) as 0.
std::int32_t truncInt(double v) {
    if (!std::isfinite(v)) return 0;
    // Converting a double outside the int range is undefined behaviour, so this is tested before
    // the cast. The two limits themselves also give 0; 2.9 gives 2 and -2.9 gives -2.
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return 0;
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return 0;
    return static_cast<std::int32_t>(v);
}

}  // namespace

Animation::State& Animation::state() {
    static State s;
    return s;
}

void Animation::resetStatics() {
    // The placeholder stands in frames that outlive a reload.
    platform::core::resetKeeping(state(), &State::UNLOADED);
}

// One 1x1 bitmap, made on first use and shared by all animations. Loading and unloading recognise
// it by pointer, so it must never be disposed or uploaded as if it were a frame.
const Animation::BitmapPtr& Animation::UNLOADED() {
    auto& s = state();
    if (!s.UNLOADED) s.UNLOADED = std::make_shared<BitmapData>(1, 1);
    return s.UNLOADED;
}

Animation::Animation(std::int32_t animID, std::string animName, Sprite* parent, MaskMap simpleShapes,
                     FixtureMap physicsShapes, bool looping, bool sync, std::int32_t imgWidth, std::int32_t imgHeight,
                     double originX, double originY, std::vector<std::int32_t> durations, std::int32_t frameCount,
                     std::int32_t framesAcross, std::int32_t framesDown)
    : animID(animID),
      animName(std::move(animName)),
      parent(parent),
      simpleShapes(std::move(simpleShapes)),
      physicsShapes(std::move(physicsShapes)),
      looping(looping),
      sync(sync),
      durations(std::move(durations)),
      originX(originX),
      originY(originY),
      imgWidth(imgWidth),
      imgHeight(imgHeight),
      frameCount(std::max<std::int32_t>(frameCount, 0)),
      framesAcross(framesAcross),
      framesDown(framesDown) {
    UNLOADED();
    // A grid of 0 columns would divide by zero, so it gives a width of 0. Otherwise the remainder
    // is dropped: a 100 pixel sheet with 3 columns has frames of 33.
    frameWidth = framesAcross == 0 ? 0 : truncInt(static_cast<double>(imgWidth) / framesAcross);
    frameHeight = framesDown == 0 ? 0 : truncInt(static_cast<double>(imgHeight) / framesDown);
    // An animation without a sprite has no image path and can never load. It gets one placeholder
    // whatever its frameCount says.
    if (!parent) {
        placeholders(1);
        return;
    }
    // The member is meant here, not the parameter of the same name: only the member has been
    // raised to at least 0, and a negative count would turn into a huge size.
    placeholders(this->frameCount);
    if (parent->isAtlasActive()) loadGraphics();
}

Animation::~Animation() = default;

// Registration happens here because the list needs a weak reference, which a constructor cannot
// yet take from its own object. An animation built directly with the constructor is therefore not
// advanced by updateAll().
std::shared_ptr<Animation> Animation::make(std::int32_t animID, std::string animName, Sprite* parent,
                                           MaskMap simpleShapes, FixtureMap physicsShapes, bool looping, bool sync,
                                           std::int32_t imgWidth, std::int32_t imgHeight, double originX,
                                           double originY, std::vector<std::int32_t> durations,
                                           std::int32_t frameCount, std::int32_t framesAcross,
                                           std::int32_t framesDown) {
    auto anim = std::make_shared<Animation>(animID, std::move(animName), parent, std::move(simpleShapes),
                                            std::move(physicsShapes), looping, sync, imgWidth, imgHeight, originX,
                                            originY, std::move(durations), frameCount, framesAcross, framesDown);
    // Every looping animation of several frames runs on the clock; only the synchronised ones are
    // read by their display objects.
    if (parent && anim->frameCount > 1 && looping) state().allAnimations.push_back(anim);
    return anim;
}

void Animation::placeholders(std::int32_t count) { frames.assign(static_cast<std::size_t>(count), UNLOADED()); }

// Sprite 12 with animation 3 gives a file name of sprite-12-3.png, in the folder named by the
// engine's current IMG_BASE.
std::string Animation::imagePath() const {
    if (!parent) return {};
    return "assets/graphics/" + Engine::state().IMG_BASE + "/sprite-" + std::to_string(parent->ID) + "-" +
           std::to_string(animID) + ".png";
}

// Does nothing when already loaded. If the sheet is not found, graphicsLoaded stays false, so a
// later call tries again.
void Animation::loadGraphics() {
    if (graphicsLoaded || !parent) return;
    const std::string path = imagePath();
    auto sheet = platform::assets::Assets::getBitmapDataAs<BitmapData>(path, false);
    if (!sheet) {
        placeholders(frameCount);
        return;
    }
    // An image the link replaced is the replacement cache's own object, which the next reload
    // reads again: ours to read, never to dispose or hand to the graphics card.
    const bool shared = platform::assets::Assets::isReplaced(path);
    if (frameCount == 1) {
        // A single frame is the whole sheet, uncut, and the frame then owns that bitmap. A
        // replaced image is cloned first, so that disposing the frame later leaves the cache's
        // object intact.
        frames[0] = shared ? sheet->clone() : sheet;
    } else if (frameCount > 1) {
        const double scale = Engine::state().SCALE;
        // The frame size is truncated again after scaling: 33 pixels at a scale of 1.5 give 49. A
        // negative result becomes 0 and is skipped in the loop.
        const std::int32_t w = std::max(truncInt(frameWidth * scale), 0);
        const std::int32_t h = std::max(truncInt(frameHeight * scale), 0);
        for (std::int32_t i = 0; i < frameCount; ++i) {
            // A grid without columns cuts nothing: every frame is the sheet's top-left.
            const std::int32_t column = framesAcross > 0 ? i % framesAcross : 0;
            // Frames run along each row first: with 4 columns, frame 5 is column 1 of row 1.
            const std::int32_t row = framesAcross > 0 ? i / framesAcross : 0;
            // A frame of no pixels (a sheet narrower than its grid) keeps the placeholder.
            if (w == 0 || h == 0) continue;
            // Each frame gets its own pixels, starting fully transparent, so the sheet is no
            // longer needed after the loop.
            auto frame = std::make_shared<BitmapData>(w, h, true, 0);
            frame->copyPixels(*sheet,
                              {static_cast<double>(column) * w, static_cast<double>(row) * h, static_cast<double>(w),
                               static_cast<double>(h)},
                              {0, 0});
            frames[static_cast<std::size_t>(i)] = std::move(frame);
        }
        if (!shared) sheet->dispose();
    }
    // Sprites marked readableImages are left out, so their pixels stay available to code that
    // reads them.
    if (Config::state().disposeImages && !parent->readableImages) {
        for (auto& frame : frames) {
            if (frame && frame != UNLOADED()) platform::gl::GLUtil::uploadTexture(*frame, true);
        }
    }
    graphicsLoaded = true;
}

void Animation::unloadGraphics() {
    if (!graphicsLoaded) return;
    for (auto& frame : frames) {
        // The placeholder is shared and must survive, and a bitmap that is no longer readable is
        // not disposed again. The slot is reset in either case, so the list keeps its length and
        // frame indexes stay valid.
        if (frame && frame != UNLOADED() && frame->isReadable()) frame->dispose();
        frame = UNLOADED();
    }
    graphicsLoaded = false;
}

// Frame 0 stands for the whole animation, as loading treats its frames alike. An empty list counts
// as unreadable.
bool Animation::checkImageReadable() {
    const bool readable = !frames.empty() && frames[0] && frames[0]->isReadable();
    if (!readable) {
        TRACE("Can't get actor image with disposeImages enabled: " + (parent ? parent->name : std::string()));
    }
    return readable;
}

// Moves on by at most one frame per call and carries the rest over. With a duration of 100, a
// timer at 90 and 30 elapsed, the timer reaches 120, the index goes up by one and 20 remain. An
// index without a duration counts as 0, so any positive time passes it.
void Animation::update(double elapsed) {
    sharedTimer += elapsed;
    if (frameCount <= 1) return;
    const double d = sharedFrameIndex >= 0 && static_cast<std::size_t>(sharedFrameIndex) < durations.size()
                         ? durations[static_cast<std::size_t>(sharedFrameIndex)]
                         : 0;
    if (sharedTimer > d) {
        ++sharedFrameIndex;
        sharedTimer -= d;
        // A looping animation starts over at frame 0; any other holds its last frame.
        if (sharedFrameIndex >= frameCount) sharedFrameIndex = looping ? 0 : frameCount - 1;
    }
}

void Animation::updateAll(double elapsed) {
    auto& list = state().allAnimations;
    // By index: a list built anew by a reload during the walk is not ours to finish.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The lock keeps the animation alive during its update. Dead entries are skipped here and
        // removed only after the walk, so the indexes do not shift under the loop.
        if (auto anim = list[i].lock()) anim->update(elapsed);
    }
    std::erase_if(list, [](const std::weak_ptr<Animation>& w) { return w.expired(); });
}

}  // namespace com::quorbel::models::actor

using com::quorbel::models::actor::Animation;

ORVINT_STATIC_STATE(Animation, "Animation");

// Setting `looping` from a script affects how update() ends a run, but make() has already decided
// whether the animation is on the shared clock, and that does not change.
ORVINT_REGISTER_CLASS(Animation, "com.quorbel.models.actor.Animation", platform::core::Object) {
    c.noFactory()
        .readOnly("animID", &Animation::animID)
        .readOnly("animName", &Animation::animName)
        .field("looping", &Animation::looping)
        .field("sync", &Animation::sync)
        .readOnly("frameWidth", &Animation::frameWidth)
        .readOnly("frameHeight", &Animation::frameHeight)
        .field("originX", &Animation::originX)
        .field("originY", &Animation::originY)
        .field("sharedTimer", &Animation::sharedTimer)
        .field("sharedFrameIndex", &Animation::sharedFrameIndex)
        .readOnly("imgWidth", &Animation::imgWidth)
        .readOnly("imgHeight", &Animation::imgHeight)
        .readOnly("frameCount", &Animation::frameCount)
        .readOnly("framesAcross", &Animation::framesAcross)
        .readOnly("framesDown", &Animation::framesDown)
        .readOnly("graphicsLoaded", &Animation::graphicsLoaded)
        .method("loadGraphics", &Animation::loadGraphics)
        .method("unloadGraphics", &Animation::unloadGraphics)
        .method("checkImageReadable", &Animation::checkImageReadable)
        .method("update", &Animation::update)
        .staticMethod("updateAll", &Animation::updateAll)
        .staticMethod("resetStatics", &Animation::resetStatics);
}
