/*
 * Draws the beginning of the isometric engine's error text while that engine reports an error
 * state. init only adds a drawing listener; each drawing call checks the state, reads the codes
 * afresh into _m, cuts them to the first code and draws it. A change in the error state therefore
 * shows at the next drawing without any event.
 */
#include "scripts/flow/Design_778_778_ErrorScreenBehavior.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "scripts/flow/FlowListeners.h"

namespace scripts {

using com::quorbel::behavior::Script;
using com::quorbel::graphics::G;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using flow::bound;
using flow::drawingContext;
using flow::pressedArg;
using ErrorScreen = Design_778_778_ErrorScreenBehavior;

ErrorScreen::Design_778_778_ErrorScreenBehavior(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    nameMap["m"] = "_m";
}

void ErrorScreen::init() {
    // Held weakly, so the listener does not keep the script alive after its scene.
    std::weak_ptr<ErrorScreen> weak = std::static_pointer_cast<ErrorScreen>(shared_from_this());
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               auto* g = drawingContext(args);
                               if (me && g) me->draw(*g);
                               return Dynamic();
                           }));
}

void ErrorScreen::forwardMessage(const std::string&) {}

void ErrorScreen::draw(G& g) {
    auto b = getWrapper();
    // A missing wrapper counts as disabled here, so nothing is drawn without one.
    if (!b || !b->enabled || !OrvintEngine::errorState()) return;
    _m = OrvintEngine::errorCodes();
    // The codes have four characters: this keeps the first one reported (whole UTF-8 characters).
    std::size_t end = 0;
    // Each round takes one lead byte and the continuation bytes (10xxxxxx) after it: "E101E205"
    // leaves "E101", and an accented letter of two bytes counts once. A shorter text is kept
    // whole.
    for (int kept = 0; end < _m.size() && kept < 4; ++kept) {
        ++end;
        while (end < _m.size() && (static_cast<unsigned char>(_m[end]) & 0xC0) == 0x80) ++end;
    }
    _m.resize(end);
    g.setFont(Script::getFont(FONT));
    g.drawString(_m, 4, 4);
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_778_778_ErrorScreenBehavior, "scripts.Design_778_778_ErrorScreenBehavior",
                      com::quorbel::behavior::SceneScript) {
    using B = scripts::Design_778_778_ErrorScreenBehavior;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<B>(0, nullptr); });
    c.field("_m", &B::_m);
}
