/*
 * Puts two kinds of load on the engine and shows the resulting frame rate. Every frame reruns the
 * engine's draw test on a copy of the diffuse image as often as _Repats asks, up to a cap, while a
 * five-second timer turns the counted frames into a rate. The number keys add images instead: 4
 * extends one nested chain, 5 puts separate copies on the layer, and 6 restacks those separate
 * copies by their y. Both adding keys replace the image in _D with the tile image before copying
 * it.
 */
#include "scripts/viewers/Design_696_696_GraphicsTestBehavior.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/scene/Layer.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <vector>

namespace scripts {

using com::quorbel::behavior::Script;
using com::quorbel::graphics::BitmapWrapper;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::numberToString;
using GraphicsTest = Design_696_696_GraphicsTestBehavior;

namespace {

std::int32_t graphicsWhole(double v) { return platform::core::truncTo<std::int32_t>(v); }

// Gives null when there is no engine or when layer 0 is of another type.
std::shared_ptr<com::quorbel::models::scene::Layer> layer0() {
    auto* engine = Script::engine();
    return engine ? std::dynamic_pointer_cast<com::quorbel::models::scene::Layer>(engine->getLayerById(0)) : nullptr;
}

// The image is wrapped as given, without cloning it; init makes its own clone for the one image
// that gets rewritten.
GraphicsTest::Instance wrap(const GraphicsTest::Image& image) {
    return std::make_shared<BitmapWrapper>(std::make_shared<platform::display::Bitmap>(image));
}

Dynamic asDynamic(const GraphicsTest::Instance& instance) {
    return Dynamic(std::static_pointer_cast<platform::core::Object>(instance));
}

}  // namespace

GraphicsTest::Design_696_696_GraphicsTestBehavior(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    // The labels "L" and "S" belong to _LVar and _SVar, so a field name cannot be derived by
    // putting an underscore before the label.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"bmd", "_bmd"},     {"A", "_A"},           {"img", "_img"},          {"r", "_r"},
        {"c", "_c"},         {"inst", "_inst"},     {"b", "_b"},              {"redraw", "_redraw"},
        {"D", "_D"},         {"L", "_LVar"},        {"S", "_SVar"},           {"L Masked", "_LMasked"},
        {"D Lit", "_DLit"},  {"Repats", "_Repats"}, {"Frames", "_Frames"},    {"FPS", "_FPS"},
        {"m", "_m"},         {"div", "_div"},       {"cnt", "_cnt"},          {"cnt2", "_cnt2"},
        {"pinst", "_pinst"}, {"Sorted Children", "_SortedChildren"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void GraphicsTest::init() {
    _D = Script::getExternalImage(DIFFUSE);
    _LVar = Script::getExternalImage("light/lighttest.png");
    _SVar = Script::getExternalImage("light/shadowtest.png");
    // Without the diffuse image there is nothing to copy, show or rewrite: the readout says so.
    _DLit = _D ? _D->clone() : nullptr;
    if (_DLit) {
        // The draw test takes no arguments, so the engine has to be given the image before the
        // first update is sent.
        OrvintEngine::settempimage(_DLit);
        Script::sayToScene(NAME, "_customEvent_updateshadow", Dynamic());
        Script::attachImageToLayer(asDynamic(wrap(_DLit)), layer0(), 0, 0, Script::FRONT);
    }
    std::weak_ptr<GraphicsTest> weak = std::static_pointer_cast<GraphicsTest>(shared_from_this());
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               auto* g = args.empty() ? nullptr
                                                      : dynamic_cast<com::quorbel::graphics::G*>(args[0].getObject().get());
                               if (me && g && me->wrapperEnabled()) me->draw(*g);
                               return Dynamic();
                           }));
    // Builds the same guarded listener for each key: it acts only on a true first argument, with
    // the script alive and enabled. this is used only while registering; the stored callback keeps
    // the weak pointer and the member function to call.
    const auto onPress = [this, weak](const char* control, void (GraphicsTest::*action)()) {
        addKeyStateListener(control, Dynamic::function([weak, action](DynamicArray& args) {
                                auto me = weak.lock();
                                if (me && me->wrapperEnabled() && !args.empty() && args[0].asBoolean()) (me.get()->*action)();
                                return Dynamic();
                            }));
    };
    onPress("up", &GraphicsTest::up);
    onPress("down", &GraphicsTest::down);
    // The 5000 ms here and the division by 5 in period belong together; changing one alone makes
    // the shown rate wrong.
    Script::runPeriodically(5000, Dynamic::function([weak](DynamicArray&) {
                                if (auto me = weak.lock(); me && me->wrapperEnabled()) me->period();
                                return Dynamic();
                            }));
    onPress("4", &GraphicsTest::chain);
    onPress("5", &GraphicsTest::flatSet);
    onPress("6", &GraphicsTest::restack);
    onPress("escape", &GraphicsTest::escape);
}

