// The on-screen thumb-stick: a ring and a knob drawn on the engine's root, driven by touch (or by
// the mouse where the platform has no touch). Scripts reach it only through the static operations
// below, keyed by an int id of their choosing; the game reload calls resetStatics.
#pragma once

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace platform::events {
class MouseEvent;
class TouchEvent;
}  // namespace platform::events

namespace com::quorbel::models {

class Joystick;
using JoystickPtr = std::shared_ptr<Joystick>;
using JoystickMap = std::unordered_map<std::int32_t, JoystickPtr>;

// Never itself on the display list: only its two bitmaps are.
class Joystick : public platform::display::Sprite {
public:
    struct State {
        std::shared_ptr<JoystickMap> joystickMap;  // absent until the first start after a reset
        std::int32_t fixedCenter = 0;
        std::int32_t showWherePressed = 1;
        std::int32_t viewOffsetX = 0;
        std::int32_t viewOffsetY = 0;
        bool initialized = false;
    };
    static State& state();
    // Back to start-up; the sticks still registered leave the stage's listeners first.
    static void resetStatics();

    // ---- Static operations (an id the registry lacks: no effect, queries 0 / false) ----
    static void addJoystick(std::int32_t id, double x, double y, std::int32_t type = 0, double regionX = 0,
                            double regionY = 0, double regionWidth = 0, double regionHeight = 0, bool hide = false);
    static void removeJoystick(std::int32_t id);
    static void setJoystickImage(std::int32_t id, bool outer, const std::string& name);
    static void setJoystickAlpha(std::int32_t id, bool outer = true, double alpha = 1.0, bool released = true);
    static void alwaysHideRJ(std::int32_t id);
    static void setDefaultDirection(std::int32_t id, double direction);
    static bool isJoystickPressed(std::int32_t id);
    static void setJoystickCenter(std::int32_t id, double x, double y);
    static double getJoystickCenter(std::int32_t id, bool xAxis = true);
    // The two flags have opposite senses: the setter's default writes the outer radius, the
    // getter's default reads the inner one.
    static void setJoystickRadius(std::int32_t id, bool outer, double radius);
    static double getJoystickRadius(std::int32_t id, bool inner = true);
    static double getJoystickDisDir(std::int32_t id, bool distance = true);
    static void setTouchRegionForRJ(std::int32_t id, double x = 0, double y = 0, double width = 0, double height = 0);
    static double getTouchRegionPropertyForRJ(std::int32_t id, std::int32_t property);

    // The stick of that id, or null.
    static JoystickPtr find(std::int32_t id);
    // "assets/data/" + name + the suffix of the asset scale.
    static std::string imagePath(const std::string& name, double scale);

    // ---- One stick ----
    ~Joystick() override;

    // Prepares the class on first use and attaches this stick's listeners to the stage.
    void start();
    // Detaches this stick's listeners and discards the whole registry.
    void stop();
    // Stage coordinates; the mouse is touch 0.
    void onBegin(double x, double y, std::int32_t touchID);
    void onMove(double x, double y, std::int32_t touchID);
    void onEnd(double x, double y, std::int32_t touchID);
    void onTouchBegin(const platform::events::TouchEvent& e);
    void onTouchMove(const platform::events::TouchEvent& e);
    void onTouchEnd(const platform::events::TouchEvent& e);
    void onMouseDown(const platform::events::MouseEvent& e);
    void onMouseMove(const platform::events::MouseEvent& e);
    void onMouseUp(const platform::events::MouseEvent& e);

    // Whether this stick's listeners are on a stage now.
    bool isAttached() const { return attachedStage != nullptr; }

    platform::geom::Point center;
    double outerRadius = 0;
    double innerRadius = 0;
    std::optional<platform::geom::Rectangle> joystickBounds;  // type 1 only
    std::int32_t joystickTouchID = -1;
    std::int32_t id = 0;
    double joystickDistance = 0;
    double joystickDirection = 0;
    double joystickDefaultDirection = 0;
    std::int32_t joystickType = 0;
    bool hideWhenReleased = false;
    platform::display::BitmapPtr outerImage;
    platform::display::BitmapPtr innerImage;
    double outerAlphaWhenReleased = 1.0;
    double outerAlphaWhenPressed = 1.0;
    double innerAlphaWhenReleased = 1.0;
    double innerAlphaWhenPressed = 1.0;
    bool isPressed = false;

private:
    void loadImage(bool outer, const std::string& name);
    void detach();
    void centreImage(const platform::display::BitmapPtr& image, double cx, double cy) const;
    void setImagesVisible(bool visible) const;
    // tx, ty: the scaled touch point; d, angle: from the touch to the centre.
    void placeKnob(double tx, double ty, double d, double angle);
    void takeDistanceAndDirection(double used, double d, double angle);
    void follow(double x, double y);

    platform::events::EventDispatcher* attachedStage = nullptr;  // non-owning: Engine's stage
    bool attachedTouch = false;
    platform::events::Listener beginListener;
    platform::events::Listener moveListener;
    platform::events::Listener endListener;
};

}  // namespace com::quorbel::models
