/*
 * Lets the controls try out scene transitions and post-processing effects on a scene that restarts
 * itself. A replay switches to the current scene, and the driver of the next play starts with
 * fresh members, so the selection and the play count live in game attributes and are read back
 * from there. init registers the listeners: the update one moves the runners and polls the
 * joystick, the drawing one paints the panel, and the key ones change the selection or replay.
 * Methods that change something shown in the label finish with updateLabel. The tables of
 * transitions and effects hold functions, so a fresh object is made for each use.
 */
#include "scripts/enginetest/TransitionsTest.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/fonts/Label.h"
#include "com/quorbel/graphics/shaders/BasicShader.h"
#include "com/quorbel/graphics/shaders/BloomShader.h"
#include "com/quorbel/graphics/shaders/BlurShader.h"
#include "com/quorbel/graphics/shaders/CSBShader.h"
#include "com/quorbel/graphics/shaders/ExternalShader.h"
#include "com/quorbel/graphics/shaders/GrainShader.h"
#include "com/quorbel/graphics/shaders/GrayscaleShader.h"
#include "com/quorbel/graphics/shaders/HueShader.h"
#include "com/quorbel/graphics/shaders/InvertShader.h"
#include "com/quorbel/graphics/shaders/ScanlineShader.h"
#include "com/quorbel/graphics/shaders/SepiaShader.h"
#include "com/quorbel/graphics/shaders/SharpenShader.h"
#include "com/quorbel/graphics/shaders/TintShader.h"
#include "com/quorbel/graphics/transitions/Transition.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/Joystick.h"
#include "com/quorbel/models/scene/Layer.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"
#include "scripts/enginetest/ProbeText.h"

#include <cmath>
#include <cstdio>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using com::quorbel::graphics::G;
using com::quorbel::graphics::fonts::Label;
using com::quorbel::models::Font;
using com::quorbel::models::Joystick;
using platform::core::Dynamic;
using platform::core::DynamicArray;
namespace shaders = com::quorbel::graphics::shaders;

namespace {

// The driver's callables hold it weakly: the engine's lists must not keep a scene's script alive.
template <class F>
Dynamic bound(const std::shared_ptr<TransitionsTest>& self, F fn) {
    std::weak_ptr<TransitionsTest> weak = self;
    return Dynamic::function([weak, fn](DynamicArray& args) {
        // The locked pointer keeps the driver alive until fn returns; once the driver is gone the
        // call does nothing and still returns a null value.
        if (auto me = weak.lock()) fn(*me, args);
        return Dynamic();
    });
}

// C++ gives a remainder the sign of the dividend, so one % is not enough for negative n. With 11
// entries, -1 % 11 is -1, plus 11 is 10, the last entry; 11 wraps to 0. count must not be zero,
// and it is made signed first because mixing it with a negative n would turn n into a huge
// unsigned number.
std::size_t wrappedIndex(std::int64_t n, std::size_t count) {
    const auto c = static_cast<std::int64_t>(count);
    return static_cast<std::size_t>(((n % c) + c) % c);
}

// A game attribute as an index in [0, count), whatever was stored (null, a huge number).
std::size_t wrapped(const char* attribute, std::size_t count) {
    return wrappedIndex(platform::core::truncTo<std::int64_t>(Script::asNumber(Script::getGameAttribute(attribute))),
                        count);
}

// Names of the game attributes that carry the selection and the number of plays from one play to
// the next.
constexpr const char* TRANSITION_INDEX = "TransitionIndex";
constexpr const char* EFFECT_INDEX = "EffectIndex";
constexpr const char* EFFECT_ON = "EffectOn";
constexpr const char* PLAYS = "Plays";

// The two colours the scene's panel takes on alternate plays, so a replay shows a new picture.
constexpr int PANEL_COLORS[] = {0xC03030, 0x3050C0};

}  // namespace

