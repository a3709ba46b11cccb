// The flow screens on a bare engine: the game model's scene table filled with the ids the screens
// switch to, behaviours attached by their registered class names with game-data values, 10 ms
// logic steps, controls, mouse presses and key-downs handed straight to the engine's listener
// lists, and a drawing context on a small headless stage.
#pragma once

#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/graphics/transitions/CrossfadeTransition.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace flowtest {

using Values = std::vector<std::pair<std::string, platform::core::Dynamic>>;

// A game font whose "@" is `w` wide in a line `h` high.
inline com::quorbel::models::FontPtr atFont(int id, int w, int h) {
    pugi::xml_document doc;
    const std::string xml = "<font><common lineHeight=\"" + std::to_string(h) +
                            "\"/><chars count=\"1\"><char id=\"64\" x=\"0\" y=\"0\" width=\"" + std::to_string(w) +
                            "\" height=\"" + std::to_string(h) + "\" xoffset=\"0\" yoffset=\"0\" xadvance=\"" +
                            std::to_string(w) + "\"/></chars></font>";
    doc.load_string(xml.c_str());
    auto glyphs = std::make_shared<com::quorbel::graphics::fonts::BitmapFont>();
    glyphs->loadAngelCode(std::make_shared<platform::display::BitmapData>(w, h, true, 0xFFFFFFFF), doc);
    auto f = std::make_shared<com::quorbel::models::Font>(id, 1, "at", false);
    f->font = glyphs;
    f->fontScale = 1;
    return f;
}

// --- tools45a ---
// A game font with a glyph 4 wide and 6 high for every printable ASCII character, so every text
// drawn in it is one filled rectangle at its place.
inline com::quorbel::models::FontPtr toolFont(int id = 1) {
    std::string chars;
    for (int ch = 32, x = 0; ch < 127; ++ch, x += 4)
        chars += "<char id=\"" + std::to_string(ch) + "\" x=\"" + std::to_string(x) +
                 "\" y=\"0\" width=\"4\" height=\"6\" xoffset=\"0\" yoffset=\"0\" xadvance=\"4\"/>";
    pugi::xml_document doc;
    const std::string xml = "<font><common lineHeight=\"6\"/><chars>" + chars + "</chars></font>";
    doc.load_string(xml.c_str());
    auto glyphs = std::make_shared<com::quorbel::graphics::fonts::BitmapFont>();
    glyphs->loadAngelCode(std::make_shared<platform::display::BitmapData>(95 * 4, 6, true, 0xFFFFFFFF), doc);
    auto f = std::make_shared<com::quorbel::models::Font>(id, 1, "tool", false);
    f->font = glyphs;
    f->fontScale = 1;
    return f;
}

// The contrast of white (the tools' glyphs and text cursor) on a 0xAARRGGBB fill, as the ratio of
// relative luminances that readable text is held to (4.5 and above reads).
inline double contrastWithWhite(std::uint32_t argb) {
    const auto linear = [](std::uint32_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double l = 0.2126 * linear((argb >> 16) & 0xFF) + 0.7152 * linear((argb >> 8) & 0xFF) +
                     0.0722 * linear(argb & 0xFF);
    return 1.05 / (l + 0.05);
}

// Each named field of the tools' interface, while it takes keys, is filled so that the white text
// and cursor on it can be read.
inline void expectTypedTextReadable(std::initializer_list<const char*> fields) {
    for (const char* name : fields) {
        SCOPED_TRACE(name);
        const auto e = InterfaceManager::getInterfaceByName(name);
        ASSERT_TRUE(e && e->tif);
        e->activateTIF();
        ASSERT_TRUE(e->image);
        EXPECT_GE(contrastWithWhite(e->image->getPixel32(e->rwidth - 3, e->rheight / 2)), 4.5);
        e->deactivateTIF();
    }
}

class ScreensFixture : public ::testing::Test {
protected:
    ScreensFixture() {
        com::quorbel::models::GameModel::makeEmpty();
        for (int id : {6, 9, 11, 13, 14, 15, 29, 30, 32, 33}) addScene(id);
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        auto& e = com::quorbel::Engine::state();
        e.screenWidth = 480;
        e.screenHeight = 432;
        stage = std::make_shared<platform::display::Stage>(480, 432, 0x000000);
        shape = std::make_shared<platform::display::Shape>();
        stage->addChild(shape);
        g = std::make_shared<com::quorbel::graphics::G>();
        g->graphics = shape->getGraphics().get();
    }

    static void addScene(int id) {
        com::quorbel::models::GameModel::state().instance->scenes[id] =
            std::make_shared<com::quorbel::models::Scene>(id, "Scene " + std::to_string(id));
    }
    static void dropScene(int id) { com::quorbel::models::GameModel::state().instance->scenes.erase(id); }

    // The scene behaviour of that class under that name, given the game data's values, started.
    template <class T>
    std::shared_ptr<T> attach(const std::string& className, const std::string& name, const Values& values = {},
                              bool enabled = true) {
        using com::quorbel::behavior::Behavior;
        auto b = std::make_shared<Behavior>(platform::core::Dynamic(bare.engine), bare.engine.get(), 1, name,
                                            className, enabled, false, Behavior::Attributes{}, "scene", false);
        bare.engine->behaviors->add(b);
        b->initScript(true);
        auto script = std::dynamic_pointer_cast<T>(b->script);
        EXPECT_TRUE(script) << className;
        if (!script) return script;
        const auto* info = platform::core::ClassRegistry::findByType(typeid(*script));
        for (const auto& [field, value] : values) info->setField(*script, field, value);
        if (enabled) {
            script->init();
            script->scriptInit = true;
        }
        behaviors.push_back(b);
        return script;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) bare.engine->update(10);
    }
    // A control going down in a step, and up in a later one.
    void press(const std::string& control) {
        const auto list = bare.engine->whenKeyPressedListeners.get(control);
        com::quorbel::Engine::invokeListeners3(list, platform::core::Dynamic(true), platform::core::Dynamic(false));
        com::quorbel::Engine::invokeListeners3(list, platform::core::Dynamic(false), platform::core::Dynamic(true));
    }
    void click() { com::quorbel::Engine::invokeListeners(bare.engine->whenMousePressedListeners); }
    void anyKey() {
        com::quorbel::Engine::invokeListeners2(bare.engine->whenAnyKeyPressedListeners, platform::core::Dynamic());
    }
    void drawFrame() {
        const auto list = bare.engine->whenDrawingListeners;
        com::quorbel::Engine::invokeListeners4(list, platform::core::Dynamic(g), platform::core::Dynamic(0),
                                               platform::core::Dynamic(0));
    }

    // The scenes the engine was asked to switch to, in order.
    std::vector<int> switches() const {
        std::vector<int> out;
        const std::string prefix = "Switching to scene ";
        for (const auto& l : trace.lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(std::stoi(l.substr(prefix.size())));
        return out;
    }
    // The crossfade of the accepted switch, and its length; -1 without one.
    double crossfade() const {
        auto c = std::dynamic_pointer_cast<com::quorbel::graphics::transitions::CrossfadeTransition>(bare.engine->enter);
        return c ? c->getDuration() : -1;
    }
    // The transitions end as the engine's frames would end them.
    void endTransitions() {
        bare.engine->leave = nullptr;
        bare.engine->enter = nullptr;
    }

    testsupport::BareEngine bare;
    testsupport::TraceRecorder trace;
    std::vector<com::quorbel::behavior::BehaviorPtr> behaviors;
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<platform::display::Shape> shape;
    std::shared_ptr<com::quorbel::graphics::G> g;
};

}  // namespace flowtest
