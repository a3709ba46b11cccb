// The engine's clock: the frame handler, the fixed 10 ms logic step in the order scripts rely on,
// the drawing pass, pause and focus, timed tasks and the sound-completion report.
//
// Contents: helpers; onUpdate and postUpdate; update (the logic step); draw; pause and focus;
// tasks and sounds.
#include "com/quorbel/Engine.h"

#include "com/quorbel/EngineDebugDraw.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/behavior/TimedTask.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/shaders/PostProcess.h"
#include "com/quorbel/graphics/transitions/Transition.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/PhysicsMode.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/SoundChannel.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/utils/ToolsetInterface.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/time/Timer.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace com::quorbel {

namespace {

using models::PhysicsMode;

}  // namespace

// ---- onUpdate and postUpdate ----

void Engine::onUpdate(platform::events::Event& /*event*/) {
    auto& s = state();
    auto& tool = utils::ToolsetInterface::state();
    double now = platform::time::Timer::getTimer();
    if (tool.paused) {
        utils::ToolsetInterface::pause();
        // The hold is the tool's time, not the game's: the frame is measured from its end, so
        // the hold counts as the 10 ms below and not again in the next frame.
        now = platform::time::Timer::getTimer();
    }
    // The order of the tests matters: with the paused flag set, a gap of 5000 ms becomes 10, where
    // the cap alone would make it 200. The flag stays set through frames of 10 ms or less and is
    // spent on the first longer one. The cap is a negated comparison so that a NaN also becomes
    // 200; in acc it would make every later comparison false and stop the steps for good.
    double elapsed = now - lastTime;
    if (elapsed > 10 && tool.wasPaused) {
        elapsed = 10;
        tool.wasPaused = false;
    } else if (!(elapsed < 200)) {
        elapsed = 200;
    } else if (elapsed < 0) {
        // A timer read behind the last one (a clock swapped under a running engine) counts as
        // no time rather than as a debt that stops the steps.
        elapsed = 0;
    }
    s.elapsedTime = elapsed;
    // What postUpdate does not use up stays in acc for the next frame. With 4 left over and a
    // frame of 17, acc is 21: two steps of 10 run and 1 remains.
    acc += elapsed;
    s.totalElapsedTime += static_cast<std::int32_t>(elapsed);

    // While a leave transition is set it owns the frame: the enter check below is not reached, and
    // the frame is stepped and drawn whatever sceneInitialized says.
    if (leave) {
        if (leave->isComplete()) {
            // The local reference keeps the finished transition usable through deactivate(), even
            // if the member is replaced meanwhile.
            const TransitionPtr spent = leave;
            spent->deactivate();
            enterScene();
        }
        postUpdate(now);
        return;
    }
    if (enter && enter->isComplete()) {
        const TransitionPtr done = enter;
        done->deactivate();
        done->cleanup();
        // Cleared only if it is still the same transition, so one put in place during deactivate()
        // or cleanup() is kept.
        if (enter == done) enter = nullptr;
    }
    if (sceneInitialized) postUpdate(now);
}

// Runs the whole steps that acc holds, brings the actors' drawing matrices up to date and draws
// once, however many steps ran.
void Engine::postUpdate(double currTime) {
    const std::int32_t step = state().STEP_SIZE;
    // The comparison is strict: an acc of exactly 10 waits for the next frame, and 30 gives two
    // steps and leaves 10.
    while (acc > step) {
        update(step);
        acc -= step;
        // Input moves on once per step, after the step has read it, so two steps in one frame do
        // not work from the same input state. A frame too short for a step does not advance it.
        Input::update();
    }
    // This is the reading taken by onUpdate, not a fresh one, so the time spent in the steps above
    // counts towards the next frame.
    lastTime = currTime;
    if (const auto actors = allActors; actors && !actors->empty()) {
        actors->forEachValue([this](ActorPtr& actor) {
            if (!actor || (actor->physicsMode == PhysicsMode::NORMAL_PHYSICS && !actor->body)) return;
            // Dead and dying actors leave the table here, after the frame's last step, and get no
            // matrix update.
            if (actor->dead || actor->dying) {
                removeActor(actor);
            } else if (actor->updateMatrix || actor->resetOrigin) {
                actor->updateDrawingMatrix(true);
                actor->updateMatrix = false;
                actor->resetOrigin = false;
            } else if (actor->smoothMove && (actor->drawX != actor->realX || actor->drawY != actor->realY)) {
                actor->updateDrawingMatrix(true);
            }
        });
    }
    draw();
}

