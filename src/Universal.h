// The engine's root display object: ApplicationMain puts it on the stage, which runs its screen
// set-up (asset scale, window size, fitting, logical size, letterbox mask); once preloading
// completes it makes the engine, which builds its layers under it, and owns it. Its statics also hold the trace handler set-up and
// the route from a game reload request to ApplicationMain.
#pragma once

#include "com/quorbel/ConfigSettings.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/graphics/Scale.h"
#include "platform/core/Trace.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::app {
class Window;
}
namespace com::quorbel {
class Engine;
}

class Universal : public com::quorbel::EngineRoot {
public:
    // What Universal reaches of the start-up class (ApplicationMain stores it in `am`).
    struct StartupClass {
        std::function<void()> reloadGame;
        std::vector<std::function<void()>>* reloadListeners = nullptr;
    };

    // The screen set-up's inputs and results, apart from the display objects they are applied to.
    struct ScreenInput {
        int stageWidth = 0;
        int stageHeight = 0;
        double gameScale = 1;
        int scaleMode = 0;
        std::vector<const com::quorbel::graphics::Scale*> scales;
        bool forceHiResAssets = false;
        bool fullScreen = false;
        // The screen's size, for full screen and for forceHiResAssets.
        unsigned fullScreenWidth = 0;
        unsigned fullScreenHeight = 0;
    };
    struct Rect {
        double x, y, width, height;
    };
    struct ScreenLayout {
        double desired = 1, full = 1, theoretical = 1;
        double scale = 1;            // Engine.SCALE
        std::string imgBase = "1x";  // Engine.IMG_BASE
        double windowWidth = 0, windowHeight = 0;
        double logicalWidth = 0, logicalHeight = 0;
        double scaleX = 1, scaleY = 1;
        double x = 0, y = 0;
        // The letterbox bands in the mask layer's coordinates; empty when there are none.
        std::vector<Rect> mask;
    };

    Universal();
    ~Universal() override;

    platform::display::ShapePtr maskLayer;
    // Made by preloaderComplete; null before, and when making it failed.
    std::shared_ptr<com::quorbel::Engine> engine;

    void initServices() {}
    void initScreen(bool fullScreen) override;
    double getLogicalWidth() const override { return state().logicalWidth; }
    double getLogicalHeight() const override { return state().logicalHeight; }
    platform::display::ShapePtr getMaskLayer() const override { return maskLayer; }
    platform::app::Window* getWindow() const override { return state().window; }
    // From the command line: --scene in place of the configured first scene, and --headless.
    int firstScene() const override;
    bool firstSceneAsked() const override;
    bool isHeadless() const override;
    // Creates the engine once preloading completed. An error is reported and start-up goes on
    // (the window keeps showing the stage).
    void preloaderComplete();

    static double getDesiredScale(double width, double height, int gameWidth, int gameHeight);
    // A window side in whole pixels: the size truncated, or 0 when it is not 1 to
    // MAX_WINDOW_PIXELS (NaN, infinite, zero, negative, absurd).
    static constexpr int MAX_WINDOW_PIXELS = com::quorbel::CONFIG_MAX_WINDOW_SIDE;
    static int windowPixels(double size);
    static ScreenLayout computeScreen(const ScreenInput& in);

    static void initWindow(platform::app::Window* window);
    static void reloadGame();
    static void addReloadListener(std::function<void()> fn);
    // enable: nullopt counts as false.
    static void setupTracing(std::optional<bool> enable);

    // The class's engine-wide values; they live as long as the process (a reload keeps them).
    struct State {
        StartupClass* am = nullptr;
        // Non-owning; the application owns its window.
        platform::app::Window* window = nullptr;
        // The handler installed before the first setupTracing; set once.
        std::optional<platform::core::TraceHandler> oldTrace;
        double windowWidth = 0;
        double windowHeight = 0;
        double logicalWidth = 0;
        double logicalHeight = 0;
    };
    static State& state();
    static void resetStatics();


private:
    void onAdded();

    platform::events::Listener addedListener;
};
