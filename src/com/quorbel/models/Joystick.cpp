/*
 * Shows on-screen sticks, a ring with a knob in it, and turns touches, or the mouse where touch is
 * not supported, into a distance from 0 to 1 and a direction in degrees. Static operations find a
 * stick by id in a registry kept in the shared state; for an unknown id the getters answer 0 or
 * false and the setters do nothing. start hooks a stick to the stage, whose events run through
 * onBegin, onMove and onEnd, with placeKnob working out the result. Centres are stored in scaled
 * pixels without the view offset, touch regions with it. The registration at the end offers the
 * operations by name.
 */
#include "com/quorbel/models/Joystick.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/utils/Assets.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"
#include "platform/input/InputTranslator.h"

#include <cmath>

namespace com::quorbel::models {

using platform::display::Bitmap;
using platform::display::BitmapPtr;
using platform::events::MouseEvent;
using platform::events::TouchEvent;

namespace {

// Kept as the direction formula has always had it: the two ends of the range overshoot slightly.
constexpr double HALF_TURN = 3.1415926535;

// Lengths from callers are multiplied by this on the way in and divided by it on the way out, so
// at a scale of 2 a centre given as 100 is stored as 200 and read back as 100.
double assetScale() { return Engine::state().SCALE; }

// A root without a usable scale (no engine yet) maps stage pixels one to one.
double usableScale(double s) { return std::isfinite(s) && s != 0 ? s : 1.0; }

// Null without an engine; loadImage then leaves the new image without a parent, which takeOff
// copes with.
platform::display::DisplayObjectContainer* engineRoot() {
    Engine* e = Engine::get();
    return e ? e->root : nullptr;
}

// Goes through the image's own parent rather than the engine's root, so it also works when the
// root has changed or is gone.
void takeOff(const BitmapPtr& image) {
    if (image && image->getParent()) image->getParent()->removeChild(image);
}

// Traces and answers false for NaN or an infinity. What happens next is the caller's choice:
// addJoystick puts 0 in its place, the setters return with nothing changed.
bool finite(const char* op, std::int32_t id, const char* what, double v) {
    if (std::isfinite(v)) return true;
    TRACE_CLASS("Joystick", std::string(op) + ": joystick " + std::to_string(id) + ": " + what + " " +
                                platform::core::Dynamic(v).toString() + " is not a finite number; ignored");
    return false;
}

}  // namespace

Joystick::State& Joystick::state() {
    static State s;
    return s;
}

// Detaching leaves the registry alone, so it can be done while walking it; the map goes afterwards
// with the rest of the state. A stick that someone else still holds survives this, but without its
// listeners.
void Joystick::resetStatics() {
    auto& s = state();
    // Sticks left behind must not keep answering the stage's events.
    if (s.joystickMap) {
        for (auto& [key, stick] : *s.joystickMap) {
            if (stick) stick->detach();
        }
    }
    s = State{};
}

// Can run while the listeners are still on the stage, because they hold the stick weakly.
Joystick::~Joystick() { detach(); }

// The result shares ownership, so a caller can go on using the stick after it has left the
// registry, as removeJoystick does. Null when there is no registry or no such id.
JoystickPtr Joystick::find(std::int32_t id) {
    const auto& map = state().joystickMap;
    if (!map) return nullptr;
    auto it = map->find(id);
    return it == map->end() ? nullptr : it->second;
}

std::string Joystick::imagePath(const std::string& name, double scale) {
    const char* suffix = "@4x.png";  // 3 has no images of its own
    if (scale == 1) {
        suffix = ".png";
    } else if (scale == 1.5) {
        suffix = "@1.5x.png";
    } else if (scale == 2) {
        suffix = "@2x.png";
    }
    return "assets/data/" + name + suffix;
}

// ---- Static operations ----

void Joystick::addJoystick(std::int32_t id, double x, double y, std::int32_t type, double regionX, double regionY,
                           double regionWidth, double regionHeight, bool hide) {
    // A stick is still made from a bad centre, with 0 for that coordinate, whereas
    // setJoystickCenter refuses the whole call.
    if (!finite("addJoystick", id, "centre x", x)) x = 0;
    if (!finite("addJoystick", id, "centre y", y)) y = 0;
    // Replacing the map entry alone would leave the old stick's images on the display, so the old
    // stick is taken down first.
    if (state().joystickMap && state().joystickMap->count(id)) removeJoystick(id);
    auto stick = std::make_shared<Joystick>();
    // Has to come before the registry is written to below, since start creates it if need be. It
    // also fills in the view offsets that the touch region uses.
    stick->start();
    stick->joystickType = type;
    stick->id = id;
    // -1 marks a stick that no touch holds; the mouse counts as touch 0.
    stick->joystickTouchID = -1;
    stick->joystickDistance = 0;
    stick->joystickDirection = 0;
    stick->joystickDefaultDirection = 0;
    const double scale = assetScale();
    stick->center = {x * scale, y * scale};
    (*state().joystickMap)[id] = stick;
    // Both calls find the stick by id, so it must be registered by now, and its centre must be set
    // for the images to be placed. The ring goes first because the knob's radius is worked out
    // from the ring's.
    setJoystickImage(id, true, "outer-joystick");
    setJoystickImage(id, false, "inner-joystick");
    stick->outerAlphaWhenReleased = stick->outerAlphaWhenPressed = 1.0;
    stick->innerAlphaWhenReleased = stick->innerAlphaWhenPressed = 1.0;
    // The region is stored with the view offset added, so onBegin can compare it with a touch
    // directly. A regionX of 10 at scale 2 with an offset of 5 is stored as 25. The offset is the
    // one in force now; changing it later does not move a stored region.
    if (type == state().showWherePressed) {
        stick->joystickBounds = platform::geom::Rectangle(regionX * scale + state().viewOffsetX,
                                                          regionY * scale + state().viewOffsetY, regionWidth * scale,
                                                          regionHeight * scale);
    }
    if (hide) {
        stick->hideWhenReleased = true;
        stick->setImagesVisible(false);
    }
}

void Joystick::removeJoystick(std::int32_t id) {
    auto stick = find(id);
    if (!stick) return;
    // The local pointer keeps the stick alive past this, for its images and listeners to be taken
    // off.
    state().joystickMap->erase(id);
    takeOff(stick->outerImage);
    takeOff(stick->innerImage);
    stick->detach();
}

void Joystick::setJoystickImage(std::int32_t id, bool outer, const std::string& name) {
    if (auto stick = find(id)) stick->loadImage(outer, name);
}

// An alpha for the released state shows at once, even if the stick is being held; one for the
// pressed state is stored and shows from the next press.
void Joystick::setJoystickAlpha(std::int32_t id, bool outer, double alpha, bool released) {
    auto stick = find(id);
    if (!stick) return;
    if (released) {
        (outer ? stick->outerAlphaWhenReleased : stick->innerAlphaWhenReleased) = alpha;
        const auto& image = outer ? stick->outerImage : stick->innerImage;
        if (image) image->setAlpha(alpha);
    } else {
        (outer ? stick->outerAlphaWhenPressed : stick->innerAlphaWhenPressed) = alpha;
    }
}

// Hides the images right away. For a showWherePressed stick onBegin shows them again, and onEnd
// hides them once more.
void Joystick::alwaysHideRJ(std::int32_t id) {
    auto stick = find(id);
    if (!stick) return;
    stick->hideWhenReleased = true;
    stick->setImagesVisible(false);
}

// The direction read by getJoystickDisDir changes at once too, not just at the next release; a
// move of a held stick overwrites it again.
void Joystick::setDefaultDirection(std::int32_t id, double direction) {
    auto stick = find(id);
    if (!stick) return;
    stick->joystickDefaultDirection = direction;
    stick->joystickDirection = direction;
}

bool Joystick::isJoystickPressed(std::int32_t id) {
    auto stick = find(id);
    return stick && stick->isPressed;
}

void Joystick::setJoystickCenter(std::int32_t id, double x, double y) {
    auto stick = find(id);
    if (!stick) return;
    // Both coordinates are checked before either is stored, so a bad one leaves the centre and the
    // images as they were. The first bad one ends the check, so a single trace appears.
    if (!finite("setJoystickCenter", id, "x", x) || !finite("setJoystickCenter", id, "y", y)) return;
    const double scale = assetScale();
    stick->center = {x * scale, y * scale};
    // The images are placed by their corners and do not follow `center` by themselves. The knob
    // returns to the middle, while the distance and direction keep their values until the next
    // move or release.
    stick->centreImage(stick->outerImage, stick->center.x, stick->center.y);
    stick->centreImage(stick->innerImage, stick->center.x, stick->center.y);
}

// Undoes the scaling of setJoystickCenter. For a showWherePressed stick the centre is where the
// last press landed.
double Joystick::getJoystickCenter(std::int32_t id, bool xAxis) {
    auto stick = find(id);
    if (!stick) return 0;
    return (xAxis ? stick->center.x : stick->center.y) / assetScale();
}

// Changes the reach used by onBegin and placeKnob, not the size of the image. Loading an image for
// the same part later replaces the value with one taken from that image.
void Joystick::setJoystickRadius(std::int32_t id, bool outer, double radius) {
    auto stick = find(id);
    if (!stick) return;
    if (!finite("setJoystickRadius", id, "radius", radius)) return;
    (outer ? stick->outerRadius : stick->innerRadius) = radius * assetScale();
}

// The flag runs the other way from setJoystickRadius: true reads the inner radius here but sets
// the outer one there.
double Joystick::getJoystickRadius(std::int32_t id, bool inner) {
    auto stick = find(id);
    if (!stick) return 0;
    return (inner ? stick->innerRadius : stick->outerRadius) / assetScale();
}

// The distance is the share of the knob's travel in use, 0 to 1, so it needs no scaling; the
// direction is in degrees.
double Joystick::getJoystickDisDir(std::int32_t id, bool distance) {
    auto stick = find(id);
    if (!stick) return 0;
    return distance ? stick->joystickDistance : stick->joystickDirection;
}

// Ignored for a stick of another type, whose presses are tested against the outer radius instead.
void Joystick::setTouchRegionForRJ(std::int32_t id, double x, double y, double width, double height) {
    auto stick = find(id);
    if (!stick || stick->joystickType != state().showWherePressed) return;
    const double scale = assetScale();
    stick->joystickBounds = platform::geom::Rectangle(x * scale + state().viewOffsetX, y * scale + state().viewOffsetY,
                                                      width * scale, height * scale);
}

// 1 is x, 2 is y, 3 the width and any other number the height. The offset comes off before the
// division, the reverse of how the region was stored: 25 with an offset of 5 at scale 2 gives 10.
double Joystick::getTouchRegionPropertyForRJ(std::int32_t id, std::int32_t property) {
    auto stick = find(id);
    if (!stick || stick->joystickType != state().showWherePressed || !stick->joystickBounds) return 0;
    const auto& b = *stick->joystickBounds;
    const double scale = assetScale();
    switch (property) {
        case 1: return (b.x - state().viewOffsetX) / scale;
        case 2: return (b.y - state().viewOffsetY) / scale;
        case 3: return b.width / scale;
        default: return b.height / scale;
    }
}

// ---- One stick ----

void Joystick::loadImage(bool outer, const std::string& name) {
    // The file is picked for the scale at the time of loading; a later change of scale does not
    // reload it.
    const std::string path = imagePath(name, assetScale());
    auto data = utils::Assets::getBitmapData(path, true);
    BitmapPtr& slot = outer ? outerImage : innerImage;
    if (!data) {
        if (slot) {
            TRACE_CLASS("Joystick", "setJoystickImage: joystick " + std::to_string(id) + ": no image \"" + path +
                                        "\"; the " + (outer ? "ring" : "knob") + " stays as it was");
            return;
        }
        // A new stick still gets an (empty) image, so that every operation finds one; its width
        // of 0 gives the radii.
        TRACE_CLASS("Joystick", "setJoystickImage: joystick " + std::to_string(id) + ": no image \"" + path +
                                    "\"; the " + (outer ? "ring" : "knob") + " is empty");
    }
    // The old image goes only now, after the early return above, so a failed load cannot take a
    // working image away.
    takeOff(slot);
    auto image = std::make_shared<Bitmap>(data);
    slot = image;
    // Placed on the stick's centre, so a knob replaced while held sits in the middle until the
    // next move.
    centreImage(image, center.x, center.y);
    if (auto* root = engineRoot()) root->addChild(image);
    // With a ring 100 wide and a knob 40 wide, outerRadius is 50 and innerRadius is 50 - 20 = 30,
    // which gives placeKnob a travel of 50 - 30 = 20. A new ring leaves innerRadius alone, so the
    // travel changes with it.
    const double half = image->getWidth() / 2;
    if (outer) {
        outerRadius = half;
    } else {
        innerRadius = outerRadius - half;
    }
}

// Turns a centre into the corner position an image is set by: a centre x of 200 and a width of 100
// put it at 150. Width and height are halved separately, so an image need not be square.
void Joystick::centreImage(const BitmapPtr& image, double cx, double cy) const {
    if (!image) return;
    image->setX(cx - image->getWidth() / 2);
    image->setY(cy - image->getHeight() / 2);
}

void Joystick::setImagesVisible(bool visible) const {
    if (outerImage) outerImage->setVisible(visible);
    if (innerImage) innerImage->setVisible(visible);
}

// Can be called again on a running stick. The stick must be owned by a shared_ptr, since
// shared_from_this is used below.
void Joystick::start() {
    auto& s = state();
    // The engine's offsets are copied once for all sticks, not at every start, so values set later
    // through the static properties are kept.
    if (!s.initialized) {
        s.initialized = true;
        s.viewOffsetX = Engine::state().screenOffsetX;
        s.viewOffsetY = Engine::state().screenOffsetY;
    }
    // Also after stop, so that a stick made then has a registry to live in.
    if (!s.joystickMap) s.joystickMap = std::make_shared<JoystickMap>();

    // Without this a second start would leave two sets of listeners on the stage, and the first
    // could no longer be removed.
    detach();
    auto* stage = Engine::state().stage;
    // Without a stage the stick stays usable through the static operations but gets no events
    // until start is called again.
    if (!stage) return;
    // The listeners must not own the stick: it holds them as members, so an owning pointer would
    // form a cycle and the destructor would never run.
    std::weak_ptr<Joystick> self = std::static_pointer_cast<Joystick>(shared_from_this());
    // Remembered for detach, which has to remove the same kind of events that were added here.
    attachedTouch = platform::input::InputTranslator::supportsTouch();
    if (attachedTouch) {
        beginListener = platform::events::makeListener([self](platform::events::Event& e) {
            if (auto j = self.lock()) j->onTouchBegin(static_cast<TouchEvent&>(e));
        });
        moveListener = platform::events::makeListener([self](platform::events::Event& e) {
            if (auto j = self.lock()) j->onTouchMove(static_cast<TouchEvent&>(e));
        });
        endListener = platform::events::makeListener([self](platform::events::Event& e) {
            if (auto j = self.lock()) j->onTouchEnd(static_cast<TouchEvent&>(e));
        });
        stage->addEventListener(TouchEvent::TOUCH_BEGIN, beginListener);
        stage->addEventListener(TouchEvent::TOUCH_MOVE, moveListener);
        stage->addEventListener(TouchEvent::TOUCH_END, endListener);
    } else {
        beginListener = platform::events::makeListener([self](platform::events::Event& e) {
            if (auto j = self.lock()) j->onMouseDown(static_cast<MouseEvent&>(e));
        });
        moveListener = platform::events::makeListener([self](platform::events::Event& e) {
            if (auto j = self.lock()) j->onMouseMove(static_cast<MouseEvent&>(e));
        });
        endListener = platform::events::makeListener([self](platform::events::Event& e) {
            if (auto j = self.lock()) j->onMouseUp(static_cast<MouseEvent&>(e));
        });
        stage->addEventListener(MouseEvent::MOUSE_DOWN, beginListener);
        stage->addEventListener(MouseEvent::MOUSE_MOVE, moveListener);
        stage->addEventListener(MouseEvent::MOUSE_UP, endListener);
    }
    // Set once the listeners are in place; detach takes a null here to mean that there is nothing
    // to remove.
    attachedStage = stage;
}

// Harmless to repeat: the first call clears the stage pointer, and later ones find nothing to
// remove. start, stop, removal, reset and the destructor all rely on that.
void Joystick::detach() {
    // Only the engine's present stage is known to be alive; a replaced one took its lists along.
    if (attachedStage && attachedStage == Engine::state().stage) {
        if (attachedTouch) {
            attachedStage->removeEventListener(TouchEvent::TOUCH_BEGIN, beginListener);
            attachedStage->removeEventListener(TouchEvent::TOUCH_MOVE, moveListener);
            attachedStage->removeEventListener(TouchEvent::TOUCH_END, endListener);
        } else {
            attachedStage->removeEventListener(MouseEvent::MOUSE_DOWN, beginListener);
            attachedStage->removeEventListener(MouseEvent::MOUSE_MOVE, moveListener);
            attachedStage->removeEventListener(MouseEvent::MOUSE_UP, endListener);
        }
    }
    // Cleared even when the stage was replaced and nothing could be removed from it, so that the
    // old pointer is not used later.
    attachedStage = nullptr;
    beginListener.reset();
    moveListener.reset();
    endListener.reset();
}

// Drops the registry of all sticks, not just this one's entry. The registry may hold the last
// reference to this stick, so the listeners come off first and nothing touches the stick after the
// reset. The next start makes a new registry.
void Joystick::stop() {
    detach();
    state().joystickMap.reset();
}

// Touch and mouse handlers do no more than pass stage coordinates and an id on; the rules are the
// same for both from onBegin onwards.
void Joystick::onTouchBegin(const TouchEvent& e) {
    onBegin(e.stageX, e.stageY, platform::core::truncTo<std::int32_t>(static_cast<double>(e.touchPointID)));
}
void Joystick::onTouchMove(const TouchEvent& e) {
    onMove(e.stageX, e.stageY, platform::core::truncTo<std::int32_t>(static_cast<double>(e.touchPointID)));
}
void Joystick::onTouchEnd(const TouchEvent& e) {
    onEnd(e.stageX, e.stageY, platform::core::truncTo<std::int32_t>(static_cast<double>(e.touchPointID)));
}
// A fixed id of 0 serves for the mouse, as it differs from the -1 of a free stick.
void Joystick::onMouseDown(const MouseEvent& e) { onBegin(e.stageX, e.stageY, 0); }
void Joystick::onMouseMove(const MouseEvent& e) { onMove(e.stageX, e.stageY, 0); }
void Joystick::onMouseUp(const MouseEvent& e) { onEnd(e.stageX, e.stageY, 0); }

void Joystick::onBegin(double x, double y, std::int32_t touchID) {
    // The first touch keeps the stick until it ends; a second finger changes nothing.
    if (joystickTouchID != -1) return;
    const auto& s = state();
    // Stage pixels are brought to the units of the centre and offsets: 300 at a screen scale of
    // 1.5 becomes 200.
    const double tx = x / usableScale(Engine::state().screenScaleX);
    const double ty = y / usableScale(Engine::state().screenScaleY);
    if (joystickType == s.fixedCenter) {
        // Points from the touch to the centre, the reverse of the push; placeKnob expects it this
        // way round and makes up for it.
        const double dx = center.x + s.viewOffsetX - tx;
        const double dy = center.y + s.viewOffsetY - ty;
        const double d = std::sqrt(dx * dx + dy * dy);
        const double angle = std::atan2(dy, dx);
        // Written as a negation so that a distance that is NaN is turned away as well. A touch
        // exactly on the radius counts as a hit.
        if (!(d <= outerRadius)) return;
        placeKnob(tx, ty, d, angle);
        joystickTouchID = touchID;
    } else if (joystickType == s.showWherePressed) {
        if (!joystickBounds) return;
        const auto& b = *joystickBounds;
        // Touches on the edges of the region count as inside.
        if (tx < b.x || tx > b.x + b.width || ty < b.y || ty > b.y + b.height) return;
        // The whole stick moves under the finger. Centres are stored without the view offset, so
        // it comes off here. Distance and direction stay at their released values until the first
        // move.
        center = {tx - s.viewOffsetX, ty - s.viewOffsetY};
        centreImage(outerImage, center.x, center.y);
        centreImage(innerImage, center.x, center.y);
        if (hideWhenReleased) setImagesVisible(true);
        joystickTouchID = touchID;
    } else {
        // A type matching neither setting never becomes pressed.
        return;
    }
    // Reached only by a press that was accepted, after the touch id has been taken.
    if (outerImage) outerImage->setAlpha(outerAlphaWhenPressed);
    if (innerImage) innerImage->setAlpha(innerAlphaWhenPressed);
    isPressed = true;
}

void Joystick::onMove(double x, double y, std::int32_t touchID) {
    // The test for -1 matters for calls by name, where a caller may pass -1 itself and would
    // otherwise match a stick that is not held.
    if (touchID != joystickTouchID || joystickTouchID == -1) return;
    follow(x, y);
}

// Measures from the current centre and without a limit on the distance, so a finger that slides
// off the ring still steers.
void Joystick::follow(double x, double y) {
    const auto& s = state();
    const double tx = x / usableScale(Engine::state().screenScaleX);
    const double ty = y / usableScale(Engine::state().screenScaleY);
    const double dx = center.x + s.viewOffsetX - tx;
    const double dy = center.y + s.viewOffsetY - ty;
    placeKnob(tx, ty, std::sqrt(dx * dx + dy * dy), std::atan2(dy, dx));
}

// Takes the touch in view units and the length and angle of the vector from it to the centre. With
// a centre of (100, 100), no offset, a travel of 20 and a touch at (140, 100), d is 40 and the
// angle half a turn: the knob goes to x = 100 + 20 = 120, the distance is 1 and the direction
// about 360.
void Joystick::placeKnob(double tx, double ty, double d, double angle) {
    const auto& s = state();
    const double travel = outerRadius - innerRadius;
    double kx = center.x;
    double ky = center.y;
    double used = 0;
    // The negation also sends a NaN travel this way, and it keeps the division below from meeting
    // a zero.
    if (!(travel > 0)) {
        // No travel: the knob cannot move, and the stick is either untouched or fully pushed.
        used = d == 0 ? 0 : 1;
    } else if (d > travel) {
        // Subtracting takes the knob from the centre towards the touch, as the angle points the
        // other way; it stops at the end of its travel.
        kx = center.x - travel * std::cos(angle);
        ky = center.y - travel * std::sin(angle);
        used = 1;
    } else {
        // Within the travel the knob sits right under the finger. A d of 5 with a travel of 20
        // gives a distance of 0.25.
        kx = tx - s.viewOffsetX;
        ky = ty - s.viewOffsetY;
        used = d / travel;
    }
    centreImage(innerImage, kx, ky);
    joystickDistance = used;
    // atan2 gives -180 to 180 degrees, and the half turn added shifts this to 0 to 360 while
    // reversing the vector to point at the touch. A touch at a smaller x than the centre, level
    // with it, gives 180, and one straight towards larger y gives 90.
    joystickDirection = angle * 180 / HALF_TURN + 180;
}

void Joystick::onEnd(double, double, std::int32_t touchID) {
    // The end of some other touch must not release a stick that is held by this one.
    if (touchID != joystickTouchID || joystickTouchID == -1) return;
    joystickTouchID = -1;
    isPressed = false;
    if (outerImage) outerImage->setAlpha(outerAlphaWhenReleased);
    if (innerImage) innerImage->setAlpha(innerAlphaWhenReleased);
    // Reads the centre back from the ring's corner: a ring at x 150 with a radius of 50 gives 200.
    // This has to come before the knob is put back, which uses the result.
    if (outerImage) center = {outerImage->getX() + outerRadius, outerImage->getY() + outerRadius};
    centreImage(innerImage, center.x, center.y);
    if (hideWhenReleased) setImagesVisible(false);
    joystickDistance = 0;
    // A released stick reports its default direction rather than the last one pushed.
    joystickDirection = joystickDefaultDirection;
}

}  // namespace com::quorbel::models

