/*
 * Loads a bitmap font from its description and page image, and puts the shared default glyphs in
 * its place when that fails or the font is unloaded. Construction loads at once if the atlas is
 * active; otherwise the font waits for loadGraphics, and graphicsLoaded keeps repeated loads from
 * reading again. Loading the default font publishes its glyph set in the shared state, so it has
 * to be loaded before other fonts for them to have something to fall back to. The registration at
 * the end offers the same operations to scripts by name.
 */
#include "com/quorbel/models/Font.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/utils/Assets.h"
#include "platform/assets/Assets.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Error.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/io/Xml.h"

#include <cmath>
#include <limits>
#include <optional>

namespace com::quorbel::models {

using graphics::fonts::BitmapFont;

namespace {

constexpr const char* FONT_CLASS = "Font";

// The media this class reads, in one place: the engine's asset access by path (a replacement the
// authoring-tool link delivered first).
struct FontMedia {
    static std::optional<std::string> text(const std::string& path) { return utils::Assets::getText(path); }
    static std::shared_ptr<platform::display::BitmapData> image(const std::string& path, bool useCache) {
        return utils::Assets::getBitmapData(path, useCache);
    }
};

// Exact names: "font" elements at the top, their "info" children, an "lspace" attribute.
bool hasLspace(const pugi::xml_node& xml) {
    for (const auto& font : xml.children("font")) {
        for (const auto& info : font.children("info")) {
            for (const auto& a : info.attributes()) {
                // The string_view makes this a comparison of characters; comparing the two char
                // pointers would compare addresses.
                if (std::string_view(a.name()) == "lspace") return true;
            }
        }
    }
    return false;
}

}  // namespace

Font::State& Font::state() {
    static State s;
    return s;
}

// Drops only the shared reference: fonts that already took the default glyphs keep them alive
// through their own pointer.
void Font::resetStatics() { state() = State{}; }

Font::Font(int ID, int atlasID, std::string name, bool isDefault)
    : Resource(ID, std::move(name), atlasID), isDefault(isDefault) {
    // Every drawing context makes a default font, also one of an engine without a game (tests):
    // before the game model exists it stays unloaded rather than load the game to ask.
    if (isDefault && !GameModel::state().instance) return;
    // With an inactive atlas the font stays without glyphs, at fontScale 0 and height 0, until
    // loadGraphics is called.
    if (isAtlasActive()) loadGraphics();
}

std::string Font::descriptionPath() const {
    if (isDefault) return DEFAULT_DESCRIPTION;
    // Built anew on each call, so a changed IMG_BASE counts from the next load. With IMG_BASE
    // "2x", font 7 reads "assets/graphics/2x/font-7.fnt".
    return "assets/graphics/" + Engine::state().IMG_BASE + "/font-" + std::to_string(ID) + ".fnt";
}

std::string Font::imagePath() const {
    if (isDefault) return DEFAULT_IMAGE;
    return "assets/graphics/" + Engine::state().IMG_BASE + "/font-" + std::to_string(ID) + ".png";
}

void Font::fallBack(const std::string& why) {
    TRACE_CLASS(FONT_CLASS, "Font " + sID + ": " + why + "; the default glyphs stand in");
    // The default font has no other set to take, so its fields stay as they were. graphicsLoaded
    // is still false, and the next load tries again.
    if (isDefault) return;
    // As unloaded: tried again by the next load.
    letterSpacing = 0;
    // Null as long as no default font has been loaded; getHeight then answers 0.
    font = state().defaultFont;
    fontScale = 1;
}

void Font::loadGraphics() {
    if (graphicsLoaded) return;
    const std::string description = descriptionPath();
    const auto text = FontMedia::text(description);
    if (!text) return fallBack("no font description " + description);
    std::unique_ptr<pugi::xml_document> xml;
    try {
        xml = platform::io::Xml::parse(*text, description);
    } catch (const platform::core::Error& e) {
        return fallBack(std::string("cannot read ") + description + ": " + e.what());
    }
    const std::string page = imagePath();
    // The default font shares the asset cache; game fonts are decoded anew.
    const auto image = FontMedia::image(page, isDefault);
    if (!image) return fallBack("no glyph image " + page);
    // A new set for each load: whoever still holds the previous one keeps it unchanged.
    auto glyphs = std::make_shared<BitmapFont>();
    glyphs->loadAngelCode(image, *xml);
    letterSpacing = 0;
    font = glyphs;
    if (isDefault) {
        state().defaultFont = glyphs;
        // The default font has one fixed image for all asset scales, so it is enlarged when drawn.
        // Game fonts come from the folder of the current scale and are drawn at 1.
        fontScale = Engine::state().SCALE;
        glyphs->isDefault = true;
    } else {
        fontScale = 1;
    }
    // Set last, so each early return above leaves the font marked as not loaded.
    graphicsLoaded = true;
}

void Font::unloadGraphics() {
    if (!graphicsLoaded) return;
    letterSpacing = 0;
    graphicsLoaded = false;
    font = state().defaultFont;
    fontScale = 1;
}

void Font::reloadGraphics(int /*frame*/) {
    // Without the unload, loadGraphics would return at once for a loaded font. If the new load
    // fails, the font is left with the default glyphs.
    unloadGraphics();
    loadGraphics();
}

std::int32_t Font::getHeight() const { return font ? font->getFontHeight() : 0; }

void Font::setLetterSpacing(double spacing) {
    // 2.9 becomes 2 and -2.9 becomes -2. NaN survives both trunc and clamp and cannot be cast, so
    // it is tested first; infinities and values such as 1e12 are clamped to the limits of int32.
    const double t = std::trunc(spacing);
    if (std::isnan(t)) {
        letterSpacing = 0;
    } else {
        letterSpacing = static_cast<std::int32_t>(std::clamp<double>(t, std::numeric_limits<std::int32_t>::min(),
                                                                     std::numeric_limits<std::int32_t>::max()));
    }
}

bool Font::isBitmapFont(const pugi::xml_node* xml) const {
    if (xml) return hasLspace(*xml);
    const std::string description = descriptionPath();
    const auto text = FontMedia::text(description);
    // A missing file answers false silently; only a description that cannot be parsed is traced.
    if (!text) return false;
    try {
        // The parsed document is a temporary that lives until the end of this statement, long
        // enough for hasLspace to walk it.
        return hasLspace(*platform::io::Xml::parse(*text, description));
    } catch (const platform::core::Error& e) {
        TRACE_CLASS(FONT_CLASS, std::string("isBitmapFont: cannot read ") + description + ": " + e.what());
        return false;
    }
}

}  // namespace com::quorbel::models

