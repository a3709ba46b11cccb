// Frame animations as the engine runs them each frame: 300 actors' animations advanced one
// logic step and drawn through the drawing context, beside the floor of plain bitmap fills of
// the very frames they show. Both render the stage, so the difference is the animation's own cost.
#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/BitmapAnimation.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using com::quorbel::graphics::BitmapAnimation;
using com::quorbel::models::actor::Animation;
using platform::display::BitmapData;

constexpr int ANIMATIONS = 300;
constexpr int FRAMES = 4;
constexpr int SIZE = 32;
constexpr int STEP_MS = 10;

struct Scene {
    Scene() {
        com::quorbel::models::GameModel::makeEmpty();
        com::quorbel::Engine::state().SCALE = 1;
        stage->addChild(shape);
        // Four models of four 100 ms looping frames, shared as actors share them.
        for (int m = 0; m < 4; ++m) {
            auto model = Animation::make(m, "walk", &sprite, nullptr, nullptr, true, false, SIZE * FRAMES, SIZE, 0, 0,
                                         std::vector<std::int32_t>(FRAMES, 100), FRAMES, FRAMES, 1);
            for (int f = 0; f < FRAMES; ++f) {
                model->frames[static_cast<std::size_t>(f)] =
                    std::make_shared<BitmapData>(SIZE, SIZE, true, 0xC0806040u + static_cast<std::uint32_t>(m * 16 + f));
            }
            sprite.animations[m] = model;
            models.push_back(model);
        }
        for (int i = 0; i < ANIMATIONS; ++i) {
            animations.push_back(std::make_shared<BitmapAnimation>(models[static_cast<std::size_t>(i % 4)]));
            // Out of step with each other, so frames change on different steps.
            animations.back()->update(static_cast<double>((i * 7) % 100));
        }
        g->graphics = shape->getGraphics().get();
    }
    static double px(int i) { return (i * 29) % (480 - SIZE); }
    static double py(int i) { return (i * 17) % (432 - SIZE); }

    com::quorbel::models::actor::Sprite sprite{7, 0, "Bench", 0, true};
    std::vector<std::shared_ptr<Animation>> models;
    std::vector<std::shared_ptr<BitmapAnimation>> animations;
    std::shared_ptr<platform::display::Stage> stage = std::make_shared<platform::display::Stage>(480, 432, 0);
    std::shared_ptr<platform::display::Shape> shape = std::make_shared<platform::display::Shape>();
    std::shared_ptr<com::quorbel::graphics::G> g = std::make_shared<com::quorbel::graphics::G>();
};

void BM_FrameAnimationsUpdatedAndDrawn(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        s.shape->getGraphics()->clear();
        for (int i = 0; i < ANIMATIONS; ++i) {
            auto& a = *s.animations[static_cast<std::size_t>(i)];
            a.update(STEP_MS);
            a.draw(*s.g, Scene::px(i), Scene::py(i), 0, 1);
        }
        s.stage->render();
        benchmark::DoNotOptimize(s.stage->getBuffer().pixels);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ANIMATIONS);
}
BENCHMARK(BM_FrameAnimationsUpdatedAndDrawn)->Unit(benchmark::kMicrosecond);

// The floor: the same frames, already chosen, filled straight into the surface.
void BM_PlainFillsOfTheSameFrames(benchmark::State& state) {
    Scene s;
    std::vector<std::shared_ptr<BitmapData>> shown;
    for (const auto& a : s.animations) shown.push_back(a->getBitmapData());
    for (auto _ : state) {
        auto& gr = *s.shape->getGraphics();
        gr.clear();
        for (int i = 0; i < ANIMATIONS; ++i) {
            const double x = Scene::px(i), y = Scene::py(i);
            platform::geom::Matrix m(1, 0, 0, 1, x, y);
            gr.beginBitmapFill(shown[static_cast<std::size_t>(i)], &m, true, false);
            gr.drawRect(x, y, SIZE, SIZE);
            gr.endFill();
        }
        s.stage->render();
        benchmark::DoNotOptimize(s.stage->getBuffer().pixels);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ANIMATIONS);
}
BENCHMARK(BM_PlainFillsOfTheSameFrames)->Unit(benchmark::kMicrosecond);

// The animation clock alone: 300 updates per step, nothing drawn.
void BM_FrameAnimationsUpdatedOnly(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        for (const auto& a : s.animations) a->update(STEP_MS);
        benchmark::DoNotOptimize(s.animations.front()->frameIndex);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ANIMATIONS);
}
BENCHMARK(BM_FrameAnimationsUpdatedOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