// ---- update: one logic step ----

void Engine::update(double elapsed) {
    auto& s = state();
    // Without a scene the step does nothing, but postUpdate still takes it off acc, so no backlog
    // builds up there.
    if (!scene) return;

    utils::motion::TweenManager::update(platform::core::truncTo<std::int32_t>(elapsed));

    if (!s.NO_PHYSICS && world) {
        // The padded screen in physics units. With cameraX 200, SCALE 2, both paddings 10, width
        // 640 and physicsScale 10, the lower x is (100 - 10) / 10 = 9 and the upper is 9 + 660 /
        // 10 = 75, which is scene pixel 750.
        b2AABB bounds;
        bounds.lowerBound.x = static_cast<float>((s.cameraX / s.SCALE - s.paddingLeft) / s.physicsScale);
        bounds.lowerBound.y = static_cast<float>((s.cameraY / s.SCALE - s.paddingTop) / s.physicsScale);
        bounds.upperBound.x = bounds.lowerBound.x + static_cast<float>(
                                  (s.paddingLeft + s.paddingRight + s.screenWidth) / s.physicsScale);
        bounds.upperBound.y = bounds.lowerBound.y + static_cast<float>(
                                  (s.paddingTop + s.paddingBottom + s.screenHeight) / s.physicsScale);
        if (physics) physics->setScreenBounds(bounds);
    }

    // Mouse: scene pixels, whole.
    {
        const Input::State& in = Input::state();
        auto& script = behavior::Script::state();
        const double px = platform::core::truncTo<std::int32_t>(in.mouseX / s.SCALE);
        const double py = platform::core::truncTo<std::int32_t>(in.mouseY / s.SCALE);
        // The position is stored before the listeners run, so they can read where the press
        // happened.
        if (in.mousePressed) {
            script.mpx = px;
            script.mpy = py;
            invokeListeners(whenMousePressedListeners);
        }
        if (in.mouseReleased) {
            script.mrx = px;
            script.mry = py;
            invokeListeners(whenMouseReleasedListeners);
        }
        // Whole pixels are compared, so smaller movements are not reported: at SCALE 2, mouse
        // positions 100 and 101 both give 50.
        if (px != mx || py != my) {
            mx = px;
            my = py;
            invokeListeners(whenMouseMovedListeners);
            // A drag is a move with the button held; the step in which the button goes down
            // reports only the move.
            if (in.mouseDown && !in.mousePressed) invokeListeners(whenMouseDraggedListeners);
        }
    }

    // Timed tasks, walked by index with the length read afresh, so tasks a callback adds run in
    // this walk. A callback may remove tasks, itself included; removals only move entries towards
    // the front, and the `stepped` marks find the next one not yet stepped, so none is skipped. A
    // task listed twice is stepped once (twice would double its speed). A callback that ends the
    // scene ends the walk: the old scene's remaining tasks must not run in the new one.
    if (const auto list = tasks) {
        auto& items = list->items;
        for (const auto& task : items) {
            if (task) task->stepped = false;
        }
        std::size_t i = 0;
        while (tasks == list && i < items.size()) {
            // A copy, not a reference into the list: the callback may remove this very entry, and
            // the task must outlive its own update.
            const TimedTaskPtr task = items[i];
            if (!task || task->done) {
                // The index stays put, because the next entry has just slid into this place.
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (task->stepped) {
                ++i;
                continue;
            }
            task->stepped = true;
            task->update(s.STEP_SIZE);
            // Finds the place again after the callback. Take A, B, C, D with C stepped at index 2:
            // if C removes A and B, the list is C, D and index 2 is past its end. Entry 1 is D,
            // not yet stepped, so the index falls to 1; entry 0 is C, stepped, so it stops there
            // and D comes next.
            i = std::min(i, items.size());
            while (i > 0 && (!items[i - 1] || !items[i - 1]->stepped)) --i;
            if (i < items.size() && items[i] == task) {
                if (task->done) {
                    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
                } else {
                    ++i;
                }
            } else if (i > 0 && items[i - 1] == task && task->done) {
                // The task has moved to just before the index. Erasing it shifts the rest forward,
                // so the index steps back with them.
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(i - 1));
                --i;
            }
        }
    }

    if (hasKeyPressedListeners) {
        if (const auto map = whenKeyPressedListeners.getMap()) {
            // By index: a listener may register another control and grow the map.
            for (std::size_t k = 0; k < map->size(); ++k) {
                const auto& entry = *(map->begin() + static_cast<std::ptrdiff_t>(k));
                const bool pressed = Input::pressed(entry.first);
                const bool released = Input::released(entry.first);
                if (pressed || released) {
                    // Copied out of the map before the call: entry refers into the map's storage,
                    // which may move when a listener adds a control.
                    const Dyn list = entry.second;
                    invokeListeners3(list, pressed, released);
                }
            }
        }
        // Stays true through the update listeners, physics, regions and actors of this step, and
        // is reset once the actors are done.
        keyPollOccurred = true;
    }

    // Runs after input and tasks but before the physics, so what these listeners do to bodies
    // counts in this same step.
    invokeListeners2(whenUpdatedListeners, elapsed);

    if (!s.NO_PHYSICS && world) {
        // A world put in place by hand, without the engine's additions, steps bare.
        if (physics && &physics->getWorld() == world.get()) {
            physics->step(s.ITERATIONS, s.ITERATIONS);
        } else {
            // 0.01 seconds is the 10 ms logic step in Box2D's unit.
            world->Step(0.01f, s.ITERATIONS, s.ITERATIONS);
        }
        // Forces applied for this step must not carry over into the next one.
        world->ClearForces();
        if (s.DEBUG_DRAW) world->DebugDraw();
    }

    if (const auto table = regions; table && !table->empty()) {
        table->forEachValue([elapsed](RegionPtr& region) {
            if (region) region->innerUpdate(elapsed, true);
        });
    }

    // Emptied before the actor pass, which refills it; the entries then stay until the next step
    // clears them.
    if (disableCollisionList) disableCollisionList->items.clear();
    if (collisionPairs) collisionPairs->clear();

    models::actor::Animation::updateAll(elapsed);

    if (const auto actors = allActors; actors && !actors->empty()) {
        // The same padded view as the physics bounds, but in scene pixels, and read again because
        // listeners may have moved the camera since.
        const double left = s.cameraX / s.SCALE - s.paddingLeft;
        const double top = s.cameraY / s.SCALE - s.paddingTop;
        const double right = s.cameraX / s.SCALE + s.screenWidth + s.paddingRight;
        const double bottom = s.cameraY / s.SCALE + s.screenHeight + s.paddingBottom;
        actors->forEachValue([&](ActorPtr& a) {
            if (!a || a->dead || a->recycled) return;
            const bool normal = a->physicsMode == PhysicsMode::NORMAL_PHYSICS;
            // The left and top edges are inclusive, the right and bottom ones are not: with left
            // at 0, an actor 50 wide at -50 is on screen, while one at exactly right is off. A
            // normal-physics actor with a disabled body counts as off screen wherever it is.
            const bool onScreen = (!normal || (a->body && a->body->IsEnabled())) && a->colX + a->cacheWidth >= left &&
                                  a->colY + a->cacheHeight >= top && a->colX < right && a->colY < bottom;
            a->isOnScreenCache = onScreen || a->isHUD;
            if (normal) {
                if (!a->body) return;
                if (a->killLeaveScreen && !onScreen) {
                    recycleActor(a);
                } else if (a->body->IsEnabled() || a->alwaysSimulate || a->isHUD) {
                    a->innerUpdate(elapsed, false);
                }
            } else if (a->killLeaveScreen) {
                if (onScreen) {
                    a->innerUpdate(elapsed, false);
                } else {
                    recycleActor(a);
                }
            } else if (onScreen || a->alwaysSimulate || a->isHUD) {
                a->innerUpdate(elapsed, false);
            }
            // Actors already dead were skipped at the top, so this catches those that died during
            // this pass. Their collisions are switched off only after the pass is over.
            if (a->dead && disableCollisionList) disableCollisionList->push(a);
        });
    }

    keyPollOccurred = false;
    if (const auto list = disableCollisionList) {
        for (const ActorPtr& a : list->items) {
            if (a) a->handlesCollisions = false;
        }
    }

    if (const auto tiles = animatedTiles) {
        // The count is fixed first, so tiles added during the walk wait for the next step; the
        // second test in the loop covers a list that shrinks.
        const std::size_t n = tiles->items.size();
        for (std::size_t i = 0; i < n && i < tiles->items.size(); ++i) {
            const TilePtr tile = tiles->items[i];
            if (!tile) continue;
            tile->update(elapsed);
            // Sticky across steps: a change in the first of three steps must still reach draw(),
            // which resets the flag.
            tileUpdated = tileUpdated || tile->updateSource;
        }
    }

    if (leave && leave->isActive()) {
        const TransitionPtr t = leave;
        t->update(elapsed);
    } else if (enter && enter->isActive()) {
        const TransitionPtr t = enter;
        t->update(elapsed);
    }

    // Comes after the listeners and actors, so layers follow the camera where this step left it.
    if (const auto table = layers) {
        table->forEachValue([&](RegularLayerPtr& layer) {
            if (layer) layer->updatePosition(s.cameraX, s.cameraY, elapsed);
        });
    }

    if (!s.NO_PHYSICS && s.DEBUG_DRAW && debugLayer) {
        debugLayer->setX(-s.cameraX);
        debugLayer->setY(-s.cameraY);
    }

    if (isShaking) {
        // A timer of 30 falls to 20, 10 and 0: two steps shake and the third stops.
        shakeTimer -= s.STEP_SIZE;
        if (shakeTimer < 1) {
            stopShakingScreen();
        } else {
            const double i = shakeIntensity;
            const double r1 = platform::core::Random::next();
            const double r2 = platform::core::Random::next();
            // Maps a random number from 0 to 1 onto an offset either side of zero. With intensity
            // 0.05 and width 640, 0 gives -32, 0.25 gives -16 and 0.5 gives 0.
            const double x = -i * s.screenWidth + r1 * 2 * i * s.screenWidth;
            const double y = -i * s.screenHeight + r2 * 2 * i * s.screenHeight;
            master->setX(x * s.SCALE);
            master->setY(y * s.SCALE);
        }
    }
}