// Entries without a leave function do all their work on entering, so they take twice the duration:
// 2 * 0.5 = 1 second, as long as a leave and an enter of 0.5 each. The game attribute stores a
// position in this table, so reordering it changes what a stored index selects.
const TransitionsTest::TransitionKind TransitionsTest::TRANSITIONS[] = {
    {"slide left", nullptr, [](double d) { return Script::createSlideLeftTransition(2 * d); }},
    {"slide right", nullptr, [](double d) { return Script::createSlideRightTransition(2 * d); }},
    {"slide up", nullptr, [](double d) { return Script::createSlideUpTransition(2 * d); }},
    {"slide down", nullptr, [](double d) { return Script::createSlideDownTransition(2 * d); }},
    {"rectangle", [](double d) { return Script::createRectangleOut(d); },
     [](double d) { return Script::createRectangleIn(d); }},
    {"circle", [](double d) { return Script::createCircleOut(d); }, [](double d) { return Script::createCircleIn(d); }},
    {"bubbles", [](double d) { return Script::createBubblesOut(d); },
     [](double d) { return Script::createBubblesIn(d); }},
    {"blinds", [](double d) { return Script::createBlindsOut(d); }, [](double d) { return Script::createBlindsIn(d); }},
    {"pixelize", [](double d) { return Script::createPixelizeOut(d); },
     [](double d) { return Script::createPixelizeIn(d); }},
    {"crossfade", nullptr, [](double d) { return Script::createCrossfadeTransition(2 * d); }},
    {"fade", [](double d) { return Script::createFadeOut(d); }, [](double d) { return Script::createFadeIn(d); }},
};
// The header declares the array without a size, so the count can be taken only here, where the
// entries are known.
const std::size_t TransitionsTest::TRANSITION_COUNT = std::size(TRANSITIONS);

// The explicit EffectPtr gives the lambdas one common return type, which they need to fit the
// table's plain function pointer.
const TransitionsTest::EffectKind TransitionsTest::EFFECTS[] = {
    {"sepia", [] { return EffectPtr(shaders::SepiaShader::create()); }},
    {"grayscale", [] { return EffectPtr(shaders::GrayscaleShader::create()); }},
    {"invert", [] { return EffectPtr(shaders::InvertShader::create()); }},
    {"hue", [] { return EffectPtr(shaders::HueShader::create(120)); }},
    {"tint", [] { return EffectPtr(shaders::TintShader::create(0xFF8000, 0.5)); }},
    {"contrast", [] { return EffectPtr(shaders::CSBShader::create(1.5, 1.2, 1.0)); }},
    {"blur", [] { return EffectPtr(shaders::BlurShader::create(2)); }},
    {"sharpen", [] { return EffectPtr(shaders::SharpenShader::create(2)); }},
    {"bloom", [] { return EffectPtr(shaders::BloomShader::create()); }},
    {"grain", [] { return EffectPtr(shaders::GrainShader::create(0.1)); }},
    {"scanlines", [] { return EffectPtr(shaders::ScanlineShader::create(1)); }},
    {"ripple.glslx", [] { return EffectPtr(shaders::ExternalShader::create("ripple.glslx")); }},
    {"posterize.frag", [] { return EffectPtr(shaders::ExternalShader::create("posterize.frag")); }},
};
const std::size_t TransitionsTest::EFFECT_COUNT = std::size(EFFECTS);