void GraphicsTest::_customEvent_updateshadow() { OrvintEngine::drawtest(); }

void GraphicsTest::draw(com::quorbel::graphics::G& g) {
    g.translateToScreen();
    if (const auto f = Script::getFont(FONT)) g.setFont(f);
    if (_DLit) {
        // With a rate of 60, 3 repeats, _div 4 and _cnt2 100 the text reads "60 /3x, ea 4 px
        // (100)".
        _m = numberToString(_FPS) + " /" + numberToString(_Repats) + "x, ea " + numberToString(_div) + " px (" +
             numberToString(_cnt2) + ")";
    } else {
        _m = std::string("Missing ") + DIFFUSE;
    }
    const auto& font = g.font;
    const double scale = com::quorbel::Engine::state().SCALE;
    // The font measures in scaled pixels while the text is placed in unscaled ones: a width of 240
    // at scale 2 counts as 120, which on a 640 wide screen puts the text at 517. Without a font,
    // or at scale 0, the width counts as 0 and the text starts 3 pixels from the right edge.
    const double w = font && font->font && scale != 0 ? font->font->getTextWidth(_m, font->letterSpacing) / scale : 0;
    g.drawString(_m, Script::getScreenWidth() - (w + 3), 3);
    // Without the diffuse image no rewrite runs, whatever _Repats says; frames are still counted.
    std::int32_t n = _DLit ? graphicsWhole(_Repats) : 0;
    // Only the local count is capped. _Repats keeps the number asked for, so the readout can show
    // more than really runs, and the flag limits the trace to one line instead of one a frame.
    if (n > MAX_REPEATS) {
        if (!repeatsCapTraced) {
            TRACE(std::string(NAME) + ": " + numberToString(_Repats) + " rewrites a frame asked, " +
                  std::to_string(MAX_REPEATS) + " run");
            repeatsCapTraced = true;
        }
        n = MAX_REPEATS;
    }
    for (std::int32_t i = 0; i < n; ++i) Script::sayToScene(NAME, "_customEvent_updateshadow", Dynamic());
    _Frames += 1;
}

void GraphicsTest::period() {
    // 300 frames counted in a period give 60. The count restarts at 0 so each period is measured
    // on its own.
    _FPS = _Frames / 5;
    _Frames = 0;
    // The readout shows this copy, so its number changes once a period and not during it.
    _cnt2 = _cnt;
}

void GraphicsTest::up() {
    if (Script::isShiftDown()) {
        _div += 1;
    } else {
        _Repats += 1;
    }
}

void GraphicsTest::down() {
    if (Script::isShiftDown()) {
        // Neither value is lowered from 1, so at least one repeat stays asked for. The inner test
        // sits inside the Shift branch, so Shift at a _div of 1 does nothing and does not fall
        // through to the repeats.
        if (_div > 1) _div -= 1;
    } else if (_Repats > 1) {
        _Repats -= 1;
    }
}

// Besides returning the copy, this leaves its random place in _c and _r, which the callers read
// straight afterwards. It wraps whatever _D holds, so callers load the tile image first.
GraphicsTest::Instance GraphicsTest::copyOfTile() {
    _c = Script::randomInt(0, 352);
    _r = Script::randomInt(0, 304);
    return wrap(_D);
}

void GraphicsTest::chain() {
    // The check comes before anything is made, so a batch that would pass the limit is refused
    // whole and the chain stays as it was.
    if (chainLength + COPIES > CHAIN_LIMIT) {
        TRACE("Chain depth limit " + std::to_string(CHAIN_LIMIT));
        return;
    }
    _D = Script::getExternalImage(TILE);
    const double scale = com::quorbel::Engine::state().SCALE;
    // Made in order, then linked from the deepest up: each link then checks the ancestors of a
    // fresh copy rather than of the whole chain, and the tree is the same.
    std::vector<Instance> copies;
    copies.reserve(COPIES);
    for (std::int32_t i = 0; i < COPIES; ++i) {
        _inst = copyOfTile();
        // Only the very first copy of the chain is attached to the layer. Every later one gets an
        // image position here and hangs under another copy through the links below.
        if (_pinst || i > 0) {
            // At scale 1 the subtraction is 16 across and 8 down, so _c and _r of 100 give 84 and
            // 92. The scale enters the subtraction twice: at scale 2 it is 64 and 32, giving 136
            // and 168.
            _inst->set_imgX(graphicsWhole(_c * scale) - scale * 0.5 * (32 * scale));
            _inst->set_imgY(graphicsWhole(_r * scale) - scale * 0.5 * (16 * scale));
        } else {
            Script::attachImageToLayer(asDynamic(_inst), layer0(), graphicsWhole(_c), graphicsWhole(_r), Script::FRONT);
        }
        copies.push_back(_inst);
    }
    // With three copies the third goes under the second, then the second under the first. The loop
    // stops at index 1 because the first copy's parent is the earlier chain or the layer.
    for (std::size_t i = copies.size() - 1; i > 0; --i) copies[i - 1]->addChild(copies[i]);
    // The new batch goes under the deepest copy of the previous one, and only now, when its own
    // links are complete.
    if (_pinst) _pinst->addChild(copies.front());
    // _inst is the last copy made and so the deepest, the place where the next press continues.
    _pinst = _inst;
    chainLength += COPIES;
}

