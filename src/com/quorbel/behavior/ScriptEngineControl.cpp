// Engine control, time and random: pause, full screen, screen and window sizes, the screenshot,
// offscreen margins, the time scale, random numbers, fonts, atlas queues, physics debug drawing
// and the end of the program. No state of its own: everything lives in the engine.
#include "com/quorbel/Data.h"
#include "com/quorbel/EngineDebugDraw.h"
#include "com/quorbel/behavior/ScriptRegistration.h"
#include "com/quorbel/models/Atlas.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/GameModel.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Process.h"
#include "platform/core/Random.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"

#include <cmath>

namespace com::quorbel::behavior {

// Gives null for three cases a caller cannot tell apart: no Data yet, an ID nothing knows, and an
// ID that names something other than a font.
std::shared_ptr<models::Font> Script::getFont(std::int32_t fontID) {
    if (!Data::exists()) return nullptr;
    auto& data = Data::get();
    // Asked only for an ID the index knows: an unknown one gives null without the loader's trace.
    auto built = data.resources.map.find(fontID);
    // An entry in the map counts only when its pointer is set. A null entry is not proof by
    // itself, so the ID must then be found in resourceLookup.
    const bool known = (built != data.resources.map.end() && built->second) || data.resourceLookup.contains(fontID);
    if (!known) return nullptr;
    // The cast yields null when the ID belongs to another kind of resource, so a wrong ID never
    // comes back as a mistyped font.
    return std::dynamic_pointer_cast<models::Font>(data.resources.get(fontID));
}

void Script::pause() {
    // Goes through the running engine and does nothing when there is none, unlike pauseAll, which
    // only sets a flag on the shared state.
    if (Engine* e = engine()) e->pause();
}

void Script::unpause() {
    if (Engine* e = engine()) e->unpause();
}

// Writes the flag directly, so it needs no engine instance and does not run Engine::pause().
void Script::pauseAll() { Engine::state().paused = true; }

void Script::unpauseAll() { Engine::state().paused = false; }

void Script::toggleFullScreen() {
    if (Engine* e = engine()) e->toggleFullScreen();
}

std::int32_t Script::getScreenWidth() { return Engine::state().screenWidth; }

std::int32_t Script::getScreenHeight() { return Engine::state().screenHeight; }

std::int32_t Script::getStageWidth() {
    const auto* stage = Engine::state().stage;
    // Without a stage the width is 0, so callers that divide by it must check first.
    return stage ? stage->getStageWidth() : 0;
}

std::int32_t Script::getStageHeight() {
    const auto* stage = Engine::state().stage;
    return stage ? stage->getStageHeight() : 0;
}

std::shared_ptr<platform::display::BitmapData> Script::captureScreenshot() {
    const auto* stage = Engine::state().stage;
    // With no stage, or a side of 0, the caller gets one opaque white pixel instead of null and
    // can still use the result as a bitmap.
    if (!stage || stage->getStageWidth() <= 0 || stage->getStageHeight() <= 0) {
        return std::make_shared<platform::display::BitmapData>(1, 1, true, 0xFFFFFFFF);
    }
    return stage->toBitmapData();
}

void Script::setOffscreenTolerance(double top, double left, double bottom, double right) {
    using platform::core::truncTo;
    auto& s = Engine::state();
    // Fractions are cut towards zero: 10.9 is stored as 10 and -0.5 as 0. The parameters run top,
    // left, bottom, right, while the assignments below put right before bottom, so match them by
    // name when editing.
    s.paddingTop = truncTo<std::int32_t>(top);
    s.paddingLeft = truncTo<std::int32_t>(left);
    s.paddingRight = truncTo<std::int32_t>(right);
    s.paddingBottom = truncTo<std::int32_t>(bottom);
}

bool Script::isTransitioning() {
    Engine* e = engine();
    // No engine counts as no transition.
    return e && e->isTransitioning();
}

// Stored exactly as given; zero, negative and NaN values are not filtered here.
void Script::setTimeScale(double scale) { Engine::state().timeScale = scale; }

double Script::randomFloat() { return platform::core::Random::next(); }

double Script::randomFloatBetween(double low, double high) {
    // Drawn before the branch, so each call takes one number from the generator whichever way
    // round the bounds are.
    const double r = platform::core::Random::next();
    // Written so that a NaN bound takes the second form, as the comparison is false.
    if (high >= low) return low + r * (high - low);
    // Reached when the bounds are swapped: low 10, high 4 and r 0.25 give 4 + 0.25 * 6 = 5.5.
    return high + r * (low - high);
}

std::int32_t Script::randomInt(std::int32_t low, std::int32_t high) {
    // Held in 64 bits so that the subtraction below is done in 64 bits too; over the full int
    // range the difference alone is 4294967295.
    const std::int64_t from = std::min(low, high);
    // Up to 2^32 values: the span does not fit an int.
    const std::int64_t span = static_cast<std::int64_t>(std::max(low, high)) - from + 1;
    // Both bounds can come up. For 3 and 6 the span is 4, and r = 0.8 gives floor(3.2) = 3, hence
    // 6. Equal bounds give span 1 and offset 0.
    auto offset = static_cast<std::int64_t>(std::floor(platform::core::Random::next() * static_cast<double>(span)));
    // r < 1 keeps the product below span; the guard costs nothing should rounding reach it.
    if (offset >= span) offset = span - 1;
    // The offset is at most span - 1, so the sum never passes the larger bound and the narrowing
    // loses nothing.
    return static_cast<std::int32_t>(from + offset);
}

void Script::loadAtlas(std::int32_t atlasID) {
    // Only queues the request. The ID is both key and value, so asking again for the same atlas
    // lands on the same key.
    if (Engine* e = engine(); e && e->atlasesToLoad) e->atlasesToLoad->set(atlasID, atlasID);
}

void Script::unloadAtlas(std::int32_t atlasID) {
    // Touches the unload queue alone; a load request for the same ID stays in its own queue.
    if (Engine* e = engine(); e && e->atlasesToUnload) e->atlasesToUnload->set(atlasID, atlasID);
}

bool Script::atlasIsLoaded(std::int32_t atlasID) {
    const auto& model = models::GameModel::state().instance;
    if (!model) return false;
    auto it = model->atlases.find(atlasID);
    // Looks at the model and not at the queues, so a request that is merely queued does not make
    // this true. An atlas that is listed but not active also counts as not loaded.
    return it != model->atlases.end() && it->second && it->second->active;
}

namespace {
// Stale debug shapes would stay on screen until the world draws again.
void clearDebugDrawing() {
    const auto& s = Engine::state();
    // The order matters: the drawer is tested before its graphics are reached through it.
    if (s.NO_PHYSICS || !s.debugDrawer || !s.debugDrawer->graphics) return;
    s.debugDrawer->graphics->clear();
}
}  // namespace

void Script::enableDebugDrawing() {
    // The flag changes even when there is no drawer to clear, so the setting holds for a drawer
    // that appears later.
    Engine::state().DEBUG_DRAW = true;
    clearDebugDrawing();
}

void Script::disableDebugDrawing() {
    Engine::state().DEBUG_DRAW = false;
    clearDebugDrawing();
}

std::string Script::gameURL() { return ""; }

void Script::exitGame() { platform::core::Process::exitGame(0); }

namespace registration {

void engineControl(ScriptBuilder& c) {
    // The strings are the names under which the methods are registered; renaming a C++ method does
    // not change them. No default arguments are given here.
    c.staticMethod("getFont", &Script::getFont)
        .staticMethod("pause", &Script::pause)
        .staticMethod("unpause", &Script::unpause)
        .staticMethod("pauseAll", &Script::pauseAll)
        .staticMethod("unpauseAll", &Script::unpauseAll)
        .staticMethod("toggleFullScreen", &Script::toggleFullScreen)
        .staticMethod("getScreenWidth", &Script::getScreenWidth)
        .staticMethod("getScreenHeight", &Script::getScreenHeight)
        .staticMethod("getStageWidth", &Script::getStageWidth)
        .staticMethod("getStageHeight", &Script::getStageHeight)
        .staticMethod("captureScreenshot", &Script::captureScreenshot)
        .staticMethod("setOffscreenTolerance", &Script::setOffscreenTolerance)
        .staticMethod("isTransitioning", &Script::isTransitioning)
        .staticMethod("setTimeScale", &Script::setTimeScale)
        .staticMethod("randomFloat", &Script::randomFloat)
        .staticMethod("randomFloatBetween", &Script::randomFloatBetween)
        .staticMethod("randomInt", &Script::randomInt)
        .staticMethod("loadAtlas", &Script::loadAtlas)
        .staticMethod("unloadAtlas", &Script::unloadAtlas)
        .staticMethod("atlasIsLoaded", &Script::atlasIsLoaded)
        .staticMethod("enableDebugDrawing", &Script::enableDebugDrawing)
        .staticMethod("disableDebugDrawing", &Script::disableDebugDrawing)
        .staticMethod("gameURL", &Script::gameURL)
        .staticMethod("exitGame", &Script::exitGame);
}

}  // namespace registration

}  // namespace com::quorbel::behavior
