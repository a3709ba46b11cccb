// The image viewer on a bare engine: what "imagetoload" held when the scene began decides between
// the image on the HUD and the message; escape leaves for the console.
#include "../flow/ScreensFixture.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/graphics/transitions/FadeInTransition.h"
#include "com/quorbel/graphics/transitions/FadeOutTransition.h"
#include "com/quorbel/models/scene/Layer.h"
#include "platform/display/Bitmap.h"
#include "scripts/viewers/Design_697_697_ViewerBehavior.h"

namespace {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using Viewer = scripts::Design_697_697_ViewerBehavior;

// A font with a glyph 4 × 6 for every character of `text`.
com::quorbel::models::FontPtr fontFor(const std::string& text) {
    // Builds the font description as text, one entry per character, each 4 pixels further along
    // the sheet: "I" gets id 73 at x 0, "m" id 109 at x 4. The characters appear only as numbers,
    // so none needs escaping in the XML.
    std::string chars;
    int x = 0;
    for (const char ch : std::string(text)) {
        // Through unsigned char, so a character above 127 gives a positive id where char is
        // signed.
        chars += "<char id=\"" + std::to_string(static_cast<unsigned char>(ch)) + "\" x=\"" + std::to_string(x) +
                 "\" y=\"0\" width=\"4\" height=\"6\" xoffset=\"0\" yoffset=\"0\" xadvance=\"4\"/>";
        x += 4;
    }
    pugi::xml_document doc;
    const std::string xml = "<font><common lineHeight=\"6\"/><chars>" + chars + "</chars></font>";
    doc.load_string(xml.c_str());
    auto glyphs = std::make_shared<com::quorbel::graphics::fonts::BitmapFont>();
    // By now x is the full width of the sheet: the 16 characters of "Image not found." make 64 × 6
    // pixels, all opaque white.
    glyphs->loadAngelCode(std::make_shared<platform::display::BitmapData>(x, 6, true, 0xFFFFFFFF), doc);
    auto f = std::make_shared<com::quorbel::models::Font>(1, 1, "test", false);
    f->font = glyphs;
    f->fontScale = 1;
    return f;
}

// Adds to the bare engine the two things the viewer shows its result with: a HUD layer for the
// image and a font for the message. Tests tell the outcomes apart by hudImages() and
// filledCorners(), of which one should be empty while the other is not.
class ImageViewer : public flowtest::ScreensFixture {
protected:
    ImageViewer() {
        // The test keeps its own pointer to the layer it hands to the engine, so it can inspect
        // the attached images directly.
        hud = std::make_shared<com::quorbel::models::scene::Layer>(
            99, "HUD", 99, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL, nullptr);
        bare.engine->hudLayer = hud;
        g->font = fontFor("Image not found.");
    }
    // The attribute must be set before attach(), because the viewer reads it once as it starts;
    // swapping the two lines would show it the value of the case before.
    std::shared_ptr<Viewer> start(const Dynamic& handedOver, bool enabled = true) {
        Script::setGameAttribute("imagetoload", handedOver);
        return attach<Viewer>("scripts.Design_697_697_ViewerBehavior", Viewer::NAME, {}, enabled);
    }
    // The list is held as a Dynamic, and one that holds no array simply gives an empty result.
    std::vector<com::quorbel::graphics::BitmapWrapperPtr> hudImages() const {
        std::vector<com::quorbel::graphics::BitmapWrapperPtr> out;
        if (const auto list = hud->attachedImages.getArray())
            for (const auto& v : *list)
                if (auto w = std::dynamic_pointer_cast<com::quorbel::graphics::BitmapWrapper>(v.getObject()))
                    out.push_back(w);
        return out;
    }
    // The top-left corners of the rectangles the frame filled; the message is one of them.
    std::vector<std::pair<double, double>> filledCorners() const {
        // Reads the recorded commands, so it covers every frame since the shape was last cleared.
        std::vector<std::pair<double, double>> out;
        for (const auto& c : shape->getGraphics()->getCommands())
            if (c.op == platform::display::Graphics::Op::RECT) out.emplace_back(c.v[0], c.v[1]);
        return out;
    }

