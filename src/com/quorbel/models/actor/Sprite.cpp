/*
 * Passes loading and unloading on to a sprite's animations, and works out the size of one frame
 * from the default animation's sheet. A reload goes further: it first replaces the images, then
 * tells the actors showing this sprite to refresh.
 */
#include "com/quorbel/models/actor/Sprite.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace com::quorbel::models::actor {

void Sprite::loadGraphics() {
    for (auto& [id, anim] : animations) {
        if (anim) anim->loadGraphics();
    }
}

void Sprite::unloadGraphics() {
    for (auto& [id, anim] : animations) {
        if (anim) anim->unloadGraphics();
    }
}

void Sprite::reloadGraphics(int animID) {
    if (animID == -1) {
        unloadGraphics();
        loadGraphics();
    } else {
        // The link names the animation from a file name: one this sprite lacks is a stale file.
        auto it = animations.find(animID);
        if (it == animations.end() || !it->second) {
            TRACE("Sprite " + sID + " has no animation " + std::to_string(animID) + " to reload");
            // Leaves before the actors are visited, since no image has changed.
            return;
        }
        it->second->unloadGraphics();
        it->second->loadGraphics();
    }
    // Must come after the loading above, so that actors pick up the new frames. Without an engine
    // or actor table the sprite's own images are still reloaded.
    Engine* engine = Engine::get();
    if (!engine || !engine->allActors) return;
    engine->allActors->forEachValue([&](ActorPtr& a) {
        // Actors are matched by their type's `spriteID`, and receive the same `animID`, -1
        // included.
        if (a && !a->dead && !a->recycled && a->type && a->type->spriteID == ID) a->reloadAnimationGraphics(animID);
    });
}

namespace {

// Whole pixels of one frame: the sheet's side over the frame count on that side.
std::int32_t frameSide(std::int32_t whole, std::int32_t count) {
    // An empty grid gives 0 instead of a division by zero.
    if (count == 0) return 0;
    // The fraction is cut off: 100 pixels over 3 frames give 33.
    return static_cast<std::int32_t>(static_cast<double>(whole) / count);
}

}  // namespace

std::int32_t Sprite::get_width() const {
    auto it = animations.find(defaultAnimation);
    return it == animations.end() || !it->second ? 0 : frameSide(it->second->imgWidth, it->second->framesAcross);
}

std::int32_t Sprite::get_height() const {
    auto it = animations.find(defaultAnimation);
    return it == animations.end() || !it->second ? 0 : frameSide(it->second->imgHeight, it->second->framesDown);
}

}  // namespace com::quorbel::models::actor

using com::quorbel::models::Resource;
using com::quorbel::models::actor::Sprite;

ORVINT_REGISTER_CLASS(Sprite, "com.quorbel.models.actor.Sprite", Resource) {
    c.constructor<std::int32_t, std::int32_t, std::string, std::int32_t, bool>()
        .field("defaultAnimation", &Sprite::defaultAnimation)
        .field("readableImages", &Sprite::readableImages)
        .property("width", &Sprite::get_width, nullptr)
        .property("height", &Sprite::get_height, nullptr);
}