TransitionsTest::TransitionsTest(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {
    // Ties the name Plain to the field that the registration at the end exposes as _Plain.
    nameMap["Plain"] = "_Plain";
}

// A driver whose init stopped early never set joystick, so the lock gives null and nothing is
// removed.
TransitionsTest::~TransitionsTest() {
    // The stick is registered engine-wide; a replay's new driver may already have put its own in
    // its place, which stays.
    if (auto mine = joystick.lock(); mine && Joystick::find(JOYSTICK) == mine) Joystick::removeJoystick(JOYSTICK);
}

// These read the attributes afresh on each call, so there is no cached selection to keep in step
// after a pick.
std::size_t TransitionsTest::transitionIndex() { return wrapped(TRANSITION_INDEX, TRANSITION_COUNT); }
std::size_t TransitionsTest::effectIndex() { return wrapped(EFFECT_INDEX, EFFECT_COUNT); }
bool TransitionsTest::effectOn() { return Script::asBoolean(Script::getGameAttribute(EFFECT_ON)); }

void TransitionsTest::init() {
    Engine* e = Script::engine();
    // init is callable by name, on a driver made without a running game too.
    if (!e) {
        TRACE("transitions test: there is no engine; nothing to drive");
        return;
    }
    // Works only on a driver owned by a shared_ptr, as the factory at the end makes it.
    auto self = std::static_pointer_cast<TransitionsTest>(shared_from_this());
    // Stored at once, so the next play's driver counts on from this number; drawScene uses it for
    // the panel's colour and text.
    play = platform::core::truncTo<std::int32_t>(Script::asNumber(getGameAttribute(PLAYS))) + 1;
    setGameAttribute(PLAYS, Dynamic(play));

    // Grey, a third of a turn of hue, half-way to red; the fourth swatch stays as drawn.
    const std::vector<std::vector<platform::display::BitmapFilterPtr>> filters = {
        {createSaturationFilter(0)}, {createHueFilter(120)}, {createTintFilter(0xFF0000, 0.5)}};
    // The three filters go to actors 3, 4 and 5; an actor the scene does not have is skipped.
    for (std::size_t i = 0; i < filters.size(); ++i) {
        if (auto swatch = e->getActor(FIRST_SWATCH + static_cast<std::int32_t>(i))) swatch->setFilter(filters[i]);
    }

    addWhenUpdatedListener(nullptr, bound(self, [](TransitionsTest& me, DynamicArray&) { me.step(); }));
    addWhenDrawingListener(nullptr, bound(self, [](TransitionsTest& me, DynamicArray& args) {
                               if (G* g = drawingContext(args)) me.drawScene(*g);
                           }));
    struct Binding {
        const char* control;
        void (*act)(TransitionsTest&);
    };
    static constexpr Binding bindings[] = {
        {"left", [](TransitionsTest& me) { me.pickTransition(-1); }},
        {"right", [](TransitionsTest& me) { me.pickTransition(1); }},
        {"up", [](TransitionsTest& me) { me.pickEffect(-1); }},
        {"down", [](TransitionsTest& me) { me.pickEffect(1); }},
        {"1", [](TransitionsTest& me) { me.toggleEffect(); }},
        {"enter", [](TransitionsTest& me) { me.replay(); }},
    };
    for (const Binding& b : bindings) {
        // The listener outlives this loop, so it captures a copy of the function pointer.
        auto act = b.act;
        addKeyStateListener(b.control, bound(self, [act](TransitionsTest& me, DynamicArray& args) {
                                // The first argument is the key's new state; a false one, as on
                                // release, does nothing, so a press acts once.
                                if (!args.empty() && args[0].asBoolean()) act(me);
                            }));
    }

    Joystick::addJoystick(JOYSTICK, JOYSTICK_X, JOYSTICK_Y);
    // Remembered weakly so that the destructor can tell this driver's stick from one registered
    // later under the same number.
    joystick = Joystick::find(JOYSTICK);
    // The text pollJoystick forms for a stick at rest, so an untouched stick causes no trace on
    // the first step.
    joystickText = "0.00, 0";

    // A field that holds no Font gives null here, and the label is then made without one.
    auto plain = std::dynamic_pointer_cast<Font>(_Plain.getObject());
    label = std::make_shared<Label>(plain ? plain->font : nullptr);
    label->setQuorbelFont(plain);
    label->setWidth(200);
    label->setMultiLine(true);
    label->setColor(0xFFFFFF);
    label->setBackground(true);
    label->setBackgroundColor(0x202030);
    label->setPadding(2);
    label->setLabelX(4);
    label->setLabelY(4);
    if (e->hudLayer) e->hudLayer->addChild(label);

    if (effectOn()) {
        // The engine keeps its passes across scenes; the effect of the last play gives way to
        // this play's own.
        e->clearShaders();
        // A new driver's effect is still null, so applyEffect has nothing of the last play to
        // disable; that is why the engine's passes are cleared first.
        applyEffect();
    }
    updateLabel();
    TRACE("transitions test ready, play " + std::to_string(play));
}

void TransitionsTest::pickTransition(int by) {
    // Made signed before adding, since an unsigned 0 - 1 would not be -1. From slide left, a step
    // of -1 wraps to 10, which is fade.
    const auto next = static_cast<std::int64_t>(transitionIndex()) + by;
    setGameAttribute(TRANSITION_INDEX, Dynamic(static_cast<std::int32_t>(wrappedIndex(next, TRANSITION_COUNT))));
    TRACE(std::string("transition: ") + TRANSITIONS[transitionIndex()].name);
    updateLabel();
}

// Wraps as the transitions do: with 13 effects, one step up from sepia gives 12, posterize.frag.
// While effects are off, the choice is stored and takes hold when toggleEffect turns them on.
void TransitionsTest::pickEffect(int by) {
    const auto next = static_cast<std::int64_t>(effectIndex()) + by;
    setGameAttribute(EFFECT_INDEX, Dynamic(static_cast<std::int32_t>(wrappedIndex(next, EFFECT_COUNT))));
    // A running effect gives way to the new one at once.
    if (effectOn()) applyEffect();
    TRACE(std::string("effect: ") + EFFECTS[effectIndex()].name + (effectOn() ? " on" : " off"));
    updateLabel();
}

void TransitionsTest::toggleEffect() {
    // Worked out before the attribute is written, because effectOn reads that same attribute.
    const bool on = !effectOn();
    setGameAttribute(EFFECT_ON, Dynamic(on));
    if (on) {
        applyEffect();
    } else if (effect) {
        effect->disable();
        // Forgotten after disabling, so a later applyEffect does not disable it a second time.
        effect = nullptr;
    }
    TRACE(std::string("effect: ") + EFFECTS[effectIndex()].name + (on ? " on" : " off"));
    updateLabel();
}

// Disables the previous effect before the new one is made, so this driver has one running at a
// time. It does not look at effectOn; the callers decide whether an effect should run.
void TransitionsTest::applyEffect() {
    if (effect) effect->disable();
    // Without GL the engine traces that shaders are not supported and the frame stays as it is.
    effect = EFFECTS[effectIndex()].make();
    if (effect) effect->enable();
}

void TransitionsTest::replay() {
    // A switch while one is playing is ignored by the engine; so is this press.
    if (isTransitioning()) return;
    const TransitionKind& kind = TRANSITIONS[transitionIndex()];
    TRACE(std::string("replay with ") + kind.name);
    // Switching to the current scene is what restarts it. With rectangle this passes a leave and
    // an enter of 0.5 seconds each; with slide left the leave is null and the enter lasts 1
    // second.
    switchScene(getCurrentScene(), kind.leave ? kind.leave(DURATION) : nullptr,
                kind.enter ? kind.enter(DURATION) : nullptr);
}

void TransitionsTest::step() {
    ++steps;
    Engine* e = Script::engine();
    for (std::size_t i = 0; i < std::size(SPEEDS); ++i) {
        auto runner = e->getActor(FIRST_RUNNER + static_cast<std::int32_t>(i));
        if (!runner) continue;
        // There and back: a triangle wave over TRAVEL pixels.
        const double along = std::fmod(static_cast<double>(steps) * SPEEDS[i], 2 * TRAVEL);
        // The position follows from the step count instead of being added up, so no error builds
        // up. At speed 2, step 100 gives 200, which is past 180, so the runner is on its way back
        // at 20 + 360 - 200 = 180.
        runner->setX(20 + (along <= TRAVEL ? along : 2 * TRAVEL - along));
    }
    pollJoystick();
}

void TransitionsTest::pollJoystick() {
    const std::string now = fixed(Joystick::getJoystickDisDir(JOYSTICK, true), 2) + ", " +
                            fixed(Joystick::getJoystickDisDir(JOYSTICK, false), 0);
    // Compares the rounded text, so movement too small to show is not traced: 0.501 and 0.503 both
    // read 0.50. Without this check each step would trace a line and set the label anew.
    if (now == joystickText) return;
    joystickText = now;
    TRACE("joystick: " + now);
    updateLabel();
}

void TransitionsTest::updateLabel() {
    // There is no label until init has made one.
    if (!label) return;
    label->setText(std::string("transition: ") + TRANSITIONS[transitionIndex()].name + "\\neffect: " +
                   EFFECTS[effectIndex()].name + (effectOn() ? " on" : " off") + "\\njoystick: " + joystickText);
}

void TransitionsTest::drawScene(G& g) {
    // Has to come before the panel and the text, whose coordinates are meant for the screen and
    // not for the scrolled scene.
    g.translateToScreen();
    // The panel changes colour on each play, so the old and the new scene differ.
    g.strokeSize = 0;
    // Play 1 takes the second colour, play 2 the first, and so on in turn.
    g.fillColor = PANEL_COLORS[play % 2];
    g.fillRect(220, 4, 96, 40);
    if (auto plain = std::dynamic_pointer_cast<Font>(_Plain.getObject())) g.setFont(plain);
    g.drawString("play " + std::to_string(play), 228, 20);
}

}  // namespace scripts::enginetest

using scripts::enginetest::TransitionsTest;

// The factory ignores its arguments and returns the shared_ptr that init relies on. Registering
// _Plain lets the font be set by name; init reads it for the label, so it has to be set before
// then.
ORVINT_REGISTER_CLASS(TransitionsTest, "scripts.enginetest.TransitionsTest", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<TransitionsTest>(0, nullptr); })
        .field("_Plain", &TransitionsTest::_Plain);
}