// ---- draw ----

void Engine::draw() {
    const auto& s = state();
    if (!g || !transitionLayer) return;
    // All overlays are cleared before any actor draws. Actors on the same layer share its overlay,
    // so clearing it per actor would wipe what the earlier ones drew.
    if (interactiveLayers) {
        for (const LayerPtr& layer : interactiveLayers->items) {
            if (layer && layer->overlay) layer->overlay->getGraphics()->clear();
        }
    }
    if (hudLayer && hudLayer->overlay) hudLayer->overlay->getGraphics()->clear();

    graphics::G& pen = *g;
    pen.graphics = transitionLayer->getGraphics().get();
    pen.graphics->clear();
    pen.resetGraphicsSettings();

    const Dyn gArg(g);
    const Dyn zero(0);
    if (const auto actors = allActors; actors && !actors->empty()) {
        actors->forEachValue([&](ActorPtr& actor) {
            if (!actor || actor->whenDrawingListeners.size() == 0) return;
            // The actor does not own its layer; if the layer is gone, its drawing listeners are
            // not called.
            const LayerPtr layer = actor->layer.lock();
            if (!layer || !layer->overlay) return;
            pen.graphics = layer->overlay->getGraphics().get();
            // Origin and settings are set afresh for each actor, so nothing one listener changes
            // on the pen carries over to the next actor.
            pen.translateToActor(actor);
            pen.resetGraphicsSettings();
            invokeListeners4(actor->whenDrawingListeners, gArg, zero, zero);
        });
    }

    if (interactiveLayers) {
        for (std::size_t i = 0; i < interactiveLayers->items.size(); ++i) {
            const LayerPtr layer = interactiveLayers->items[i];
            // Tiles are redrawn only when the layer's camera moved or a tile changed. tileUpdated
            // is shared by all the layers, so it is reset after the loop, whereas cameraMoved
            // belongs to one layer.
            if (!layer || !(layer->cameraMoved || tileUpdated)) continue;
            if (layer->tiles) {
                // With a scroll factor of 0.5 and cameraX 301, the tiles are drawn at 150.
                layer->tiles->draw(platform::core::truncTo<std::int32_t>(layer->scrollFactorX * s.cameraX),
                                   platform::core::truncTo<std::int32_t>(layer->scrollFactorY * s.cameraY));
            }
            layer->cameraMoved = false;
        }
    }
    tileUpdated = false;

    // The scene's own drawing listeners run after the actors' and draw in screen coordinates on
    // the transition layer, followed by any active transition.
    pen.graphics = transitionLayer->getGraphics().get();
    pen.translateToScreen();
    pen.resetGraphicsSettings();
    invokeListeners4(whenDrawingListeners, gArg, zero, zero);

    graphics::G::visitStringCache();

    if (leave && leave->isActive()) {
        const TransitionPtr t = leave;
        t->draw(nullptr);
    } else if (enter && enter->isActive()) {
        const TransitionPtr t = enter;
        t->draw(nullptr);
    }

    if (shaders && !shaders->empty() && shaders->items[0]) shaders->items[0]->capture();
}

