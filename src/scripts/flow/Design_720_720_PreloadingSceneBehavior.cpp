/*
 * Steps a frame counter on a periodic timer once an input has arrived, and draws a tiled pattern
 * chosen by that counter. The inputs only set _Active; tick advances _F and asks for the next
 * scene, and draw reads _F without changing it. The timer runs from init on, so the first pattern
 * appears at the first tick after the input, up to 330 ms later. A switch that meets a running
 * transition is remembered in switchPending and asked for again.
 */
#include "scripts/flow/Design_720_720_PreloadingSceneBehavior.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "platform/core/ClassBuilder.h"
#include "scripts/flow/FlowListeners.h"
#include "platform/core/DynamicConvert.h"

#include <cmath>

namespace scripts {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using com::quorbel::graphics::G;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using flow::bound;
using flow::drawingContext;
using flow::pressedArg;
using PressToStart = Design_720_720_PreloadingSceneBehavior;

namespace {

// A whole count of cells of `cell` pixels over `side`; 0 for a cell of no size.
std::int32_t cellsOver(double side, double cell) {
    // Written as a negation so that a NaN size is turned away as well.
    if (!(cell > 0)) return 0;
    // Rounding up covers the partly visible last cell: a side of 330 with cells of 16 at scale 2
    // gives 10.3, so 11 cells.
    const double n = std::ceil(side / cell / Engine::state().SCALE);
    return std::isfinite(n) && n > 0 ? platform::core::truncTo<std::int32_t>(n) : 0;
}

}  // namespace

PressToStart::Design_720_720_PreloadingSceneBehavior(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    nameMap["Done"] = "_Done";
    nameMap["F"] = "_F";
    nameMap["R"] = "_R";
    nameMap["C"] = "_CVar";
    nameMap["Active"] = "_Active";
}

void PressToStart::init() {
    // shared_from_this needs an object already owned by a shared_ptr, so the listeners are added
    // here and not in the constructor.
    auto self = std::static_pointer_cast<PressToStart>(shared_from_this());
    addWhenDrawingListener(nullptr, bound(self, [](PressToStart& me, DynamicArray& args) {
                               auto* g = drawingContext(args);
                               if (g) me.draw(*g);
                           }));
    runPeriodically(TICK_MS, bound(self, [](PressToStart& me, DynamicArray&) { me.tick(); }));
    addMousePressedListener(bound(self, [](PressToStart& me, DynamicArray&) { me.activate(); }));
    addKeyStateListener("enter", bound(self, [](PressToStart& me, DynamicArray& args) {
                            if (!args.empty() && args[0].asBoolean()) me.activate();
                        }));
}

void PressToStart::forwardMessage(const std::string&) {}

void PressToStart::activate() {
    // Nothing in this class clears the flag again, so further presses change nothing.
    if (wrapperEnabled()) _Active = true;
}

void PressToStart::tick() {
    if (!wrapperEnabled() || !_Active) return;
    _F += 1;
    // _F keeps counting and equals 4 only once, so without a pending switch the request goes out
    // once. If a transition runs at tick 4, tick 5 gets past this test through switchPending.
    if (_F != 4 && !switchPending) return;
    // The engine drops a switch asked for during a transition; ask again on a later tick.
    if (Script::isTransitioning()) {
        switchPending = true;
        return;
    }
    switchPending = false;
    Script::switchSceneIfPresent(CONSOLE_SCENE, nullptr, Script::createCrossfadeTransition(0.01));
}

// Exact comparison works because tick raises _F from 0 in steps of 1. Frame 0 and frames from 4 on
// draw nothing.
std::int32_t PressToStart::fontForFrame(double f) {
    if (f == 1) return 1304;
    if (f == 2) return 1305;
    if (f == 3) return 1336;
    return 0;
}

void PressToStart::draw(G& g) {
    if (!wrapperEnabled()) return;
    g.translateToScreen();
    const std::int32_t id = fontForFrame(_F);
    if (id == 0) return;
    g.setFont(Script::getFont(id));
    // A frame font that leaves the context without one is replaced by the default; if there is
    // still no bitmap font, the frame is skipped, as its size is needed below.
    if (!g.font) g.resetFont();
    const auto& font = g.font;
    if (!font || !font->font) return;
    // The width is measured at scale 1 and positions are divided by the engine's scale: with a
    // width of 16 and scale 2, column 3 starts at 24.
    const double w = font->font->getTextWidth("@", font->letterSpacing, 1);
    const std::int32_t columns = cellsOver(Script::getScreenWidth(), w);
    const double scale = Engine::state().SCALE;
    for (std::int32_t c = 0; c < columns; ++c) {
        // The loop counters are copied into registered fields, and the drawing position is
        // computed from those fields.
        _CVar = c;
        const double h = font->getHeight();
        const std::int32_t rows = cellsOver(Script::getScreenHeight(), h);
        for (std::int32_t r = 0; r < rows; ++r) {
            _R = r;
            g.drawString("@", w * _CVar / scale, h * _R / scale);
        }
    }
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_720_720_PreloadingSceneBehavior, "scripts.Design_720_720_PreloadingSceneBehavior",
                      com::quorbel::behavior::SceneScript) {
    using B = scripts::Design_720_720_PreloadingSceneBehavior;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<B>(0, nullptr); });
    c.field("_Done", &B::_Done)
        .field("_F", &B::_F)
        .field("_R", &B::_R)
        .field("_CVar", &B::_CVar)
        .field("_Active", &B::_Active);
}
