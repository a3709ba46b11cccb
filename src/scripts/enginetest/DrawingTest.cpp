/*
 * Exercises drawing, fonts, images and input in one scene. init() finds its two actors, attaches a
 * badge and a label, and registers listeners that hold the script weakly. From then on the update
 * listener moves the cursor and camera, the drawing listeners repaint everything from the current
 * state, and the input listeners record what was last pressed. Counters such as the wheel total
 * are shared between these paths: input changes them, and the label and the screen rows show them.
 * The actors are optional, and each use of them is guarded.
 */
#include "scripts/enginetest/DrawingTest.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/Key.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/fonts/Label.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/scene/Layer.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "scripts/enginetest/ProbeText.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::Input;
using com::quorbel::Key;
using com::quorbel::behavior::Script;
using com::quorbel::graphics::BitmapWrapper;
using com::quorbel::graphics::G;
using com::quorbel::graphics::fonts::Label;
using com::quorbel::models::Font;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::display::BitmapData;

namespace {

// The driver's callables hold it weakly: the engine's lists must not keep a scene's script alive.
template <class F>
Dynamic bound(const std::shared_ptr<DrawingTest>& self, F fn) {
    std::weak_ptr<DrawingTest> weak = self;
    return Dynamic::function([weak, fn](DynamicArray& args) {
        if (auto me = weak.lock()) fn(*me, args);
        return Dynamic();
    });
}

}  // namespace

DrawingTest::DrawingTest(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {
    nameMap["Plain"] = "_Plain";
    nameMap["Large"] = "_Large";
}

std::shared_ptr<BitmapData> DrawingTest::makeImage() {
    // 24 x 24: an orange border with a gap at the top right, a clear middle, a blue dot in it.
    auto img = std::make_shared<BitmapData>(24, 24, true, 0);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            // The border is three pixels wide: 0 to 2 and 21 to 23 on each axis. The gap takes x
            // from 15 to 23 out of the top three rows, which makes the image asymmetric, so a
            // quarter turn can be told from no turn. The dot covers 10 to 13 on both axes, centred
            // on 12.
            const bool border = x < 3 || y < 3 || x > 20 || y > 20;
            const bool gap = y < 3 && x > 14;
            if (border && !gap) img->setPixel32(x, y, 0xFFFF8000u);
            if (x >= 10 && x < 14 && y >= 10 && y < 14) img->setPixel32(x, y, 0xFF2060FFu);
        }
    }
    return img;
}

void DrawingTest::init() {
    Engine* e = Script::engine();
    // init is callable by name, on a driver made without a running game too.
    if (!e) {
        TRACE("drawing test: there is no engine; nothing to drive");
        return;
    }
    auto self = std::static_pointer_cast<DrawingTest>(shared_from_this());
    image = makeImage();
    // Either lookup may find nothing; the listeners, the badge and the movement that depend on an
    // actor are then skipped.
    cursor = e->getActor(0);
    marker = e->getActor(4);
    // Anchored to the screen, the marker keeps its place while step() moves the camera.
    if (marker) marker->anchorToScreen();
    bindGamepad();

    addWhenUpdatedListener(nullptr, bound(self, [](DrawingTest& me, DynamicArray&) { me.step(); }));
    addWhenDrawingListener(nullptr, bound(self, [](DrawingTest& me, DynamicArray& args) {
                               // Nothing is drawn when the arguments hold no drawing context.
                               if (G* g = drawingContext(args)) me.drawScene(*g);
                           }));
    if (cursor) {
        addWhenDrawingListener(cursor, bound(self, [](DrawingTest& me, DynamicArray& args) {
                                   if (G* g = drawingContext(args)) me.drawOnCursor(*g);
                               }));
        // A badge on the cursor that turns about its own middle.
        badge = std::make_shared<BitmapWrapper>(std::make_shared<platform::display::Bitmap>(makeImage()));
        attachImageToActor(Dynamic(std::static_pointer_cast<platform::core::Object>(badge)), cursor, 18, -10);
        badge->setScaleX(0.5);
        badge->setScaleY(0.5);
        // The origin is half of the 24-pixel image, given in unscaled pixels. It is the pivot for
        // the turn that step() adds.
        badge->setOrigin(12, 12);
    }
    if (marker) {
        addWhenDrawingListener(marker, bound(self, [](DrawingTest& me, DynamicArray& args) {
                                   if (G* g = drawingContext(args)) me.drawOnMarker(*g);
                               }));
    }
    for (const char* name : CONTROLS) {
        const std::string control = name;
        // The control's name is captured by value because the listener outlives this loop.
        addKeyStateListener(control, bound(self, [control](DrawingTest& me, DynamicArray& args) {
                                // A slow frame can bring a press and its release to one poll.
                                const bool pressed = !args.empty() && args[0].asBoolean();
                                const bool released = args.size() > 1 && args[1].asBoolean();
                                if (pressed) TRACE(control + " pressed");
                                if (released) TRACE(control + " released");
                                // Only the press counts, so holding or releasing "action1" does
                                // not raise the number on the label.
                                if (pressed && control == "action1") {
                                    ++me.actions;
                                    me.updateLabel();
                                }
                            }));
    }
    addAnyKeyPressedListener(bound(self, [](DrawingTest& me, DynamicArray& args) {
        // A missing argument, or one that is not a key event, gives null here and leaves the last
        // key unchanged.
        if (auto* k = args.empty() ? nullptr : dynamic_cast<Input::KeyEvent*>(args[0].getObject().get()))
            me.lastKey = k->event.keyCode;
    }));
    addAnyKeyReleasedListener(bound(self, [](DrawingTest&, DynamicArray& args) {
        if (auto* k = args.empty() ? nullptr : dynamic_cast<Input::KeyEvent*>(args[0].getObject().get()))
            TRACE("key up: " + Key::nameOfKey(k->event.keyCode));
    }));
    addAnyGamepadPressedListener(bound(self, [](DrawingTest& me, DynamicArray& args) {
        me.lastGamepad = args.empty() ? "?" : args[0].toString();
        TRACE("gamepad " + me.lastGamepad);
    }));

    // The font is null when the scene has not set the attribute to one, so the label may be built
    // without a font.
    auto plain = _Plain.getObjectAs<Font>();
    label = std::make_shared<Label>(plain ? plain->font : nullptr);
    label->setQuorbelFont(plain);
    label->setWidth(120);
    label->setMultiLine(true);
    label->setColor(0x80FF80);
    label->setBackground(true);
    label->setBackgroundColor(0x203020);
    label->setPadding(2);
    label->setLabelX(190);
    label->setLabelY(200);
    // The label is a child of the HUD layer, but the member keeps it too, so updateLabel() can
    // change it even when there is no such layer.
    if (e->hudLayer) e->hudLayer->addChild(label);
    updateLabel();
    TRACE("drawing test ready");
}