// ---- pause and focus ----

void Engine::pause() {
    if (isTransitioning()) return;
    // Set before the actors and listeners are told, so isPaused() already answers true to them.
    // The frame loop does not test this flag: steps and drawing go on.
    state().paused = true;
    if (const auto actors = allActors) {
        actors->forEachValue([](ActorPtr& actor) {
            if (actor) actor->pause();
        });
    }
    invokeListeners2(whenPausedListeners, true);
}

// Unlike pause(), this is not refused during a transition. It calls the same listener list, with
// false instead of true.
void Engine::unpause() {
    state().paused = false;
    if (const auto actors = allActors) {
        actors->forEachValue([](ActorPtr& actor) {
            if (actor) actor->unpause();
        });
    }
    invokeListeners2(whenPausedListeners, false);
}

bool Engine::isPaused() const { return state().paused; }

void Engine::onFocus(platform::events::Event& /*event*/) {
    auto& s = state();
    // A repeated event is dropped here, so listeners hear only real changes.
    if (s.inFocus) return;
    s.inFocus = true;
    focusChanged(false);
}

void Engine::onFocusLost(platform::events::Event& /*event*/) {
    auto& s = state();
    if (!s.inFocus) return;
    s.inFocus = false;
    focusChanged(true);
}

// Between scenes the list is null and nobody is told.
void Engine::focusChanged(bool lost) { invokeListeners2(whenFocusChangedListeners, lost); }

