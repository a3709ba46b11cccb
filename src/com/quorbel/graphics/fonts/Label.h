// A text label: a display sprite that lays its text out in a bitmap font (rows by field width,
// word wrap or cutting, one or many lines) and shows it as up to three tile maps over the font's
// tile set (outline or shadow, then the characters), tinted by colour-matrix filters, on an
// optional background. Every setter that changes the picture rebuilds it at once; between
// changes the display layer caches the label as a bitmap. An actor may carry one and moves it
// through updatePosition and setAlpha. Main thread only.
#pragma once

#include "com/quorbel/graphics/EngineScaleUpdateListener.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "platform/geom/Point.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace com::quorbel::models {
class Font;
}

namespace com::quorbel::graphics::fonts {

class Label : public platform::display::Sprite, public EngineScaleUpdateListener {
public:
    // Rows of a text as the label lays them out, and the width of the widest content.
    struct Layout {
        std::vector<std::string> rows;
        std::int32_t contentWidth = 0;
    };

    // A null font takes the font stored as "default", generated first when none is stored. The
    // new label already shows its (empty) picture.
    explicit Label(BitmapFontPtr font = nullptr);

    // The rows of `text` (Algorithms of the layout: lines at '\n', words at single spaces, filled
    // greedily into rows no wider than fieldWidth when fixedWidth is on). Always ends: in
    // cutting mode (wordWrap off) a word that does not fit with its space is cut where the row
    // overflows and the rest of the line is dropped.
    static Layout layout(const BitmapFont& font, std::string_view text, std::int32_t fieldWidth, bool fixedWidth,
                         bool wordWrap, bool multiLine, std::int32_t letterSpacing, double fontScale);

    // Setters compare first: a value the field already has costs no rebuild.
    const std::string& getText() const { return _text; }
    // "\\n" (backslash, n) becomes a line break; upper-cased while autoUpperCase is on.
    const std::string& setText(const std::string& text);
    const BitmapFontPtr& getFont() const { return _font; }
    void setFont(const BitmapFontPtr& font);
    const std::shared_ptr<models::Font>& getQuorbelFont() const { return _quorbelFont; }
    // Takes the resource's bitmap font; a null resource keeps the current bitmap font.
    void setQuorbelFont(const std::shared_ptr<models::Font>& font);
    std::int32_t getColor() const { return _color; }
    void setColor(std::int32_t v);
    bool getUseColor() const { return _useColor; }
    void setUseColor(bool v);
    bool getOutline() const { return _outline; }
    // Outline and shadow exclude each other: either setter switches the other off.
    void setOutline(bool v);
    std::int32_t getOutlineColor() const { return _outlineColor; }
    void setOutlineColor(std::int32_t v);
    bool getShadow() const { return _shadow; }
    void setShadow(bool v);
    std::int32_t getShadowColor() const { return _shadowColor; }
    void setShadowColor(std::int32_t v);
    bool getBackground() const { return _background; }
    void setBackground(bool v);
    std::int32_t getBackgroundColor() const { return _backgroundColor; }
    // Rebuilds only while the background shows.
    void setBackgroundColor(std::int32_t v);
    std::int32_t getAlignment() const { return _alignment; }
    void setAlignment(std::int32_t v);
    std::int32_t getPadding() const { return _padding; }
    void setPadding(std::int32_t v);
    std::int32_t getLineSpacing() const { return _lineSpacing; }
    // Stores the absolute value; returns the value given.
    std::int32_t setLineSpacing(std::int32_t v);
    std::int32_t getLetterSpacing() const { return _letterSpacing; }
    void setLetterSpacing(std::int32_t v);
    double getFontScale() const { return _fontScale; }
    // Stores the absolute value; a value that is not finite is ignored. Returns the value given.
    double setFontScale(double v);
    bool getAutoUpperCase() const { return _autoUpperCase; }
    // Switching on upper-cases the current text; switching off leaves it upper case.
    void setAutoUpperCase(bool v);
    bool getWordWrap() const { return _wordWrap; }
    void setWordWrap(bool v);
    bool getFixedWidth() const { return _fixedWidth; }
    void setFixedWidth(bool v);
    bool getMultiLine() const { return _multiLine; }
    void setMultiLine(bool v);
    double getLabelX() const { return labelX; }
    // The display position at value × Engine.SCALE, without the anchor.
    void setLabelX(double v);
    double getLabelY() const { return labelY; }
    void setLabelY(double v);

    // The field width: 0 or less becomes 1. Returns the stored width. The display object's own
    // width (a scale) stays reachable with a double.
    std::int32_t setWidth(std::int32_t width);
    using platform::display::Sprite::setWidth;
    std::int32_t getFieldWidth() const { return _fieldWidth; }
    void setAlpha(double alpha);
    double getAlpha() const { return _alpha; }

    // Rebuilds the picture when a change is pending.
    void update();
    // Lays out and rebuilds now; nothing while there is no font (the change stays pending).
    void updateBitmapData();
    // Display position = label position × Engine.SCALE − the parent's anchor.
    void updatePosition();
    void updateScale() override;
    // The tile map's only filter becomes the colour, at full amount, over its luminance.
    static void tint(platform::display::Tilemap& tilemap, std::int32_t color);
    void updateGlyphs(bool a = false, bool b = false, bool c = false);
    // No font, no children, no tile maps: shows nothing from then on.
    void destroy();

    const platform::display::TilemapPtr& characterTilemap() const { return _characterTilemap; }
    const platform::display::TilemapPtr& outlineTilemap() const { return _outlineTilemap; }
    const platform::display::TilemapPtr& shadowTilemap() const { return _shadowTilemap; }
    // The picture size of the last rebuild.
    std::int32_t pictureWidth() const { return _pictureWidth; }
    std::int32_t pictureHeight() const { return _pictureHeight; }
    // The rows of the last rebuild.
    const std::vector<std::string>& rows() const { return _rows; }
    bool pendingTextChange() const { return _pendingTextChange; }

    // Non-owning: the actor carrying the label (or the shared zero point) owns it and outlives it.
    const platform::geom::Point* cacheParentAnchor;

private:
    void relayout();

    std::shared_ptr<models::Font> _quorbelFont;
    BitmapFontPtr _font;
    std::string _text;
    std::int32_t _color = 0;
    bool _useColor = true;
    bool _outline = false;
    std::int32_t _outlineColor = 0;
    bool _shadow = false;
    std::int32_t _shadowColor = 0;
    bool _background = false;
    std::int32_t _backgroundColor = 0xFFFFFF;
    std::int32_t _alignment = 1;
    std::int32_t _padding = 0;
    std::int32_t _lineSpacing = 0;
    std::int32_t _letterSpacing = 0;
    double _fontScale = 1.0;
    bool _autoUpperCase = false;
    bool _wordWrap = true;
    bool _fixedWidth = true;
    bool _pendingTextChange = false;
    std::int32_t _fieldWidth = 1;
    bool _multiLine = false;
    double _alpha = 1.0;
    double labelX = 0;
    double labelY = 0;
    platform::display::TilemapPtr _shadowTilemap;
    platform::display::TilemapPtr _outlineTilemap;
    platform::display::TilemapPtr _characterTilemap;

    std::vector<std::string> _rows;
    std::int32_t _pictureWidth = 0;
    std::int32_t _pictureHeight = 0;
};

using LabelPtr = std::shared_ptr<Label>;

}  // namespace com::quorbel::graphics::fonts
