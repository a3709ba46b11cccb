// The interface toolkit's test bench: a bare engine (HUD layer, actor layer 0) on a 480 x 432
// screen at scale 1, a bitmap font whose every glyph (A-Z, a-z, 0-9, blank, "é") advances 6
// pixels and draws a white 6 x 8 block (the blank draws nothing; the font reports height 9), a
// stand-in text field that records its resets, and the trace recorder.
#pragma once

#include "../../support/EngineTestSupport.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/GameModel.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace uitest {

// Glyph ids of the font: printable ASCII letters and digits, the blank and U+00E9.
inline std::vector<int> glyphIds() {
    std::vector<int> ids{32, 0xE9};
    for (int c = '0'; c <= '9'; ++c) ids.push_back(c);
    for (int c = 'A'; c <= 'Z'; ++c) ids.push_back(c);
    for (int c = 'a'; c <= 'z'; ++c) ids.push_back(c);
    return ids;
}

// Each glyph a solid 6 x 8 white block with a 6-pixel advance, so text is measured exactly.
inline com::quorbel::models::FontPtr blockFont(int id = 1304) {
    std::string xml = "<font><common lineHeight=\"8\"/><chars>";
    int x = 0;
    for (int code : glyphIds()) {
        xml += "<char id=\"" + std::to_string(code) + "\" x=\"" + std::to_string(x) +
               "\" y=\"0\" width=\"6\" height=\"8\" xoffset=\"0\" yoffset=\"0\" xadvance=\"6\"/>";
        x += 6;
    }
    xml += "</chars></font>";
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    auto page = std::make_shared<platform::display::BitmapData>(x, 8, true, 0xFFFFFFFF);
    auto bitmapFont = std::make_shared<com::quorbel::graphics::fonts::BitmapFont>();
    bitmapFont->loadAngelCode(page, doc);
    auto font = std::make_shared<com::quorbel::models::Font>(id, 1, "block", false);
    font->font = bitmapFont;
    font->fontScale = 1;
    return font;
}

// A text field as far as the element reaches it: records each reset with its element's id.
class StubField : public platform::core::Object {
public:
    bool tifActive = false;
    std::string content = "typed";
    std::string owner;
    std::vector<std::string>* resets = nullptr;
    std::vector<platform::core::Dynamic> keys;
    void reset() {
        if (resets) resets->push_back(owner);
    }
    void processKeyboard(const platform::core::Dynamic& event) { keys.push_back(event); }
};

class UiTest : public ::testing::Test {
protected:
    using M = InterfaceManager;
    UiTest() {
        auto& s = com::quorbel::Engine::state();
        s.screenWidth = 480;
        s.screenHeight = 432;
        s.SCALE = 1;
    }
    InterfaceElementPtr top(const std::string& name, int x = 0, int y = 0, int layer = -1) {
        return M::createInterfaceElementWithName(x, y, name, layer, M::TYPEID_NORMAL);
    }
    InterfaceElementPtr child(const std::string& name, const std::string& parent, int x = 0, int y = 0) {
        return M::createChildInterfaceElementWithName(x, y, name, parent, M::TYPEID_NORMAL);
    }
    std::vector<std::string> activeIds() const {
        std::vector<std::string> ids;
        for (const auto& e : M::state().activeInterfaceElements) ids.push_back(e->id);
        return ids;
    }
    std::shared_ptr<StubField> field(const InterfaceElementPtr& e) {
        auto f = std::make_shared<StubField>();
        f->owner = e->id;
        f->resets = &resets;
        e->tif = f;
        return f;
    }
    void mouseAt(double x, double y) {
        com::quorbel::Input::state().mouseX = x;
        com::quorbel::Input::state().mouseY = y;
    }

    // The engine reads the game model while it is built.
    bool modelMade = (com::quorbel::models::GameModel::makeEmpty(), true);
    testsupport::BareEngine bare;
    testsupport::TraceRecorder trace;
    com::quorbel::models::FontPtr font = blockFont();
    std::vector<std::string> resets;
};

}  // namespace uitest
