/*
 * Fits the game's picture to the window and starts the engine once loading is done. Being put on
 * the stage triggers the first layout: settings and window sizes are gathered, a calculation that
 * reads only its input picks the asset scale, root transform, logical size and border bars, and
 * the results go to this root, the engine's static state and the shared static state here. The
 * engine is built later, from the preloader's completion call, so the layout must have run by
 * then. Reload requests and listeners are passed on through a hook object that the start-up code
 * supplies. Tracing is switched here too, from the settings.
 */
#include "Universal.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/ScaleMode.h"
#include "com/quorbel/utils/ToolsetInterface.h"
#include "platform/app/Application.h"
#include "platform/app/ProgramOptions.h"
#include "platform/app/Window.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Process.h"
#include "platform/core/StaticState.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using com::quorbel::Config;
using com::quorbel::Engine;
using com::quorbel::graphics::Scale;
using com::quorbel::graphics::ScaleMode;
using platform::core::Trace;
using com::quorbel::utils::ToolsetInterface;

namespace {
constexpr const char* UNIVERSAL_CLASS = "Universal";
}

// Turns a computed side length into whole pixels, dropping the fraction: 1365.9 gives 1365. Zero
// is the refusal value, returned for anything below 1 or above the limit, so callers must test for
// it before resizing.
int Universal::windowPixels(double size) {
    // Compared before the cast: converting NaN, infinity or a value beyond int is undefined.
    if (!(size >= 1) || size > MAX_WINDOW_PIXELS) return 0;
    return static_cast<int>(size);
}

Universal::Universal() {
    // The listener is kept in a member because onAdded has to hand the same object back to remove
    // it.
    addedListener = platform::events::makeListener([this](platform::events::Event&) { onAdded(); });
    addEventListener(platform::events::Event::ADDED_TO_STAGE, addedListener);
}

// The engine goes first: it still reaches its display children under this root.
Universal::~Universal() { engine.reset(); }

void Universal::onAdded() {
    // Removed first, so that being taken off the stage and added again does not run the set-up a
    // second time.
    removeEventListener(platform::events::Event::ADDED_TO_STAGE, addedListener);
    initServices();
    // Must exist before initScreen, which draws into it without a null check.
    maskLayer = std::make_shared<platform::display::Shape>();
    initScreen(Config::state().startInFullScreen);
}

int Universal::firstScene() const {
    // A scene given on the command line wins over the one the base class would choose.
    const auto& wanted = platform::app::ProgramOptions::current().scene;
    return wanted ? *wanted : EngineRoot::firstScene();
}

bool Universal::firstSceneAsked() const { return platform::app::ProgramOptions::current().scene.has_value(); }

bool Universal::isHeadless() const { return platform::app::ProgramOptions::current().headless; }

// The largest of the steps 4, 3, 2, 1.5 and 1 at which the game fits on both axes. A 640 x 480
// game on 1366 x 768 gets 1.5: twice the height would need 960. The floor is 1 even when the area
// is smaller than the game. The factors are doubles, so the products cannot overflow int.
double Universal::getDesiredScale(double w, double h, int gw, int gh) {
    if (w >= 4.0 * gw && h >= 4.0 * gh) return 4;
    if (w >= 3.0 * gw && h >= 3.0 * gh) return 3;
    if (w >= 2.0 * gw && h >= 2.0 * gh) return 2;
    if (w >= (3.0 * gw) * 0.5 && h >= (3.0 * gh) * 0.5) return 1.5;
    return 1;
}