ORVINT_STATIC_STATE(com::quorbel::models::Joystick, "Joystick");

namespace {

using com::quorbel::models::Joystick;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// Arguments of a call by name: left out or null, an optional one takes its default and a
// required number counts as 0.
struct Args {
    // A reference to the call's own argument list, so an Args must not outlive the call.
    DynamicArray& a;
    const Dynamic& at(std::size_t i) const {
        // Static, so that the reference returned for a missing argument stays valid after the
        // call.
        static const Dynamic none;
        return i < a.size() ? a[i] : none;
    }
    std::int32_t integer(std::size_t i, std::int32_t def = 0) const {
        const Dynamic& v = at(i);
        return v.isNull() ? def : platform::core::fromDynamic<std::int32_t>(v);
    }
    double number(std::size_t i, double def = 0) const {
        const Dynamic& v = at(i);
        return v.isNull() ? def : v.numberOrZero();
    }
    bool flag(std::size_t i, bool def) const {
        const Dynamic& v = at(i);
        return v.isNull() ? def : v.asBoolean();
    }
};

}  // namespace

// Makes the class reachable by name. Methods without a result return an empty Dynamic, and missing
// or null arguments take the defaults given in each wrapper.
ORVINT_REGISTER_CLASS(Joystick, "com.quorbel.models.Joystick", platform::core::Object) {
    using J = Joystick;
    // These are the raw members: the radii read here are in scaled pixels, while getJoystickRadius
    // divides the scale out.
    c.field("outerRadius", &J::outerRadius)
        .field("innerRadius", &J::innerRadius)
        .field("joystickTouchID", &J::joystickTouchID)
        .field("id", &J::id)
        .field("joystickDistance", &J::joystickDistance)
        .field("joystickDirection", &J::joystickDirection)
        .field("joystickDefaultDirection", &J::joystickDefaultDirection)
        .field("joystickType", &J::joystickType)
        .field("hideWhenReleased", &J::hideWhenReleased)
        .field("outerAlphaWhenReleased", &J::outerAlphaWhenReleased)
        .field("outerAlphaWhenPressed", &J::outerAlphaWhenPressed)
        .field("innerAlphaWhenReleased", &J::innerAlphaWhenReleased)
        .field("innerAlphaWhenPressed", &J::innerAlphaWhenPressed)
        .field("isPressed", &J::isPressed);
    // Offered without setters, because a new centre must move the images as well, which
    // setJoystickCenter does. The values are scaled pixels.
    c.property("centerX", [](J& j) { return j.center.x; }, nullptr)
        .property("centerY", [](J& j) { return j.center.y; }, nullptr);

    // The three handlers take view positions as stage pixels, just like events, and a touch id
    // left out counts as 0, the id the mouse uses.
    c.rawMethod("start", [](J& j, DynamicArray&) { j.start(); return Dynamic(); })
        .rawMethod("stop", [](J& j, DynamicArray&) { j.stop(); return Dynamic(); })
        .rawMethod("onBegin", [](J& j, DynamicArray& a) {
            Args g{a};
            j.onBegin(g.number(0), g.number(1), g.integer(2));
            return Dynamic();
        })
        .rawMethod("onMove", [](J& j, DynamicArray& a) {
            Args g{a};
            j.onMove(g.number(0), g.number(1), g.integer(2));
            return Dynamic();
        })
        .rawMethod("onEnd", [](J& j, DynamicArray& a) {
            Args g{a};
            j.onEnd(g.number(0), g.number(1), g.integer(2));
            return Dynamic();
        });

    // New offsets apply to the touches that follow, but regions already stored keep the old ones
    // inside them.
    c.staticProperty("fixedCenter", [] { return J::state().fixedCenter; }, +[](std::int32_t v) { J::state().fixedCenter = v; })
        .staticProperty("showWherePressed", [] { return J::state().showWherePressed; },
                        +[](std::int32_t v) { J::state().showWherePressed = v; })
        .staticProperty("viewOffsetX", [] { return J::state().viewOffsetX; }, +[](std::int32_t v) { J::state().viewOffsetX = v; })
        .staticProperty("viewOffsetY", [] { return J::state().viewOffsetY; }, +[](std::int32_t v) { J::state().viewOffsetY = v; })
        .staticProperty("initialized", [] { return J::state().initialized; }, nullptr);

    c.rawStaticMethod("addJoystick", [](DynamicArray& a) {
        Args g{a};
        J::addJoystick(g.integer(0), g.number(1), g.number(2), g.integer(3, 0), g.number(4), g.number(5), g.number(6),
                       g.number(7), g.flag(8, false));
        return Dynamic();
    });
    c.rawStaticMethod("removeJoystick", [](DynamicArray& a) {
        J::removeJoystick(Args{a}.integer(0));
        return Dynamic();
    });
    c.rawStaticMethod("setJoystickImage", [](DynamicArray& a) {
        Args g{a};
        const Dynamic& name = g.at(2);
        // Checked before toString, which would turn a null or a number into text and send
        // loadImage after a file of that name.
        if (!name.isString()) {
            TRACE_CLASS("Joystick", "setJoystickImage: joystick " + std::to_string(g.integer(0)) +
                                        ": the image name is " + name.toString() + ", not a text; nothing loaded");
            return Dynamic();
        }
        // Left out, the flag picks the knob here, whereas setJoystickAlpha and setJoystickRadius
        // default to the ring.
        J::setJoystickImage(g.integer(0), g.flag(1, false), name.toString());
        return Dynamic();
    });
    c.rawStaticMethod("setJoystickAlpha", [](DynamicArray& a) {
        Args g{a};
        J::setJoystickAlpha(g.integer(0), g.flag(1, true), g.number(2, 1.0), g.flag(3, true));
        return Dynamic();
    });
    c.rawStaticMethod("alwaysHideRJ", [](DynamicArray& a) {
        J::alwaysHideRJ(Args{a}.integer(0));
        return Dynamic();
    });
    c.rawStaticMethod("setDefaultDirection", [](DynamicArray& a) {
        Args g{a};
        J::setDefaultDirection(g.integer(0), g.number(1));
        return Dynamic();
    });
    c.rawStaticMethod("isJoystickPressed", [](DynamicArray& a) { return Dynamic(J::isJoystickPressed(Args{a}.integer(0))); });
    c.rawStaticMethod("setJoystickCenter", [](DynamicArray& a) {
        Args g{a};
        J::setJoystickCenter(g.integer(0), g.number(1), g.number(2));
        return Dynamic();
    });
    c.rawStaticMethod("getJoystickCenter", [](DynamicArray& a) {
        Args g{a};
        return Dynamic(J::getJoystickCenter(g.integer(0), g.flag(1, true)));
    });
    c.rawStaticMethod("setJoystickRadius", [](DynamicArray& a) {
        Args g{a};
        J::setJoystickRadius(g.integer(0), g.flag(1, true), g.number(2));
        return Dynamic();
    });
    // With the flag left out this reads the inner radius, though setJoystickRadius without its
    // flag sets the outer one.
    c.rawStaticMethod("getJoystickRadius", [](DynamicArray& a) {
        Args g{a};
        return Dynamic(J::getJoystickRadius(g.integer(0), g.flag(1, true)));
    });
    c.rawStaticMethod("getJoystickDisDir", [](DynamicArray& a) {
        Args g{a};
        return Dynamic(J::getJoystickDisDir(g.integer(0), g.flag(1, true)));
    });
    c.rawStaticMethod("setTouchRegionForRJ", [](DynamicArray& a) {
        Args g{a};
        J::setTouchRegionForRJ(g.integer(0), g.number(1), g.number(2), g.number(3), g.number(4));
        return Dynamic();
    });
    // A property left out counts as 0 and so gives the height.
    c.rawStaticMethod("getTouchRegionPropertyForRJ", [](DynamicArray& a) {
        Args g{a};
        return Dynamic(J::getTouchRegionPropertyForRJ(g.integer(0), g.integer(1)));
    });
    c.rawStaticMethod("resetStatics", [](DynamicArray&) {
        J::resetStatics();
        return Dynamic();
    });
}