void GraphicsTest::flatSet() {
    // The list is created on the first press and kept afterwards, so later presses add to it and a
    // restack covers the copies of every press.
    if (!_SortedChildren.getArray()) _SortedChildren = Dynamic::array();
    _D = Script::getExternalImage(TILE);
    const auto layer = layer0();
    for (std::int32_t i = 0; i < COPIES; ++i) {
        _inst = copyOfTile();
        Script::attachImageToLayer(asDynamic(_inst), layer, graphicsWhole(_c), graphicsWhole(_r), Script::FRONT);
        _SortedChildren.push(asDynamic(_inst));
    }
    _redraw = true;
}

void GraphicsTest::restack() {
    const auto list = _SortedChildren.getArray();
    // Before the first flat set there is no list, and the key does nothing.
    if (!list) return;
    const auto yOf = [](const Dynamic& v) {
        const auto* object = dynamic_cast<const platform::display::DisplayObject*>(v.getObject().get());
        // Positions are compared as whole numbers, so 10.2 and 10.9 count as equal. An entry that
        // is no display object counts as 0.
        return object ? graphicsWhole(object->getY()) : 0;
    };
    // The stable sort keeps copies with equal y in their existing order, so they do not change
    // places among themselves.
    std::stable_sort(list->begin(), list->end(), [&](const Dynamic& a, const Dynamic& b) { return yOf(a) < yOf(b); });
    auto* engine = Script::engine();
    const auto layer = engine ? engine->getLayer(0, "0") : nullptr;
    auto* container = dynamic_cast<platform::display::DisplayObjectContainer*>(layer.get());
    if (!container) return;
    // Each copy in turn to the bottom, the last sorted lowest: in one pass over the layer, where a
    // move each shifted the whole list (2,000 copies: 4 million moves a press).
    std::vector<platform::display::DisplayObjectPtr> bottomFirst;
    bottomFirst.reserve(list->size());
    // Walked backwards, so copies with y 10, 25 and 40 are handed over as 40, 25, 10, with the
    // largest y at the bottom.
    for (auto v = list->rbegin(); v != list->rend(); ++v)
        bottomFirst.push_back(std::dynamic_pointer_cast<platform::display::DisplayObject>(v->getObject()));
    container->placeFirst(bottomFirst);
}

void GraphicsTest::escape() {
    Script::fadeToScene(CONSOLE_SCENE, 0.25, Dynamic(0));
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_696_696_GraphicsTestBehavior, "scripts.Design_696_696_GraphicsTestBehavior",
                      com::quorbel::behavior::SceneScript) {
    using T = scripts::Design_696_696_GraphicsTestBehavior;
    // Instances made by name get a null engine, and nothing is loaded until init runs.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<T>(0, nullptr); });
    c.field("_bmd", &T::_bmd)
        .field("_A", &T::_A)
        .field("_img", &T::_img)
        .field("_r", &T::_r)
        .field("_c", &T::_c)
        .field("_inst", &T::_inst)
        .field("_b", &T::_b)
        .field("_redraw", &T::_redraw)
        .field("_D", &T::_D)
        .field("_LVar", &T::_LVar)
        .field("_SVar", &T::_SVar)
        .field("_LMasked", &T::_LMasked)
        .field("_DLit", &T::_DLit)
        .field("_Repats", &T::_Repats)
        .field("_Frames", &T::_Frames)
        .field("_FPS", &T::_FPS)
        .field("_m", &T::_m)
        .field("_div", &T::_div)
        .field("_cnt", &T::_cnt)
        .field("_cnt2", &T::_cnt2)
        .field("_pinst", &T::_pinst)
        .field("_SortedChildren", &T::_SortedChildren);
    // init and draw send this event by the same string, so a rename has to be made in all three
    // places.
    c.method("_customEvent_updateshadow", &T::_customEvent_updateshadow);
}
