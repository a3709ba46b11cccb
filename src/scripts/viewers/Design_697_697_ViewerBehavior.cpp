/*
 * Picks one of two displays when the scene starts and keeps it until the scene is left. init turns
 * the game attribute into a bitmap and either attaches it to the HUD once or raises _NullImage.
 * draw returns at once unless that flag is up, so the image itself needs no work here per frame.
 * The listeners reach the script through weak pointers and do nothing once it is gone.
 */
#include "scripts/viewers/Design_697_697_ViewerBehavior.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/graphics/G.h"
#include "platform/core/ClassBuilder.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Viewer = Design_697_697_ViewerBehavior;

Viewer::Design_697_697_ViewerBehavior(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    nameMap["A"] = "_A";
    nameMap["img"] = "_img";
    nameMap["Null Image"] = "_NullImage";
    _NullImage = false;
}

void Viewer::init() {
    _NullImage = false;
    // Read once: a later change of the attribute waits for the next entry into the scene.
    _img = std::dynamic_pointer_cast<platform::display::BitmapData>(Script::getGameAttribute("imagetoload").getObject());
    // The cast gives null both for a missing attribute and for an object of another type, so
    // either one ends in the message.
    if (_img) {
        // At its own size from the top-left corner; what passes the window's edge is not seen.
        auto shown = std::make_shared<com::quorbel::graphics::BitmapWrapper>(
            std::make_shared<platform::display::Bitmap>(_img));
        Script::attachImageToHUD(Dynamic(shown), 0, 0);
    } else {
        _NullImage = true;
    }
    // shared_from_this needs an existing shared_ptr owner, so this cannot move into the
    // constructor.
    std::weak_ptr<Viewer> weak = std::static_pointer_cast<Viewer>(shared_from_this());
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               auto* g = args.empty() ? nullptr
                                                      : dynamic_cast<com::quorbel::graphics::G*>(args[0].getObject().get());
                               if (me && g) me->draw(*g);
                               return Dynamic();
                           }));
    addKeyStateListener("escape", Dynamic::function([weak](DynamicArray& args) {
                            auto me = weak.lock();
                            // Acts only on a true state, so the release of the key does not start
                            // a second fade.
                            if (me && !args.empty() && args[0].asBoolean()) me->escape();
                            return Dynamic();
                        }));
}

void Viewer::draw(com::quorbel::graphics::G& g) {
    if (!wrapperEnabled() || !_NullImage) return;
    g.translateToScreen();
    g.setFont(Script::getFont(FONT));
    g.drawString("Image not found.", 3, 3);
}

void Viewer::escape() {
    if (!wrapperEnabled()) return;
    // A press during a transition is refused by the engine's switch; a later one leaves.
    Script::fadeToScene(CONSOLE_SCENE, 0.25, Dynamic(0));
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_697_697_ViewerBehavior, "scripts.Design_697_697_ViewerBehavior",
                      com::quorbel::behavior::SceneScript) {
    using V = scripts::Design_697_697_ViewerBehavior;
    // The engine pointer is null here, so the constructor must not use it.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<V>(0, nullptr); });
    c.field("_A", &V::_A).field("_img", &V::_img).field("_NullImage", &V::_NullImage);
}
