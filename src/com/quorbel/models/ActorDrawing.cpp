// The actor's animations, their shapes and origins, the switch between them, the origin point,
// the drawing transform, drawing into a context, filters and blend modes.
#include "com/quorbel/models/Actor.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/graphics/BitmapAnimation.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/collision/Masklist.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/physics/PhysicsBody.h"
#include "com/quorbel/utils/Utils.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"

#include <cmath>

namespace com::quorbel::models {

using graphics::BitmapAnimation;
using platform::core::ScriptError;

namespace {

// The size of the frame on show, in display pixels (1 by 1 on placeholders, 0 without a frame).
double shownWidth(const BitmapAnimation& a) {
    const auto& img = a.getBitmapData();
    return img ? img->getWidth() : 0;
}
double shownHeight(const BitmapAnimation& a) {
    const auto& img = a.getBitmapData();
    return img ? img->getHeight() : 0;
}

}  // namespace

void Actor::addAnim(const AnimationPtr& anim) {
    // Files the picture, shapes and origin under the animation's name, where switchAnimation looks
    // all three up.
    if (!anim) throw ScriptError::text("addAnim: the animation is null; give an Animation of the actor's sprite");
    // Everything is made before anything is filed: a list that refuses a mask leaves the actor as
    // it was.
    Dyn shapes;
    // Tells "no shapes at all" from "an empty list": in a nonzero mode other than 1 the list stays
    // empty, yet it is still filed.
    bool hasShapes = false;
    if (physicsMode != 0) {
        if (anim->simpleShapes) {
            hasShapes = true;
            auto list = std::make_shared<collision::Masklist>(std::vector<MaskPtr>{}, this);
            if (physicsMode == 1) {
                for (const auto& [id, mask] : *anim->simpleShapes) {
                    // Only a plain hitbox is cloned: grids and pixel masks are shared as they are.
                    if (mask && mask->className() == collision::Mask::HITBOX_CLASS) {
                        // The hitbox belongs to the animation, which other actors may show too.
                        // Assigning the clone to this actor leaves the animation's own hitbox
                        // untouched.
                        auto own = std::static_pointer_cast<collision::Hitbox>(mask)->clone();
                        own->assignTo(this);
                        list->add(own, "addAnim");
                    } else {
                        list->add(mask, "addAnim");
                    }
                }
            }
            shapes = Dyn(list);
        }
    } else if (anim->physicsShapes) {
        hasShapes = true;
        auto list = std::make_shared<platform::core::DynamicArray>();
        for (const auto& [id, def] : *anim->physicsShapes) list->push_back(Dyn(def));
        shapes = Dyn(list);
    }
    // The wrapper is made per actor, so playback state such as the current frame is kept apart
    // from the Animation it is built on.
    auto shown = std::make_shared<BitmapAnimation>(anim);
    if (hasShapes) {
        shapeMap[anim->animName] = shapes;
    } else {
        // Adding a name again without shapes must drop the earlier entry, or the next switch would
        // pair the new picture with the old shapes.
        shapeMap.erase(anim->animName);
    }
    animationMap[anim->animName] = shown;
    originMap[anim->animName] = platform::geom::Point(anim->originX, anim->originY);
}

// Files the picture only. Unless the name already has shapes or an origin from addAnim,
// switchAnimation finds none and falls back to a default point as the origin.
void Actor::addAnimation(const std::string& name, const BitmapAnimationPtr& anim) {
    if (!anim) throw ScriptError::text("addAnimation: the animation of \"" + name + "\" is null; give a BitmapAnimation");
    animationMap[name] = anim;
}

// Swaps the child on show, then settles shapes, size and origin in that order, since each step
// relies on values set before it. An unknown name or a null entry returns before anything is
// touched, so the current animation stays.
void Actor::switchAnimation(const std::string& name, bool force) {
    if (name == currAnimationName && !force) return;
    const auto found = animationMap.find(name);
    if (found == animationMap.end() || !found->second) return;
    const BitmapAnimationPtr anim = found->second;

    if (currAnimation) removeChild(currAnimation);

    bool rebuild = force;
    // Without force, the fixtures are rebuilt only when the two animations' shapes differ; a name
    // without an entry counts as null. This has to happen before currAnimationName is overwritten
    // below, because the old shapes are looked up by it.
    if (body && physicsMode == 0 && !force) {
        const auto oldShapes = shapeMap.find(currAnimationName);
        const auto newShapes = shapeMap.find(name);
        rebuild = shapesDiffer(oldShapes == shapeMap.end() ? Dyn() : oldShapes->second,
                               newShapes == shapeMap.end() ? Dyn() : newShapes->second);
    }

    currAnimation = anim;
    currAnimationName = name;
    // Filters and visibility are pushed only to the animation on show when they change, so a
    // newcomer has to take over the actor's current values here.
    anim->set_filter(bitmapFilters);
    anim->setVisible(drawActor);
    addChild(anim);

    const auto originFound = originMap.find(name);
    const platform::geom::Point origin = originFound == originMap.end() ? platform::geom::Point() : originFound->second;
    const double w = shownWidth(*anim);
    const double h = shownHeight(*anim);

    const auto shapes = shapeMap.find(name);
    // With a body in mode 0, the fixtures are rebuilt from the new shapes, or from null when there
    // are none. In mode 1 the mask is replaced only if the name has a shape entry; without one the
    // previous mask remains in force.
    if (body && rebuild && physicsMode == 0) {
        rebuildFixtures(shapes == shapeMap.end() ? Dyn() : shapes->second, origin, w, h);
    } else if (shapes != shapeMap.end() && physicsMode == 1) {
        set_shape(shapes->second.getObjectAs<collision::Mask>());
        HITBOX = _mask;
    }

    const double scale = Engine::state().SCALE;
    // The frame is measured in display pixels and the cached size is free of the display scale: a
    // frame 64 wide at SCALE 2 caches 32. setOriginPoint takes half of this size, so it must be
    // current before that call.
    cacheWidth = w / scale;
    cacheHeight = h / scale;
    if (body) physics::PhysicsBody(body).setSize(Engine::toPhysicalUnits(cacheWidth), Engine::toPhysicalUnits(cacheHeight));

    if (physicsMode == 0) {
        realX = getX(false);
        realY = getY(false);
        updateBodyScale();
    }
    // Origins are cut to whole pixels towards zero, so 16.7 becomes 16.
    setOriginPoint(static_cast<std::int32_t>(std::trunc(origin.x)), static_cast<std::int32_t>(std::trunc(origin.y)));
    updateChildrenPositions();
    updateMatrix = true;
    anim->reset();
}

void Actor::switchToDefaultAnimation() {
    if (!defaultAnim) return;
    // The second argument forces the switch when the default shape has changed, even if the
    // default animation is already on show.
    switchAnimation(*defaultAnim, defaultShapeChanged());
    // Needed on its own: an unforced switch to the animation already on show returns early and
    // would leave its frame where it was.
    setCurrentFrame(0);
}

bool Actor::isAnimationPlaying() { return currAnimation && !currAnimation->isFinished(); }

std::int32_t Actor::getCurrentFrame() { return currAnimation ? currAnimation->getCurrentFrame() : 0; }

std::int32_t Actor::getNumFrames() { return currAnimation ? currAnimation->getNumFrames() : 0; }

void Actor::setCurrentFrame(std::int32_t frame) {
    if (currAnimation) currAnimation->setFrame(frame);
}

std::shared_ptr<platform::display::BitmapData> Actor::getCurrentImage() {
    return currAnimation ? currAnimation->getCurrentImage() : nullptr;
}

void Actor::reloadAnimationGraphics(int animID) {
    if (!sprite) return;
    // Finds this actor's wrapper for an animation of the sprite by name; null if the actor never
    // filed one, in which case it is skipped.
    auto shownOf = [this](const AnimationPtr& a) -> BitmapAnimationPtr {
        if (!a) return nullptr;
        const auto it = animationMap.find(a->animName);
        return it == animationMap.end() ? nullptr : it->second;
    };
    // -1 stands for every animation of the sprite. The children are then placed once, after all
    // frames are renewed.
    if (animID == -1) {
        for (const auto& [id, a] : sprite->animations) {
            if (auto shown = shownOf(a)) shown->framesUpdated();
        }
        updateChildrenPositions();
        return;
    }
    const auto found = sprite->animations.find(animID);
    if (found == sprite->animations.end()) return;
    const auto shown = shownOf(found->second);
    if (!shown) return;
    shown->framesUpdated();
    // A reloaded animation that is not on show does not affect the layout.
    if (shown == currAnimation) updateChildrenPositions();
}

// Moves the origin inside the frame and shifts the actor's position by the matching amount, so
// that the picture stays put on screen. Example, unturned, 32 by 32: going from (16, 16) to (0, 0)
// takes the offset from (0, 0) to (-16, -16), and the position moves by -16 on both axes.
void Actor::setOriginPoint(std::int32_t x, std::int32_t y) {
    const bool onBody = physicsMode == 0 && body;
    double posX, posY;
    if (onBody) {
        // Both branches deliver physical units, so the shifts below work alike for a body and for
        // a plain position.
        posX = body->GetPosition().x;
        posY = body->GetPosition().y;
    } else {
        posX = Engine::toPhysicalUnits(realX);
        posY = Engine::toPhysicalUnits(realY);
    }
    // Copied now because currOffset is overwritten before the final shift, which needs the old
    // value.
    const platform::geom::Point old = currOffset;
    const double theta = getAngle();
    // The angle in whole degrees, cut towards zero: a turn of less than one degree counts as none
    // and skips the correction below.
    const double whole = std::trunc(theta * utils::Utils::DEG);
    // The offset runs from the frame's centre to the origin, again in whole pixels. A frame 33
    // wide with its origin at 16 gives -0.5, which is cut to zero.
    const double nx = std::trunc(x - 0.5 * cacheWidth);
    const double ny = std::trunc(y - 0.5 * cacheHeight);
    if ((nx != std::trunc(currOffset.x) || ny != std::trunc(currOffset.y)) && whole != 0) {
        // The frame's centre turned about the old and about the new origin: the difference keeps
        // the turned image where it was.
        const double a1 = std::atan2(-currOffset.y, -currOffset.x) + theta;
        // Continuing the example at a turn of 90 degrees: the old offset is zero, so p1 is (16,
        // 16). The new offset lies about 22.6 from the centre at 135 degrees after turning, so p2
        // is (-16, 16). The difference (32, 0) plus the plain shift of (-16, -16) below gives (16,
        // -16), exactly where the turned top left corner sits relative to the centre.
        const double r1 = std::sqrt(currOffset.x * currOffset.x + currOffset.y * currOffset.y);
        const double p1x = std::floor(std::cos(a1) * r1 + currOrigin.x + 0.5);
        const double p1y = std::floor(std::sin(a1) * r1 + currOrigin.y + 0.5);
        const double a2 = std::atan2(-ny, -nx) + theta;
        const double r2 = std::sqrt(nx * nx + ny * ny);
        const double p2x = std::floor(r2 * std::cos(a2) + x + 0.5);
        const double p2y = std::floor(y + std::sin(a2) * r2 + 0.5);
        posX += Engine::toPhysicalUnits(p1x - p2x);
        posY += Engine::toPhysicalUnits(p1y - p2y);
    }
    currOrigin.setTo(x, y);
    currOffset.setTo(nx, ny);
    // Applied with or without a turn; in the turned case it also cancels the two origins that p1
    // and p2 include.
    posX += Engine::toPhysicalUnits(nx - old.x);
    posY += Engine::toPhysicalUnits(ny - old.y);
    if (onBody) {
        // The body's own angle is passed back unchanged, so only the position moves.
        physics::PhysicsBody(body).setTransform(posX, posY, body->GetAngle());
    } else {
        realX = Engine::toPixelUnits(posX);
        realY = Engine::toPixelUnits(posY);
    }
    resetOrigin = true;
}

void Actor::updateDrawingMatrix(std::optional<bool> force) {
    // A paused actor keeps its last matrix unless forced; an absent argument counts as not forced.
    if (paused && !force.value_or(false)) return;
    const auto& engineState = Engine::state();
    const double scale = engineState.SCALE;
    // Smooth movement takes precedence over the body's position. Otherwise a body's position is
    // converted to pixels with physicsScale, while realX and realY are used as they are.
    if (smoothMove) {
        advanceSmoothMotion();
    } else if (physicsMode == 0 && body) {
        drawX = body->GetPosition().x * engineState.physicsScale;
        drawY = body->GetPosition().y * engineState.physicsScale;
    } else {
        drawX = realX;
        drawY = realY;
    }
    // The origin measured from the frame's centre, in display pixels: with a cached width of 32,
    // origin 0 and SCALE 2 this is -32.
    transformPoint.setTo((currOrigin.x - 0.5 * cacheWidth) * scale, (currOrigin.y - 0.5 * cacheHeight) * scale);
    transformMatrix.identity();
    // The order matters: the origin is moved to zero first, so scaling and turning pivot on it,
    // and only then is the result carried to the draw position. Turning after that last move would
    // swing the picture around the parent's zero point.
    transformMatrix.translate(-transformPoint.x, -transformPoint.y);
    transformMatrix.scale(realScaleX, realScaleY);
    if (realAngle != 0) transformMatrix.rotate(realAngle * utils::Utils::RAD);
    if (Config::state().pixelsnap) {
        // Snapping rounds before the display scale is applied, so positions land on whole game
        // pixels: 10.6 at SCALE 2 becomes 22, not 21.2.
        transformMatrix.translate(std::floor(0.5 + drawX) * scale, std::floor(0.5 + drawY) * scale);
    } else {
        transformMatrix.translate(drawX * scale, drawY * scale);
    }
    setTransformMatrix(transformMatrix);
}

// An unturned actor is drawn at (0, 0). A turned one needs a correction, taken as the distance
// between transformMatrix and a second matrix placed at colX and colY. That relies on
// updateDrawingMatrix having built transformMatrix for the current position and angle.
void Actor::drawImage(graphics::G& g) {
    if (!currAnimation) return;
    const double scale = Engine::state().SCALE;
    double x = 0, y = 0;
    if (realAngle != 0) {
        drawMatrix.identity();
        // Reuses transformPoint as scratch; updateDrawingMatrix sets it anew before reading it.
        transformPoint.setTo(-0.5 * cacheWidth * scale, -0.5 * cacheHeight * scale);
        drawMatrix.translate(-transformPoint.x, -transformPoint.y);
        drawMatrix.scale(realScaleX, realScaleY);
        drawMatrix.rotate(utils::Utils::RAD * realAngle);
        drawMatrix.translate(colX * scale, colY * scale);
        // Both matrices are in display pixels; the context scales what it is given.
        x = (transformMatrix.tx - drawMatrix.tx) / scale;
        y = (transformMatrix.ty - drawMatrix.ty) / scale;
    }
    const auto& model = currAnimation->model;
    // The readability check matters only when images may be disposed of; an animation without a
    // model is drawn unchecked.
    if (!Config::state().disposeImages || !model || model->checkImageReadable()) {
        g.drawImage(currAnimation->getBitmapData(), x, y, realAngle * utils::Utils::RAD);
    }
}

void Actor::enableActorDrawing() {
    // The flag is kept besides the visibility, because switchAnimation hands it to the next
    // animation shown.
    drawActor = true;
    if (currAnimation) currAnimation->setVisible(true);
}

void Actor::disableActorDrawing() {
    drawActor = false;
    if (currAnimation) currAnimation->setVisible(false);
}

// Adds to the filters in place rather than replacing them: one filter followed by a call with two
// gives three. Call clearFilters first to start afresh.
void Actor::setFilter(const std::vector<std::shared_ptr<platform::display::BitmapFilter>>& filters) {
    // Builds a new list instead of extending the old one, which animations shown earlier may still
    // share.
    auto list = bitmapFilters ? std::make_shared<std::vector<std::shared_ptr<platform::display::BitmapFilter>>>(*bitmapFilters)
                              : std::make_shared<std::vector<std::shared_ptr<platform::display::BitmapFilter>>>();
    list->insert(list->end(), filters.begin(), filters.end());
    bitmapFilters = std::move(list);
    if (currAnimation) currAnimation->set_filter(bitmapFilters);
}

void Actor::clearFilters() {
    // Clearing the actor's list as well keeps the next animation from bringing the filters back.
    bitmapFilters = nullptr;
    if (currAnimation) currAnimation->set_filter(nullptr);
}

void Actor::resetBlendMode() { setBlendMode(platform::display::BlendMode::NORMAL); }

void Actor::removeAttachedImages() {
    // An image listed here but since moved elsewhere stays where it is now.
    for (const auto& image : attachedImages) {
        if (image && image->getParent() == this) removeChild(image);
    }
    attachedImages.clear();
}

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;

// A missing argument and an explicit null both give the fallback, so callers by name may leave out
// optional arguments.
bool boolArg(const DynamicArray& args, std::size_t i, bool fallback) {
    return i < args.size() && !args[i].isNull() ? platform::core::fromDynamic<bool>(args[i]) : fallback;
}

}  // namespace

