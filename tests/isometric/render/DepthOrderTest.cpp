// The depth order the sector renderer builds on small sectors where ordering by the grid sum of
// the walls' centres draws the wrong thing in front, and on a control where it does not. Each
// case checks the engine's order and the naive one.
#include "../../support/DepthOrderLayouts.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/SectorRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace depth = testsupport::depthorder;

std::string errors() {
    std::string out;
    for (const auto& e : IsoErrors::state().errorStrings) out += e + "\n";
    return out;
}

// Whether a is drawn after b when the visible walls are ordered by centre sum alone.
bool naiveAfter(const MapNode& map, const depth::Thing& a, const depth::Thing& b) {
    // std::sort as a naive renderer would, over the things' sums among every visible wall's.
    struct Item {
        double sum;
        int which;  // 0 a, 1 b, 2 another wall
    };
    std::vector<Item> items{{depth::centreSum(map, a), 0}, {depth::centreSum(map, b), 1}};
    const auto wa = a.kind == depth::Thing::FACE ? depth::wallOf(map, a) : nullptr;
    const auto wb = depth::wallOf(map, b);
    for (const auto& w : map.sectors[0]->renderer->visibleWalls) {
        if (w != wa && w != wb) items.push_back({w->center_x + w->center_y + w->center_z, 2});
    }
    std::sort(items.begin(), items.end(), [](const Item& x, const Item& y) { return x.sum < y.sum; });
    const auto at = [&](int which) {
        return std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.which == which; }) - items.begin();
    };
    return at(0) > at(1);
}

TEST(DepthOrder, TheEngineDrawsTheNearerThingInFrontWhereCentreSumsDoNot) {
    int k = 0;
    for (const auto& layout : depth::layouts()) {
        SCOPED_TRACE(layout.name);
        IsoErrors::state().errorCodes.clear();
        IsoErrors::state().errorStrings.clear();
        const auto map = depth::build(layout, "DepthOrder" + std::to_string(k++));
        ASSERT_TRUE(map->sectors[0] && map->sectors[0]->renderer);
        const SectorRenderer& r = *map->sectors[0]->renderer;
        EXPECT_TRUE(IsoErrors::state().errorCodes.empty()) << errors();
        EXPECT_FALSE(r.storedOrderRefused);

        const auto back = depth::wallOf(*map, layout.back);
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(back->visible);
        if (layout.front.kind == depth::Thing::FACE) {
            const auto front = depth::wallOf(*map, layout.front);
            ASSERT_NE(front, nullptr);
            ASSERT_TRUE(front->visible);
            EXPECT_GT(front->drawStackPosition, back->drawStackPosition);
            EXPECT_GE(front->layerIndex, back->layerIndex);
        } else {
            // An actor is drawn above every wall of its subsector's layer, and layers in index order.
            const auto sub = depth::subsectorOf(*map, layout.front);
            ASSERT_NE(sub, nullptr);
            EXPECT_GT(sub->layerIndex, back->layerIndex) << "subsector " << sub->layerIndex << ", wall "
                                                         << back->layerIndex;
        }
        EXPECT_EQ(naiveAfter(*map, layout.front, layout.back), layout.naiveRight)
            << depth::centreSum(*map, layout.front) << " against " << depth::centreSum(*map, layout.back);
    }
}

}  // namespace