Universal::ScreenLayout Universal::computeScreen(const ScreenInput& in) {
    ScreenLayout out;
    // Compares addresses, not values: the list has to hold pointers to the Scale constants
    // themselves, and a copy of one would not match.
    auto enabled = [&](const Scale& s) { return std::find(in.scales.begin(), in.scales.end(), &s) != in.scales.end(); };
    if (in.fullScreen) {
        out.windowWidth = in.fullScreenWidth;
        out.windowHeight = in.fullScreenHeight;
    } else {
        out.windowWidth = in.stageWidth * in.gameScale;
        out.windowHeight = in.stageHeight * in.gameScale;
    }
    out.desired = getDesiredScale(out.windowWidth, out.windowHeight, in.stageWidth, in.stageHeight);
    out.full = getDesiredScale(in.fullScreenWidth, in.fullScreenHeight, in.stageWidth, in.stageHeight);
    // Forced high-resolution assets are chosen for the whole screen, even while the game runs in a
    // smaller window.
    out.theoretical = in.forceHiResAssets ? out.full : out.desired;
    const double t = out.theoretical;
    // Takes the largest enabled asset scale that does not exceed the theoretical one. With a
    // theoretical scale of 3 and only 2x enabled, the 3x test fails and 2x is used. The last
    // branch does not consult the list, so 1x is the fallback even when it is not enabled.
    if (t == 4 && enabled(Scale::_4X)) {
        out.scale = 4, out.imgBase = "4x";
    } else if (t >= 3 && enabled(Scale::_3X)) {
        out.scale = 3, out.imgBase = "3x";
    } else if (t >= 2 && enabled(Scale::_2X)) {
        out.scale = 2, out.imgBase = "2x";
    } else if (t >= 1.5 && enabled(Scale::_1_5X)) {
        out.scale = 1.5, out.imgBase = "1.5x";
    } else {
        out.scale = 1, out.imgBase = "1x";
    }

    // The game's size in asset pixels, which is the root's own coordinate space before its scale
    // is applied.
    const double W = in.stageWidth * out.scale;
    const double H = in.stageHeight * out.scale;
    const double rx = out.windowWidth / W;
    const double ry = out.windowHeight / H;
    // A window of exactly the game's size needs no transform unless high-resolution assets are
    // forced. A 640 x 480 game in a window of that size on a 2560 x 1440 screen then loads 3x
    // assets, if enabled, and its 1920 x 1440 picture must be shrunk to a third.
    if (in.forceHiResAssets || out.windowWidth != in.stageWidth || out.windowHeight != in.stageHeight) {
        bool centre = true;
        switch (in.scaleMode) {
            case ScaleMode::FULLSCREEN:
                // Only makes up the gap between the wanted scale and the assets found: wanting 2
                // with 1.5x assets scales by 1.333. The picture stays at the top left, and in full
                // screen the logical size below grows to use the rest.
                if (out.desired != out.scale) out.scaleX = out.scaleY = out.desired / out.scale;
                centre = false;
                break;
            case ScaleMode::STRETCH_TO_FIT:
                out.scaleX = rx, out.scaleY = ry;
                break;
            case ScaleMode::SCALE_TO_FIT_LETTERBOX:
                out.scaleX = out.scaleY = std::min(rx, ry);
                break;
            case ScaleMode::SCALE_TO_FIT_FILL:
                // The larger ratio covers the window and lets the other axis overflow. A 960 x 720
                // picture on 1366 x 768 becomes 1024.5 high, so centring gives y = -128.25 and
                // crops top and bottom equally.
                out.scaleX = out.scaleY = std::max(rx, ry);
                break;
            case ScaleMode::SCALE_TO_FIT_FULLSCREEN:
                out.scaleX = out.scaleY = std::min(rx, ry);
                centre = false;
                break;
            case ScaleMode::NO_SCALING:
                if (out.desired != out.scale) out.scaleX = out.scaleY = out.desired / out.scale;
                break;
            default:
                break;
        }
        if (centre) {
            out.x += 0.5 * (out.windowWidth - out.scaleX * W);
            out.y += 0.5 * (out.windowHeight - out.scaleY * H);
        }
    }

    out.logicalWidth = in.stageWidth;
    out.logicalHeight = in.stageHeight;
    if (in.fullScreen && (in.scaleMode == ScaleMode::FULLSCREEN || in.scaleMode == ScaleMode::SCALE_TO_FIT_FULLSCREEN)) {
        // These modes show more of the game's world instead of borders, so the logical size is the
        // window measured in game units.
        out.logicalWidth = out.windowWidth / out.scaleX / out.scale;
        out.logicalHeight = out.windowHeight / out.scaleY / out.scale;
        // Logical sizes are kept whole, and the scale is then stretched slightly so that they
        // still fill the window. In FULLSCREEN mode at 1366 x 768 with 1.5x assets, the width
        // 910.67 becomes 910 and scaleX goes from 1 to about 1.0007.
        if (out.logicalWidth != std::trunc(out.logicalWidth) || out.logicalHeight != std::trunc(out.logicalHeight)) {
            out.logicalWidth = std::trunc(out.logicalWidth);
            out.logicalHeight = std::trunc(out.logicalHeight);
            out.scaleX = out.windowWidth / out.scale / out.logicalWidth;
            out.scaleY = out.windowHeight / out.scale / out.logicalHeight;
        }
    }

    if (in.fullScreen && (in.scaleMode == ScaleMode::SCALE_TO_FIT_LETTERBOX || in.scaleMode == ScaleMode::NO_SCALING)) {
        const double x = out.x, y = out.y;
        // Four bars around the game area, in the root's coordinates: top, left, right, bottom. A
        // 960 x 720 picture at scale 1 on 1366 x 768 sits at x = 203, y = 24, so the side bars are
        // 203 wide and the top and bottom ones 24 high and 1366 wide.
        out.mask = {{-x, -y, out.windowWidth, y}, {-x, 0, x, H}, {W, 0, x, H}, {-x, H, out.windowWidth, y}};
    }
    return out;
}

