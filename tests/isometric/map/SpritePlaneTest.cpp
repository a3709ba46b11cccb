// Sprite planes: the images a plane's light model gives each role, by the registry's file names.
#include "isometric/resource/ImageResource.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/SpritePlane.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

namespace {

// Adds a registry entry with its own bitmap, without reading a file. The roles are compared by
// pointer, so each name needs a distinct image.
std::shared_ptr<platform::display::BitmapData> registered(const std::string& name) {
    auto r = std::make_shared<ImageResource>();
    r->fileName = name;
    r->image = std::make_shared<platform::display::BitmapData>(1, 1, true, 0xFF000000u);
    ResourceHandler::state().imageResources.push_back(r);
    return r->image;
}

TEST(SpritePlane, RolesByLightModel) {
    auto d = registered("d.png"), a = registered("a.png"), k = registered("k.png");
    struct Case {
        const char* what;
        int model;
        std::vector<const char*> images;  // "" adds the null image
        std::shared_ptr<platform::display::BitmapData> diffuse, ambient, dark;
    };
    // Model 17 assigns roles by position: 0 diffuse, 1 ambient, 2 dark. A null image holds its
    // slot, so the dark image stays at 2, while an unregistered name adds nothing and shifts the
    // later images down one role. Model 11 gives no role even with five images.
    const Case cases[] = {
        {"new plane", 0, {}, nullptr, nullptr, nullptr},
        {"model 0", 0, {"d.png"}, nullptr, nullptr, nullptr},
        {"model 11", 11, {"d.png", "a.png", "k.png", "d.png", "d.png"}, nullptr, nullptr, nullptr},
        {"model 17", 17, {"d.png", "a.png", "k.png"}, d, a, k},
        {"model 17 without ambient", 17, {"d.png", "", "k.png"}, d, nullptr, k},
        {"model 17, diffuse not registered: the others move up", 17, {"none.png", "a.png", "k.png"}, a, k, nullptr},
        {"model 32: image 0 in every role", 32, {}, d, d, d},
    };
    // Model 32 as the reader fills it: the prefix followed by 0 to 32 and ".png", the first "d".
    std::vector<std::string> thirtyThree = {"d.png"};
    // Together with "d.png" this makes 33 names. Each is registered, because addImage drops a name
    // the registry lacks.
    for (int i = 1; i <= 32; ++i) {
        thirtyThree.push_back("p" + std::to_string(i) + ".png");
        registered(thirtyThree.back());
    }
    for (const auto& c : cases) {
        SpritePlane p("s");
        p.lightModel = c.model;
        // The row for model 32 lists no images of its own, so they come from the long list.
        if (c.model == 32) {
            for (const auto& name : thirtyThree) p.addImage(name);
            ASSERT_EQ(p.images.size(), 33u);
        }
        for (const char* name : c.images) {
            // An empty string starts with the terminating zero, which selects the null image.
            if (*name) {
                p.addImage(name);
            } else {
                p.addNullImage();
            }
        }
        EXPECT_EQ(p.getDiffuseImage(), c.diffuse) << c.what;
        EXPECT_EQ(p.getAmbientImage(), c.ambient) << c.what;
        EXPECT_EQ(p.getDarkImage(), c.dark) << c.what;
    }
}

}  // namespace
