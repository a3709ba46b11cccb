// The engine's drawing pass and the context: each batch starts from reset settings on its own
// surface, and the drawn-string cache ages once per drawn frame.
#include "DrawingFixture.h"

#include "../support/EngineTestSupport.h"

#include "com/quorbel/models/Actor.h"
#include "platform/display/Sprite.h"

#include <string>
#include <vector>

namespace {

using com::quorbel::graphics::G;
using platform::core::Dynamic;
using platform::core::DynamicArray;

struct EngineDraw : ::testing::Test {
    // Game fonts and actors ask the game model about their atlas.
    bool model = (com::quorbel::models::GameModel::makeEmpty(), true);
    testsupport::BareEngine t;
    com::quorbel::Engine& e = *t.engine;
};

TEST_F(EngineDraw, EachBatchStartsFromResetSettingsAndTheCacheAgesPerFrame) {
    auto layer = e.interactiveLayers->items.at(0);
    auto font = std::make_shared<com::quorbel::models::Font>(4, 1, "tiny", false);
    font->font = drawtest::tinyFont();
    font->fontScale = 1;
    com::quorbel::Engine::state().cameraX = 8;

    auto actor = std::make_shared<com::quorbel::models::Actor>();
    actor->layer = layer;
    actor->colX = 12, actor->colY = 7;
    std::vector<std::string> seen;
    int frame = 0;
    actor->whenDrawingListeners.push(Dynamic::function([&](DynamicArray& args) {
        auto g = args[0].getObjectAs<G>();
        seen.push_back("actor " + std::to_string(g->x) + (g->fillColor == 0 && g->alpha == 1 ? "" : " dirty"));
        // Changed here, they stay for the rest of this batch only.
        g->fillColor = 0xFF;
        g->alpha = 0.5;
        g->setFont(font);
        if (frame == 0) g->drawString("A", 0, 0);
        return Dynamic();
    }));
    e.allActors->set(0, actor);
    e.whenDrawingListeners.push(Dynamic::function([&](DynamicArray& args) {
        auto g = args[0].getObjectAs<G>();
        seen.push_back(std::string("scene") + (g->drawActor || g->x != 0 || g->fillColor != 0 || g->alpha != 1 ||
                                                       g->font != g->defaultFont || g->graphics != e.transitionLayer->getGraphics().get()
                                                   ? " dirty"
                                                   : ""));
        return Dynamic();
    }));

    e.draw();
    EXPECT_EQ(seen, (std::vector<std::string>{"actor 12.000000", "scene"}));
    ASSERT_EQ(G::state().drawnStringCache.size(), 1u);
    EXPECT_EQ(G::state().drawnStringCache.begin()->second->lifetime, 4) << "visited once by the frame that drew it";
    // The text went on the actor's layer overlay, the camera taken off.
    const auto& fills = layer->overlay->getGraphics()->getBitmapFills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].matrix.tx, 4);

    for (frame = 1; frame <= 3; ++frame) e.draw();
    EXPECT_EQ(G::state().drawnStringCache.size(), 1u);
    e.draw();
    EXPECT_TRUE(G::state().drawnStringCache.empty()) << "dropped at the end of frame N + 4";
    EXPECT_TRUE(G::state().drawnStringCacheKeys.empty());
}

}  // namespace