// Applies the display mode, then lays the game out for it. Window and stage may each be missing,
// and each use is guarded. The mode is settled before anything is measured, because a refused full
// screen changes which sizes the layout starts from.
void Universal::initScreen(bool fullScreen) {
    // Its figures are debug lines: printed on every start they would bury what matters.
    TRACE_DEBUG(UNIVERSAL_CLASS, "initScreen");
    platform::display::Stage* stage = getStage();
    platform::app::Window* window = state().window;
    if (window) {
        window->setFullscreen(fullScreen);
        // Refused by the window system: laid out for the window the game is shown in.
        if (fullScreen && !window->getFullscreen()) fullScreen = false;
    }
    if (stage) stage->setFullScreen(fullScreen);
    if (!fullScreen) {
        const int w = windowPixels(Config::state().stageWidth * Config::state().gameScale);
        const int h = windowPixels(Config::state().stageHeight * Config::state().gameScale);
        if (w == 0 || h == 0) {
            TRACE_CLASS(UNIVERSAL_CLASS,
                        "initScreen: the window size " + platform::core::numberToString(Config::state().stageWidth) +
                            " x " + platform::core::numberToString(Config::state().stageHeight) + " times gameScale " +
                            platform::core::numberToString(Config::state().gameScale) + " is not 1 to " +
                            std::to_string(MAX_WINDOW_PIXELS) + " pixels a side; the window keeps its size.");
        } else if (window) {
            window->resize(w, h);
        }
        // The stage is the window's drawing area; it follows at once so this frame draws right.
        if (stage && w > 0 && h > 0 && (stage->getStageWidth() != w || stage->getStageHeight() != h)) {
            stage->setSize(w, h);
        }
    }
    if (stage) {
        stage->setX(0), stage->setY(0), stage->setScaleX(1), stage->setScaleY(1);
    }
    setX(0), setY(0), setScaleX(1), setScaleY(1);
    Engine::state().stage = stage;

    ScreenInput in;
    in.stageWidth = Config::state().stageWidth;
    in.stageHeight = Config::state().stageHeight;
    in.gameScale = Config::state().gameScale;
    in.scaleMode = Config::state().scaleMode;
    in.scales = Config::state().scales;
    in.forceHiResAssets = Config::state().forceHiResAssets;
    in.fullScreen = fullScreen;
    if (window) {
        // The full-screen size is needed in windowed mode too, for forced high-resolution assets.
        // Negative sizes are clamped first, since the unsigned cast would turn them into huge
        // ones.
        in.fullScreenWidth = static_cast<unsigned>(std::max(0, window->getFullScreenWidth()));
        in.fullScreenHeight = static_cast<unsigned>(std::max(0, window->getFullScreenHeight()));
    } else if (stage) {
        in.fullScreenWidth = static_cast<unsigned>(stage->getStageWidth());
        in.fullScreenHeight = static_cast<unsigned>(stage->getStageHeight());
    }
    const ScreenLayout out = computeScreen(in);

    State& s = state();
    s.windowWidth = out.windowWidth;
    s.windowHeight = out.windowHeight;
    TRACE_DEBUG(UNIVERSAL_CLASS, "Game Width: " + std::to_string(Config::state().stageWidth));
    TRACE_DEBUG(UNIVERSAL_CLASS, "Game Height: " + std::to_string(Config::state().stageHeight));
    TRACE_DEBUG(UNIVERSAL_CLASS, "Game Scale: " + platform::core::numberToString(Config::state().gameScale));
    TRACE_DEBUG(UNIVERSAL_CLASS, "Window Width: " + platform::core::numberToString(s.windowWidth));
    TRACE_DEBUG(UNIVERSAL_CLASS, "Window Height: " + platform::core::numberToString(s.windowHeight));
    TRACE_DEBUG(UNIVERSAL_CLASS, "FullScreen Width: " + std::to_string(in.fullScreenWidth));
    TRACE_DEBUG(UNIVERSAL_CLASS, "FullScreen Height: " + std::to_string(in.fullScreenHeight));
    std::string list = "[";
    for (std::size_t i = 0; i < Config::state().scales.size(); ++i) {
        if (i) list += ',';
        list += Config::state().scales[i]->toString();
    }
    TRACE_DEBUG(UNIVERSAL_CLASS, "Enabled Scales: " + list + "]");
    TRACE_DEBUG(UNIVERSAL_CLASS, "Scale Mode: " + ScaleMode::toString(Config::state().scaleMode));
    // The asset scale and its folder name are set as a pair from one layout, so coordinates and
    // loaded images agree.
    Engine::state().SCALE = out.scale;
    Engine::state().IMG_BASE = out.imgBase;
    TRACE_DEBUG(UNIVERSAL_CLASS, "Theoretical Scale: " + platform::core::numberToString(out.theoretical));
    TRACE_DEBUG(UNIVERSAL_CLASS, "Asset Scale: " + Engine::state().IMG_BASE);

    setX(out.x), setY(out.y), setScaleX(out.scaleX), setScaleY(out.scaleY);
    s.logicalWidth = out.logicalWidth;
    s.logicalHeight = out.logicalHeight;
    Engine::state().screenScaleX = out.scaleX;
    Engine::state().screenScaleY = out.scaleY;

    auto& g = *maskLayer->getGraphics();
    // Cleared even when there are no bars, so those of an earlier layout do not remain after a
    // mode change.
    g.clear();
    if (!out.mask.empty()) {
        g.beginFill(stage ? stage->getColor() : 0);
        for (const Rect& r : out.mask) g.drawRect(r.x, r.y, r.width, r.height);
        g.endFill();
    }
    TRACE_DEBUG(UNIVERSAL_CLASS, "Logical Width: " + platform::core::numberToString(s.logicalWidth));
    TRACE_DEBUG(UNIVERSAL_CLASS, "Logical Height: " + platform::core::numberToString(s.logicalHeight));
    TRACE_DEBUG(UNIVERSAL_CLASS, "Scale X: " + platform::core::numberToString(out.scaleX));
    TRACE_DEBUG(UNIVERSAL_CLASS, "Scale Y: " + platform::core::numberToString(out.scaleY));
}