using com::quorbel::graphics::fonts::BitmapFont;
using com::quorbel::models::Font;
using com::quorbel::models::Resource;
using platform::core::Dynamic;
using platform::core::DynamicArray;

ORVINT_STATIC_STATE(Font, "Font");

// By name a description is its XML text; null (or nothing) reads the font's own file, and text
// that is not well formed answers false.
ORVINT_REGISTER_CLASS(Font, "com.quorbel.models.Font", Resource) {
    c.constructor<int, int, std::string, bool>()
        .field("font", &Font::font)
        .field("fontScale", &Font::fontScale)
        .field("letterSpacing", &Font::letterSpacing)
        .field("isDefault", &Font::isDefault)
        .field("graphicsLoaded", &Font::graphicsLoaded)
        .staticProperty(
            "defaultFont", [] { return Dynamic(Font::state().defaultFont); },
            +[](const Dynamic& v) { Font::state().defaultFont = v.getObjectAs<BitmapFont>(); })
        .method("loadGraphics", &Font::loadGraphics)
        .method("unloadGraphics", &Font::unloadGraphics)
        .method("reloadGraphics", &Font::reloadGraphics)
        .method("getHeight", &Font::getHeight)
        .method("setLetterSpacing", &Font::setLetterSpacing)
        .rawMethod("isBitmapFont",
                   [](Font& self, DynamicArray& args) {
                       // Any argument that is not a string, a number for instance, is treated like
                       // null and reads the font's own file.
                       if (args.empty() || !args[0].isString()) return Dynamic(self.isBitmapFont());
                       try {
                           auto xml = platform::io::Xml::parse(args[0].toString(), "Font.isBitmapFont");
                           return Dynamic(self.isBitmapFont(xml.get()));
                       } catch (const platform::core::Error&) {
                           return Dynamic(false);
                       }
                   })
        .staticMethod("resetStatics", &Font::resetStatics);
}