void DrawingTest::bindGamepad() {
    // The first pad's hat and left stick move the cursor; its first button is "action1".
    const char* bindings[][2] = {{"0, up hat", "up"},       {"0, down hat", "down"}, {"0, left hat", "left"},
                                 {"0, right hat", "right"}, {"0, -axis 1", "up"},    {"0, +axis 1", "down"},
                                 {"0, -axis 0", "left"},    {"0, +axis 0", "right"}, {"0, 0", "action1"}};
    // Each direction is bound twice, to the hat and to the stick, and both feed the same named
    // control. step() therefore needs no code of its own for pads.
    for (const auto& b : bindings) Input::mapJoystickButton(b[0], b[1]);
}

void DrawingTest::updateLabel() {
    // The text holds a backslash followed by the letter n, not a line-break character. The null
    // check covers calls made before init() has built the label.
    if (label) label->setText("action1: " + std::to_string(actions) + "\\nwheel: " + std::to_string(wheel));
}

void DrawingTest::step() {
    // The wheel's delta is read once per step and added to a running total; the label is rebuilt
    // only when it changes.
    const int delta = Input::state().mouseWheelDelta;
    if (delta != 0) {
        wheel += delta;
        updateLabel();
    }
    // The wheel is handled above this point so that it still works in a scene without a cursor;
    // movement and the camera need one.
    if (!cursor) return;
    auto pressure = [](const char* name) {
        const auto control = Input::getControl(name);
        // An undefined or released control counts as zero, so the sums below need no special
        // cases.
        return control && control->down ? control->pressure : 0.0;
    };
    // Opposite directions cancel out. With "right" at pressure 0.5 and "left" up, the cursor moves
    // 0.5 * 2 = 1 pixel this step. The axes are independent, so a full diagonal moves 2 on each.
    const double dx = (pressure("right") - pressure("left")) * SPEED;
    const double dy = (pressure("down") - pressure("up")) * SPEED;
    if (dx != 0 || dy != 0) {
        cursor->setX(cursor->getX(false) + dx);
        cursor->setY(cursor->getY(false) + dy);
        // The flag remembers that movement took place, so the stop is traced once, on the first
        // still step, and not on every idle step.
        moving = true;
    } else if (moving) {
        moving = false;
        TRACE("cursor stops at " + std::to_string(static_cast<int>(cursor->getX())) + ", " +
              std::to_string(static_cast<int>(cursor->getY())));
    }
    // Done after the cursor has moved, so the camera aims at this step's position and not the
    // previous one.
    Script::engine()->moveCamera(cursor->getXCenter(), cursor->getYCenter());
    if (badge) badge->setRotation(badge->getRotation() + 3);
}