void Universal::preloaderComplete() {
    // A scene that cannot be loaded never reaches here: the engine reports it and ends the
    // program itself.
    auto* app = platform::app::Application::current();
    try {
        // The member is assigned only after the constructor returns, so code running inside that
        // constructor cannot reach the new engine through it.
        engine = std::make_shared<Engine>(this);
    } catch (const platform::app::ProgramOptions::UsageError& e) {
        // A --scene the game has no scene for: a usage error like the others, in one line.
        engine = nullptr;
        const auto& arguments = platform::app::ProgramOptions::current().arguments;
        std::fprintf(stderr, "%s: %s\n", arguments.empty() ? "orvint" : arguments.front().c_str(), e.what());
        // Status 2 marks bad switches, while other failures below end with -1. Handlers are tried
        // in order, so this one has to stay ahead of the general one.
        if (app) app->quit(2);
    } catch (const std::exception& e) {
        engine = nullptr;
        if (Config::state().useGciLogging) {
            TRACE_CLASS(UNIVERSAL_CLASS, e.what());
            ToolsetInterface::preloadedUpdate();
        }
        // Reported as an escaped error, and the program ends with its status, as it does for a
        // missing first scene: without an engine nothing would run but a black window.
        platform::core::Process::reportEscapedError(e);
        if (app) app->quit(-1);
    }
    // The stage was sized before this engine existed, so the events are sent again for listeners
    // added since. This also runs after a caught failure, when a listener can find the engine
    // null.
    if (platform::display::Stage* stage = getStage()) {
        platform::events::Event resize(platform::events::Event::RESIZE);
        stage->dispatchEvent(resize);
        if (state().window && state().window->getFullscreen()) {
            platform::events::Event full(platform::events::Event::FULL_SCREEN);
            stage->dispatchEvent(full);
        }
    }
}

