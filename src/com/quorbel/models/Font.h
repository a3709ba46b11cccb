// A font resource: an AngelCode bitmap font (description "font-<ID>.fnt" and page "font-<ID>.png"
// of the asset scale's folder) held as a BitmapFont, with the scale and letter spacing text is
// drawn at. Game fonts come from FontReader; the drawing context makes the built-in default font
// itself (ID -1, atlas 0, default flag), whose glyphs every unloaded game font falls back to.
#pragma once

#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Resource.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::models {

class Font : public Resource {
public:
    // Loads at once when its atlas is active.
    Font(int ID, int atlasID, std::string name, bool isDefault);

    // Once until the next unload: reads the description and the page and builds a new glyph set.
    // Never throws: a missing file or a description that is not well formed is traced with the
    // file and what is wrong, and the font shows the default glyphs (an atlas load goes on).
    void loadGraphics() override;
    // Falls back to the default glyphs at scale 1; nothing when not loaded.
    void unloadGraphics() override;
    void reloadGraphics(int frame) override;

    // The glyph set's height, unscaled; 0 without one.
    std::int32_t getHeight() const;
    // Truncated toward zero.
    void setLetterSpacing(double spacing);
    // The description (this font's file when none is given) has an "lspace" attribute on an
    // "info" element of a top-level "font" element.
    bool isBitmapFont(const pugi::xml_node* xml = nullptr) const;

    // "assets/graphics/<IMG_BASE>/font-<ID>.fnt" / ".png"; the default font's fixed files.
    std::string descriptionPath() const;
    std::string imagePath() const;
    static constexpr const char* DEFAULT_DESCRIPTION = "assets/graphics/default-font.fnt";
    static constexpr const char* DEFAULT_IMAGE = "assets/graphics/default-font.png";

    graphics::fonts::BitmapFontPtr font;
    double fontScale = 0;            // 1 for a game font, SCALE for the default one, 1 unloaded
    std::int32_t letterSpacing = 0;  // back to 0 at every load and unload
    bool isDefault;
    bool graphicsLoaded = false;

    struct State {
        // The glyph set of the default font loaded last.
        graphics::fonts::BitmapFontPtr defaultFont;
    };
    static State& state();
    static void resetStatics();

private:
    // The trace of a failed load; the font keeps (or takes) the default glyphs.
    void fallBack(const std::string& why);
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace com::quorbel::models