    std::shared_ptr<com::quorbel::models::scene::Layer> hud;
};

using Corners = std::vector<std::pair<double, double>>;

// Anything that is not a bitmap counts as no image. The Layer is the telling case: it is a real
// object, so a check for null alone would let it through.
TEST_F(ImageViewer, WithoutAnImageTheMessageStandsAtThreeThree) {
    const std::pair<const char*, Dynamic> cases[] = {
        {"never set", Dynamic()},
        {"a file name", Dynamic("pictures/cat.png")},
        {"a number", Dynamic(5)},
        {"another object", Dynamic(std::static_pointer_cast<platform::core::Object>(
                               std::make_shared<com::quorbel::models::scene::Layer>(
                                   1, "x", 1, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL, nullptr)))},
    };
    for (const auto& [what, value] : cases) {
        SCOPED_TRACE(what);
        // Removes the rectangle of the case before, which would otherwise be counted with this
        // one's.
        shape->getGraphics()->clear();
        auto v = start(value);
        EXPECT_TRUE(v->_NullImage);
        EXPECT_FALSE(v->_img);
        EXPECT_TRUE(hudImages().empty());
        drawFrame();
        EXPECT_EQ(filledCorners(), (Corners{{3, 3}}));
        // The old viewer would go on drawing beside the next one. A new manager drops it, and the
        // scene tables are built anew so that its listeners go too.
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        bare.engine->makeSceneTables();
    }
}

// At 700 × 500 the image is wider than the 480 pixel screen, so any fitting would show as a scale
// below 1. The pointers are compared, which also proves that the viewer shows the bitmap handed
// over and not a copy.
TEST_F(ImageViewer, AnImageLargerThanTheWindowIsShownAtItsOwnSizeFromTheCorner) {
    auto big = std::make_shared<platform::display::BitmapData>(700, 500, true, 0xFF336699u);
    auto v = start(Dynamic(std::static_pointer_cast<platform::core::Object>(big)));
    EXPECT_FALSE(v->_NullImage);
    EXPECT_EQ(v->_img, big);
    const auto shown = hudImages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->img->getBitmapData(), big);
    EXPECT_EQ(shown[0]->get_imgX(), 0);
    EXPECT_EQ(shown[0]->get_imgY(), 0);
    EXPECT_EQ(shown[0]->img->getScaleX(), 1) << "never fitted to the window";
    EXPECT_EQ(shown[0]->img->getScaleY(), 1);
    drawFrame();
    EXPECT_TRUE(filledCorners().empty()) << "no message beside an image";
}

// The scene starts without an image, and a valid bitmap is set only afterwards. The message must
// stay, since the choice is not made again while drawing.
TEST_F(ImageViewer, TheAttributeIsReadOnceWhenTheSceneBegins) {
    auto v = start(Dynamic());
    Script::setGameAttribute("imagetoload", Dynamic(std::static_pointer_cast<platform::core::Object>(
                                                 std::make_shared<platform::display::BitmapData>(4, 4, true, 0))));
    drawFrame();
    EXPECT_TRUE(v->_NullImage);
    EXPECT_EQ(filledCorners(), (Corners{{3, 3}}));
    EXPECT_TRUE(hudImages().empty());
}

TEST_F(ImageViewer, EscapeFadesToTheConsoleOnAPressOnly) {
    start(Dynamic());
    // press() would send the pressed state, so the listeners are called directly with pressed
    // false and released true.
    const auto list = bare.engine->whenKeyPressedListeners.get("escape");
    com::quorbel::Engine::invokeListeners3(list, Dynamic(false), Dynamic(true));
    EXPECT_TRUE(switches().empty()) << "a release alone stays";
    press("escape");
    EXPECT_EQ(switches(), std::vector<int>{6});
    // Leaving is made of two fades of a quarter of a second each, one out of this scene and one
    // into the next.
    auto out = std::dynamic_pointer_cast<com::quorbel::graphics::transitions::FadeOutTransition>(bare.engine->leave);
    auto in = std::dynamic_pointer_cast<com::quorbel::graphics::transitions::FadeInTransition>(bare.engine->enter);
    ASSERT_TRUE(out && in);
    EXPECT_DOUBLE_EQ(out->getDuration(), 0.25);
    EXPECT_DOUBLE_EQ(in->getDuration(), 0.25);
    press("escape");
    EXPECT_EQ(switches(), std::vector<int>{6}) << "again during the fade: ignored";
    // With the fades ended the viewer accepts the key again. The bare engine only records the
    // switch and keeps the scene, so a second 6 can appear in the list.
    endTransitions();
    press("escape");
    EXPECT_EQ(switches(), (std::vector<int>{6, 6})) << "a later press leaves";
}

// The viewer is disabled after its start, so its listeners are already registered; the flag has to
// be respected at each call, for drawing as well as for the key.
TEST_F(ImageViewer, ADisabledViewerNeitherDrawsNorLeaves) {
    auto v = start(Dynamic());
    v->getWrapper()->enabled = false;
    drawFrame();
    press("escape");
    EXPECT_TRUE(filledCorners().empty());
    EXPECT_TRUE(switches().empty());
}

// The scene is taken out of the game data before the viewer starts. The press then ends in a trace
// line, with no switch recorded.
TEST_F(ImageViewer, AConsoleTheGameLacksIsTracedAndTheSceneStays) {
    dropScene(6);
    start(Dynamic());
    press("escape");
    EXPECT_TRUE(switches().empty());
    EXPECT_TRUE(trace.has("Scene 6 is not in the game data."));
}

}  // namespace