Universal::State& Universal::state() {
    static State s;
    return s;
}

// Assigns into the existing object instead of replacing it, so references from state() and the
// field addresses registered below stay valid.
void Universal::resetStatics() { state() = State{}; }

// Keeps a plain pointer without taking ownership: the window must outlive its use here, and has to
// be set before initScreen for that call to resize it.
void Universal::initWindow(platform::app::Window* w) { state().window = w; }

void Universal::reloadGame() {
    // Does nothing until the start-up code has set both the hook object and its function.
    if (StartupClass* am = state().am; am && am->reloadGame) am->reloadGame();
}

void Universal::addReloadListener(std::function<void()> fn) {
    // The list belongs to the start-up side, so listeners outlast the root that a reload replaces.
    // Without a list the function is dropped silently.
    if (StartupClass* am = state().am; am && am->reloadListeners) am->reloadListeners->push_back(std::move(fn));
}

// Passing true turns tracing on even in release mode. False and no value act alike: both leave the
// choice to releaseMode, so false does not silence a build that is not in release mode.
void Universal::setupTracing(std::optional<bool> enable) {
    std::optional<platform::core::TraceHandler>& oldTrace = state().oldTrace;
    // Whatever was installed before the first call (a test's recorder, say), not the default.
    if (!oldTrace) oldTrace = Trace::handler();
    if (enable.value_or(false) || !Config::state().releaseMode) {
        if (Config::state().useGciLogging) {
            Trace::setHandler(&ToolsetInterface::gciTrace);
        } else {
            // Puts the remembered handler back, which matters when an earlier call had installed
            // the tool's handler or silenced tracing.
            Trace::setHandler(*oldTrace);
        }
        Trace::setLogLevel(5);
    } else {
        Trace::silence();
        Trace::setLogLevel(0);
    }
}

ORVINT_STATIC_STATE_PROCESS(Universal, "Universal");

// The engine and scripts read the fitted and logical sizes by name; a reload request goes
// through reloadGame.
ORVINT_REGISTER_CLASS(Universal, "Universal", platform::core::Object) {
    // The fields are registered by address, so scripts read the values of the latest layout
    // without registering again.
    auto& s = Universal::state();
    c.noFactory()
        .method("initScreen", &Universal::initScreen)
        .method("preloaderComplete", &Universal::preloaderComplete)
        .staticField("windowWidth", &s.windowWidth)
        .staticField("windowHeight", &s.windowHeight)
        .staticField("logicalWidth", &s.logicalWidth)
        .staticField("logicalHeight", &s.logicalHeight)
        .staticMethod("reloadGame", &Universal::reloadGame)
        .staticMethod("setupTracing", &Universal::setupTracing);
}
