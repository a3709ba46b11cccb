// The resource base: identity, the reload as unload then load of the actual class, and the
// atlas look-up.
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Resource.h"
#include "com/quorbel/models/background/ColorBackground.h"
#include "com/quorbel/models/background/GradientBackground.h"

#include <gtest/gtest.h>

using com::quorbel::models::GameModel;
using com::quorbel::models::Resource;

namespace {

TEST(Resource, IdentityIsMadeOnceAtConstruction) {
    const std::tuple<int, const char*, int, const char*> cases[] = {
        {12, "Hero", 3, "12,Hero"}, {-1, "", 0, "-1,"}, {7, "a,b", -4, "7,a,b"}};
    for (const auto& [id, name, atlas, sID] : cases) {
        const Resource r(id, name, atlas);
        EXPECT_EQ(r.ID, id);
        EXPECT_EQ(r.name, name);
        EXPECT_EQ(r.atlasID, atlas);
        EXPECT_EQ(r.sID, sID);
        EXPECT_EQ(r.toString(), sID);
    }
}

// A class that overrides only load and unload gets the reload as both, unload first, whatever
// frame it is asked for.
TEST(Resource, ReloadIsTheClassesUnloadThenLoad) {
    struct Media : Resource {
        Media() : Resource(1, "M", 0) {}
        void loadGraphics() override { calls += "L"; }
        void unloadGraphics() override { calls += "U"; }
        std::string calls;
    } media;
    Resource& r = media;
    r.reloadGraphics(-1);
    r.reloadGraphics(4);
    EXPECT_EQ(media.calls, "ULUL");
}

// Colour and gradient backgrounds have no media: reloading them leaves them as they were.
TEST(Resource, ColourAndGradientBackgroundsReloadNothing) {
    using namespace com::quorbel::models::background;
    ColorBackground colour(0x123456);
    GradientBackground gradient(0x102030, 0x405060);
    const auto before = std::make_tuple(colour.bgColor, gradient.topColor, gradient.bottomColor);
    for (int frame : {-1, 0, 9}) {
        static_cast<Resource&>(colour).reloadGraphics(frame);
        static_cast<Resource&>(gradient).reloadGraphics(frame);
    }
    EXPECT_EQ(std::make_tuple(colour.bgColor, gradient.topColor, gradient.bottomColor), before);
}

TEST(Resource, AtlasActiveOnlyForAnActiveAtlasOfTheModel) {
    GameModel& model = GameModel::makeEmpty();
    model.atlases[1] = std::make_shared<com::quorbel::models::Atlas>(1, "On", true, std::vector<std::int32_t>{});
    model.atlases[2] = std::make_shared<com::quorbel::models::Atlas>(2, "Off", false, std::vector<std::int32_t>{});
    const std::pair<int, bool> cases[] = {{1, true}, {2, false}, {77, false}};
    for (const auto& [atlas, active] : cases) EXPECT_EQ(Resource(5, "R", atlas).isAtlasActive(), active) << atlas;
    model.atlases[2]->active = true;
    EXPECT_TRUE(Resource(5, "R", 2).isAtlasActive());
}

}  // namespace
