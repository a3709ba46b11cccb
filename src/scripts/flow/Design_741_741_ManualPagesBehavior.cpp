/*
 * Shows one page image at a time and swaps it when the page index changes. Input handlers do not
 * touch the index: they say an event to this behaviour by name, the advance or back handler moves
 * _Page and wraps it, and then says the event that shows the page. _Page is therefore settled
 * before _customEvent_SetPage reads it. _MPInstance remembers the image on the layer, so that the
 * next page can take it off first.
 */
#include "scripts/flow/Design_741_741_ManualPagesBehavior.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/scene/Layer.h"
#include "platform/core/ClassBuilder.h"
#include "scripts/flow/FlowListeners.h"
#include "platform/core/DynamicConvert.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using com::quorbel::graphics::BitmapWrapper;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using flow::bound;
using flow::drawingContext;
using flow::pressedArg;
using ManualPages = Design_741_741_ManualPagesBehavior;

namespace {

// The event goes through the scene by behaviour name, not by a direct call, so NAME has to be the
// name the scene knows this behaviour by.
void sayToSelf(const char* event) { Script::sayToScene(ManualPages::NAME, event, Dynamic::array()); }

}  // namespace

ManualPages::Design_741_741_ManualPagesBehavior(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    nameMap["Pages Count"] = "_PagesCount";
    nameMap["Page"] = "_Page";
    nameMap["MP Image"] = "_MPImage";
    nameMap["MP Instance"] = "_MPInstance";
}

void ManualPages::init() {
    // Pages count from 0, and the first one is shown by the same event as every later turn.
    _Page = 0;
    sayToSelf("_customEvent_SetPage");
    auto self = std::static_pointer_cast<ManualPages>(shared_from_this());
    addMousePressedListener(bound(self, [](ManualPages& me, DynamicArray&) { me.mousePressed(); }));
    // The arrows turn pages by message, as the mouse does; no event: Escape.
    const std::pair<const char*, const char*> keys[] = {
        {"escape", nullptr},
        {"left", "_customEvent_BackPage"},
        {"right", "_customEvent_AdvancePage"},
        {"up", "_customEvent_AdvancePage"},
        {"down", "_customEvent_BackPage"},
    };
    for (const auto& [control, event] : keys) {
        // The init-capture copies the pointer, as a structured binding cannot be captured directly
        // before C++20. It points to a string literal, so it stays valid after the local table is
        // gone.
        addKeyStateListener(control, bound(self, [event = event](ManualPages& me, DynamicArray& args) {
                                // The listener also hears releases; acting on the press alone
                                // turns one page per key stroke.
                                if (!me.wrapperEnabled() || !pressedArg(args)) return;
                                if (event) {
                                    sayToSelf(event);
                                } else {
                                    me.escape();
                                }
                            }));
    }
}

void ManualPages::forwardMessage(const std::string&) {}

void ManualPages::mousePressed() {
    if (!wrapperEnabled()) return;
    const double w = Script::getScreenWidth();
    // The exact middle counts as the right half: on a screen 800 wide, 399 turns back and 400
    // turns ahead.
    sayToSelf(w * 0.5 > Script::getMouseX() ? "_customEvent_BackPage" : "_customEvent_AdvancePage");
}

void ManualPages::escape() {
    Script::switchSceneIfPresent(TITLE_SCENE, Script::createFadeOut(0.05, Dynamic(0)),
                                 Script::createFadeIn(0.05, Dynamic(0)));
}

void ManualPages::_customEvent_AdvancePage() {
    _Page += 1;
    // With 5 pages, 4 becomes 5 and wraps to 0; with 1 page, 0 stays 0. The negated test also
    // sends a NaN count back to page 0.
    if (!(_Page < _PagesCount)) _Page = 0;
    sayToSelf("_customEvent_SetPage");
}

void ManualPages::_customEvent_BackPage() {
    _Page -= 1;
    // With 5 pages, going back from 0 gives -1 and then 4, the last page.
    if (_Page < 0) _Page = _PagesCount - 1;
    sayToSelf("_customEvent_SetPage");
}

std::string ManualPages::pageFile(double page) {
    // A page outside the whole numbers a count gives (a "Pages Count" of 0 or a fraction) still
    // names one file, never "nan" or an exponent.
    const double whole = std::isfinite(page) ? std::trunc(page) : 0;
    // The integer conversion drops the decimals that a double would print: 3.0 gives
    // "manual/page-3.png".
    return "manual/page-" + std::to_string(platform::core::truncTo<std::int64_t>(whole)) + ".png";
}

void ManualPages::_customEvent_SetPage() {
    // The old image must go before _MPInstance is overwritten, since that field is the only
    // reference this class has for removing it.
    if (_MPInstance) Script::removeImage(Dynamic(_MPInstance));
    // For a page that is not found, _MPImage itself stays null; only the local value falls back to
    // the transparent 1 by 1 bitmap.
    _MPImage = Script::getExternalImage(pageFile(_Page));
    // A missing page shows an empty bitmap; turning goes on.
    auto shown = _MPImage ? _MPImage : std::make_shared<platform::display::BitmapData>(1, 1, true, 0);
    _MPInstance = std::make_shared<BitmapWrapper>(std::make_shared<platform::display::Bitmap>(shown));
    auto* engine = Script::engine();
    if (!engine) return;
    // A layer "MP" that is absent or of another kind gives null here, and that null is passed on.
    auto layer = std::dynamic_pointer_cast<com::quorbel::models::scene::Layer>(engine->getLayerByName("MP"));
    Script::attachImageToLayer(Dynamic(_MPInstance), layer, 0, 0, Script::MIDDLE);
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_741_741_ManualPagesBehavior, "scripts.Design_741_741_ManualPagesBehavior",
                      com::quorbel::behavior::SceneScript) {
    using B = scripts::Design_741_741_ManualPagesBehavior;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<B>(0, nullptr); });
    c.field("_PagesCount", &B::_PagesCount)
        .field("_Page", &B::_Page)
        .field("_MPImage", &B::_MPImage)
        .field("_MPInstance", &B::_MPInstance)
        .method("_customEvent_AdvancePage", &B::_customEvent_AdvancePage)
        .method("_customEvent_BackPage", &B::_customEvent_BackPage)
        .method("_customEvent_SetPage", &B::_customEvent_SetPage);
}