// Plain entries bind the member directly; raw ones are for methods whose arguments may be left out
// or have to be checked and converted first.
void Actor::describeDrawing(Builder& c) {
    c.method("addAnim", &Actor::addAnim)
        .method("addAnimation", &Actor::addAnimation)
        .rawMethod("switchAnimation",
                   [](Actor& self, DynamicArray& args) -> Dynamic {
                       self.switchAnimation(args.empty() ? std::string() : platform::core::fromDynamic<std::string>(args[0]),
                                            boolArg(args, 1, false));
                       return {};
                   })
        .method("setAnimation", &Actor::setAnimation)
        .method("switchToDefaultAnimation", &Actor::switchToDefaultAnimation)
        .method("getAnimation", &Actor::getAnimation)
        .method("isAnimationPlaying", &Actor::isAnimationPlaying)
        .method("getCurrentFrame", &Actor::getCurrentFrame)
        .method("setCurrentFrame", &Actor::setCurrentFrame)
        .method("getNumFrames", &Actor::getNumFrames)
        .method("reloadAnimationGraphics", &Actor::reloadAnimationGraphics)
        .method("getCurrentImage", &Actor::getCurrentImage)
        .method("setOriginPoint", &Actor::setOriginPoint)
        .rawMethod("updateDrawingMatrix",
                   [](Actor& self, DynamicArray& args) -> Dynamic {
                       self.updateDrawingMatrix(boolArg(args, 0, false));
                       return {};
                   })
        .rawMethod("drawImage",
                   [](Actor& self, DynamicArray& args) -> Dynamic {
                       auto g = args.empty() ? nullptr : args[0].getObjectAs<graphics::G>();
                       // Covers both a missing argument and a value of another type, and names
                       // what was given.
                       if (!g) throw ScriptError::text("drawImage: " + (args.empty() ? std::string("nothing") : args[0].toString()) +
                                                       " is not a drawing context; give the G of a drawing listener");
                       self.drawImage(*g);
                       return {};
                   })
        .method("enableActorDrawing", &Actor::enableActorDrawing)
        .method("disableActorDrawing", &Actor::disableActorDrawing)
        .method("drawsImage", &Actor::drawsImage)
        .rawMethod("setFilter",
                   [](Actor& self, DynamicArray& args) -> Dynamic {
                       // Filters cross by name as objects that are also display filters.
                       std::vector<std::shared_ptr<platform::display::BitmapFilter>> filters;
                       const Dynamic value = args.empty() ? Dynamic() : args[0];
                       auto list = value.getArray();
                       if (!list) {
                           throw ScriptError::text("setFilter: " + value.toString() +
                                                   " is not a list of filters; give a list (empty for none)");
                       }
                       // The whole list is checked before setFilter is called, so one bad item
                       // throws and leaves the actor's filters as they were.
                       for (std::size_t i = 0; i < list->size(); ++i) {
                           const auto object = (*list)[i].getObject();
                           // A null item also ends up as null here and is reported like a wrong
                           // type.
                           auto* f = dynamic_cast<platform::display::BitmapFilter*>(object.get());
                           if (!f) {
                               throw ScriptError::text("setFilter: item " + std::to_string(i) + " (" +
                                                       (*list)[i].toString() + ") is not a display filter");
                           }
                           // Shares ownership with the object while pointing at its filter side,
                           // so the object lives as long as the list and no second owner count
                           // arises.
                           filters.emplace_back(object, f);
                       }
                       self.setFilter(filters);
                       return {};
                   })
        .method("clearFilters", &Actor::clearFilters)
        .rawMethod("setBlendMode",
                   [](Actor& self, DynamicArray& args) -> Dynamic {
                       const Dynamic value = args.empty() ? Dynamic() : args[0];
                       std::optional<platform::display::BlendMode> mode;
                       // Numbers and strings are looked up in their own way; a value of another
                       // kind leaves the mode unset and takes the same path as an unknown code or
                       // name. Unlike setFilter, this only traces and returns.
                       if (value.isNumber()) mode = platform::display::blendModeFromCode(value.asInt());
                       if (value.isString()) mode = platform::display::blendModeFromName(value.getString());
                       if (!mode) {
                           TRACE("setBlendMode: " + value.toString() + " of " + self.toString() +
                                 " is not a blend mode (a code 0..14 or a name such as \"normal\"); the mode stays");
                           return {};
                       }
                       self.setBlendMode(*mode);
                       return {};
                   })
        .method("resetBlendMode", &Actor::resetBlendMode)
        .method("removeAttachedImages", &Actor::removeAttachedImages);
}

}  // namespace com::quorbel::models
