/*
 * Keeps a camera target in three numbers that the direction controls change and the draw pass
 * writes on the screen. Initialization makes the grid first, then the view sizes held to it, then
 * zeroes the target and adds the listeners. Each press goes through move, which updates the fields
 * and sends them to the engine; draw reads the same fields for its text. The listeners hold the
 * scene weakly and act only while its wrapper is enabled.
 */
#include "scripts/viewers/Design_146_146_Test3.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "scripts/viewers/IsoTestScene.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::numberToString;
using CameraScene = Design_146_146_Test3;

// Each mapped value is a field name registered at the end of the file, so a field renamed in one
// place must be renamed in the other.
CameraScene::Design_146_146_Test3(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    nameMap["x"] = "_x";
    nameMap["y"] = "_y";
    nameMap["z"] = "_z";
    nameMap["Test Color"] = "_TestColor";
}

void CameraScene::init() {
    IsoTestScene::readGameLibraries();
    OrvintEngine::newIsometricScene(128, 128, 0);
    IsoTestScene::prepareBuckets();
    IsoTestScene::initializeProps();
    // The engine holds each size to the grid the scene was just given.
    OrvintEngine::setViewWidth(512);
    OrvintEngine::setViewHeight(512);
    OrvintEngine::setViewDepth(128);
    _x = _y = _z = 0;
    std::weak_ptr<CameraScene> weak = std::static_pointer_cast<CameraScene>(shared_from_this());
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               auto* g = args.empty() ? nullptr
                                                      : dynamic_cast<com::quorbel::graphics::G*>(args[0].getObject().get());
                               if (me && g && me->wrapperEnabled()) me->draw(*g);
                               return Dynamic();
                           }));
    for (const char* control : {"left", "right", "up", "down"}) {
        addKeyStateListener(control, Dynamic::function([weak, control](DynamicArray& args) {
                                auto me = weak.lock();
                                // A call with no argument or a false one moves nothing.
                                if (me && me->wrapperEnabled() && !args.empty() && args[0].asBoolean()) me->move(control);
                                return Dynamic();
                            }));
    }
}

// From (0, 0, 0), "up" gives (0, -64, 0), but with Shift held it gives (0, 0, 64): the sign turns
// with the axis, since up lowers y and raises z. Shift has no effect on left and right.
void CameraScene::move(const std::string& control) {
    if (control == "left") _x -= STEP;
    if (control == "right") _x += STEP;
    const bool shift = (control == "up" || control == "down") && Script::isShiftDown();
    if (control == "up") (shift ? _z : _y) += shift ? STEP : -STEP;
    if (control == "down") (shift ? _z : _y) += shift ? -STEP : STEP;
    using platform::core::truncTo;
    // Whole steps of 64 from the zeroed start lose nothing in the truncation.
    OrvintEngine::moveCameraToXYZ(truncTo<std::int32_t>(_x), truncTo<std::int32_t>(_y), truncTo<std::int32_t>(_z),
                                  0.5);
}

std::string CameraScene::line() const {
    return "Camera: " + numberToString(_x) + "," + numberToString(_y) + "," + numberToString(_z);
}

void CameraScene::draw(com::quorbel::graphics::G& g) {
    IsoTestScene::registerActors();
    OrvintEngine::renderScene();
    g.translateToScreen();
    g.setFont(Script::getFont(FONT));
    g.drawString(line(), 8, 3);
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_146_146_Test3, "scripts.Design_146_146_Test3",
                      com::quorbel::behavior::SceneScript) {
    using T = scripts::Design_146_146_Test3;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<T>(0, nullptr); });
    c.field("_x", &T::_x).field("_y", &T::_y).field("_z", &T::_z).field("_TestColor", &T::_TestColor);
}
