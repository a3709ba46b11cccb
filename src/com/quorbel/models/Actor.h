// The engine's game object: everything that moves, collides, animates or is clicked in a scene.
// Here only what the engine's scene lifecycle and frame loop read and call; the actor model
// itself (movement, masks, bodies, animations, listeners) completes it.
#pragma once

#include "com/quorbel/Engine.h"
#include "platform/core/Dynamic.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"

#include <cstdint>
#include <memory>
#include <optional>

class b2Body;

namespace com::quorbel::models {

class Actor : public platform::display::Sprite {
public:
    Actor() = default;
    ~Actor() override = default;

    std::int32_t ID = 0;
    std::int32_t groupID = 0;
    std::int32_t typeID = -1;
    ActorTypePtr type;
    // The layer the actor is in; a removed layer may still be named here.
    std::weak_ptr<scene::Layer> layer;
    std::weak_ptr<scene::Layer> cachedLayer;
    bool dead = false;
    bool dying = false;
    bool recycled = false;
    bool destroyed = false;
    bool isHUD = false;
    bool alwaysSimulate = false;
    bool isCamera = false;
    bool killLeaveScreen = false;
    std::int32_t physicsMode = 0;
    b2Body* body = nullptr;  // owned by the world
    double realX = 0, realY = 0;
    double realScaleX = 1, realScaleY = 1;
    double drawX = 0, drawY = 0;
    double colX = 0, colY = 0;
    double cacheWidth = 0, cacheHeight = 0;
    double xSpeed = 0, ySpeed = 0, rSpeed = 0;
    platform::geom::Point currOrigin;
    platform::geom::Point currOffset;
    bool updateMatrix = false;
    bool resetOrigin = false;
    bool smoothMove = false;
    bool firstMove = false;
    bool isOnScreenCache = false;
    bool handlesCollisions = true;
    bool paused = false;
    platform::core::Dynamic whenDrawingListeners = platform::core::Dynamic::array();
    platform::core::Dynamic whenKilledListeners = platform::core::Dynamic::array();
    platform::core::Dynamic whenCreatedListeners = platform::core::Dynamic::array();

    // The per-step update of one actor (movement, animation, its own update listeners).
    virtual void innerUpdate(double /*elapsed*/, bool /*hudCheck*/) {}
    virtual void updateDrawingMatrix(std::optional<bool> /*force*/ = std::nullopt) {}
    virtual void pause() { paused = true; }
    virtual void unpause() { paused = false; }
    virtual void destroy() { destroyed = true; }
    virtual void initScripts() {}
    // Shows the reloaded frames of the sprite's animation `animID` (-1: all of them).
    virtual void reloadAnimationGraphics(int /*animID*/) {}
};

}  // namespace com::quorbel::models