void DrawingTest::drawScene(G& g) {
    // Must come before the shapes: the coordinates below are meant for the screen, not for the
    // scene that the camera scrolls over.
    g.translateToScreen();
    // Shapes, left to right: outlines at stroke 2, fills with and without an outline.
    g.strokeColor = 0xFFFFFF;
    g.strokeSize = 2;
    g.fillColor = 0x3060C0;
    g.drawLine(6, 6, 30, 26);
    g.drawRect(36, 6, 24, 20);
    g.fillRect(66, 6, 24, 20);
    // The context keeps its stroke, fill and alpha between calls, so each group of shapes sets
    // just what differs from the one before. At stroke 0 this rectangle shows the fill alone,
    // beside the outlined one.
    g.strokeSize = 0;
    g.fillRect(96, 6, 24, 20);
    g.strokeSize = 1;
    g.drawRoundRect(126, 6, 24, 20, 10);
    g.fillColor = 0xC03060;
    g.fillRoundRect(156, 6, 24, 20, 10);
    g.drawCircle(198, 16, 10);
    g.fillColor = 0x30C060;
    g.fillCircle(224, 16, 10);
    g.fillColor = 0xFFFF00;
    // Five separate pixels on a slope: 240,8 then 242,11, 244,14, 246,17 and 248,20.
    for (int i = 0; i < 5; ++i) g.fillPixel(240 + i * 2, 8 + i * 3);
    g.fillColor = 0xC08030;
    // Points belong to the polygon opened last, and the end call closes it, so the two polygons
    // must not overlap in the call order.
    g.beginFillPolygon();
    g.addPointToPolygon(256, 26);
    g.addPointToPolygon(268, 6);
    g.addPointToPolygon(280, 26);
    g.endDrawingPolygon();
    g.strokeColor = 0x80FFFF;
    g.beginDrawPolygon();
    g.addPointToPolygon(296, 6);
    g.addPointToPolygon(310, 16);
    g.addPointToPolygon(296, 26);
    g.addPointToPolygon(286, 16);
    g.endDrawingPolygon();

    // The image at full and half opacity, then turned by 45 and 90 degrees.
    g.strokeSize = 0;
    g.drawImage(image, 6, 34);
    g.alpha = 0.5;
    g.drawImage(image, 36, 34);
    // Full opacity has to be restored here, or the turned images and all the text below would be
    // drawn at half strength.
    g.alpha = 1;
    // This angle is in radians. A 24-pixel square turned by 45 degrees is about 34 pixels across,
    // hence the wider spacing from here on.
    g.drawImage(image, 84, 34, std::numbers::pi / 4);
    g.drawImage(image, 140, 34, std::numbers::pi / 2);

    // Both fonts, with an escape each.
    if (auto plain = _Plain.getObjectAs<Font>()) g.setFont(plain);
    g.drawString("Plain ~x0041~x00E9 text", 150, 36);
    // When the attribute holds no font, the context keeps the one it had and the string is drawn
    // all the same.
    if (auto large = _Large.getObjectAs<Font>()) g.setFont(large);
    g.drawString("Large~x0021", 150, 46);

    // Each control's state and pressure, the last key, the mouse, the wheel and the last pad.
    if (auto plain = _Plain.getObjectAs<Font>()) g.setFont(plain);
    // Rows are 10 pixels apart. The six controls take 76 to 126, which puts the key at 136, the
    // mouse at 146, the wheel at 156 and the pad at 166; another control would push the last four
    // down.
    double y = 76;
    for (const char* name : CONTROLS) {
        const auto control = Input::getControl(name);
        std::string row = std::string(name) + ": ";
        if (!control) {
            row += "undefined";
        } else {
            row += control->down ? "down " : "up ";
            row += fixed(control->pressure, 2);
        }
        g.drawString(row, 6, y);
        y += 10;
    }
    // The last key starts at -1, which stands for no key pressed yet and must not be looked up as
    // a code.
    g.drawString("key: " + (lastKey < 0 ? std::string("none") : Key::nameOfKey(lastKey)), 6, y);
    y += 10;
    // Mouse positions are divided by the scale to match the logical pixels used for drawing: at a
    // scale of 2, a mouse x of 300 is shown as 150.
    const double scale = Engine::state().SCALE;
    g.drawString("mouse: " + std::to_string(static_cast<int>(Input::state().mouseX / scale)) + ", " +
                     std::to_string(static_cast<int>(Input::state().mouseY / scale)) +
                     (Input::state().mouseDown ? " down" : ""),
                 6, y);
    y += 10;
    g.drawString("wheel: " + std::to_string(wheel), 6, y);
    y += 10;
    g.drawString("pad: " + lastGamepad, 6, y);
}

void DrawingTest::drawOnCursor(G& g) {
    g.strokeSize = 1;
    g.strokeColor = 0xFFFF40;
    // Coordinates are relative to the actor here, as there is no move to the screen: the frame
    // runs from -2 to 18 on both axes.
    g.drawRect(-2, -2, 20, 20);
}

void DrawingTest::drawOnMarker(G& g) {
    g.strokeSize = 1;
    g.strokeColor = 0x80FF80;
    // With its centre at 5,5 and a radius of 7, the circle spans -2 to 12 on both axes.
    g.drawCircle(5, 5, 7);
}

}  // namespace scripts::enginetest

using scripts::enginetest::DrawingTest;

ORVINT_REGISTER_CLASS(DrawingTest, "scripts.enginetest.DrawingTest", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<DrawingTest>(0, nullptr); })
        .field("_Plain", &DrawingTest::_Plain)
        .field("_Large", &DrawingTest::_Large);
}