// ---- tasks and sounds ----

void Engine::addTask(const TimedTaskPtr& task) {
    if (!tasks) {
        TRACE("addTask: no scene is running, so the task is dropped; add tasks from a scene's scripts");
        return;
    }
    tasks->push(task);
}

void Engine::removeTask(const TimedTaskPtr& task) {
    // Takes out one entry; a task added twice stays listed once.
    if (tasks) tasks->removeFirst(task);
}

void Engine::soundFinished(std::int32_t channelNum) {
    if (!channels || channelNum < 0 || static_cast<std::size_t>(channelNum) >= channels->size()) {
        TRACE("soundFinished: channel " + std::to_string(channelNum) + " is outside 0.." +
              std::to_string(channels ? static_cast<std::int64_t>(channels->size()) - 1 : -1));
        return;
    }
    const SoundChannelPtr channel = channels->items[static_cast<std::size_t>(channelNum)];
    if (!channel) return;
    if (soundListeners) {
        const Dyn list = soundListeners->get(channel->currentClip);
        // Cleared before the listeners run: one that starts a new sound on this channel would
        // otherwise have it wiped afterwards.
        channel->currentSound = nullptr;
        invokeListeners(list);
    } else {
        channel->currentSound = nullptr;
    }
    // The channel's listeners follow the clip's. A result that is not a list is ignored by
    // invokeWith.
    if (!channelListeners.isNull()) invokeListeners(channelListeners.getKey(channelNum));
}

}  // namespace com::quorbel
