// The drawing context handed to drawing listeners: a vector target, an origin, a scale and the
// current colours and font. Scripts draw shapes, single pixels, images and bitmap-font text
// through it in logical pixels; it draws on `graphics` at origin + logical × scale. In actor mode
// the origin sits on the actor and each operation takes the camera off while it draws (not for
// HUD actors). Rendered texts are kept in a process-wide cache the engine ages once per frame.
#pragma once

#include "com/quorbel/graphics/TemporaryImage.h"
#include "com/quorbel/models/Font.h"
#include "platform/core/Dynamic.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::display {
class BitmapData;
class Graphics;
}  // namespace platform::display

namespace com::quorbel::models {
class Actor;
}

namespace com::quorbel::graphics {

class G : public platform::core::Object {
public:
    // Scale from the engine's; the default font resource (ID -1, atlas 0, the default mark).
    G();

    platform::display::Graphics* graphics = nullptr;  // non-owning: a display object's drawing
    double x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    double alpha = 1;
    std::int32_t strokeSize = 0;
    std::int32_t fillColor = 0;    // 0xRRGGBB
    std::int32_t strokeColor = 0;  // 0xRRGGBB
    models::FontPtr defaultFont;
    models::FontPtr font;
    bool drawActor = false;
    std::shared_ptr<models::Actor> actor;
    // Scratch values of image and text drawing; `point` keeps the target position of the last image.
    platform::geom::Matrix mtx;
    platform::geom::Rectangle rect, rect2;
    platform::geom::Point point, point2;
    // The polygon being built: an outline (true) or filled; its points; its first point, scaled.
    bool drawPoly = false;
    std::int32_t pointCounter = 0;
    double firstX = 0, firstY = 0;

    // ---- origin and settings ----
    void translate(double dx, double dy);
    // Screen mode: origin = (x, y) × scale; actor mode: the actor's origin plus that.
    void moveTo(double x, double y);
    void translateToScreen();
    void translateToActor(const std::shared_ptr<models::Actor>& a);
    // Opens a drawing operation: the camera off the origin (actor mode, not HUD) and the outline
    // style; endGraphics puts the camera back and clears the outline.
    void startGraphics();
    void endGraphics();
    void resetGraphicsSettings();
    // A null font is ignored.
    void setFont(const models::FontPtr& f);
    // The default font, at the engine's scale.
    void resetFont();
    // rgb + (a << 24), wrapping in 32 bits.
    static std::int32_t toARGB(std::int32_t rgb, std::int32_t a);
    // "text:fontID:size:letterSpacing:SCALE"; drawString keys its cache otherwise.
    static std::string getCacheKey(std::string_view text, const models::FontPtr& font, double size);

    // ---- drawing, in logical pixels; nothing without a surface or with a value that is not a
    // finite number (traced) ----
    void drawLine(double x1, double y1, double x2, double y2);
    // One logical pixel at the engine's scale, never outlined.
    void fillPixel(double x, double y);
    void drawRect(double x, double y, double w, double h);
    void fillRect(double x, double y, double w, double h);
    // `arc` is the corners' ellipse size in target pixels (not scaled).
    void drawRoundRect(double x, double y, double w, double h, double arc);
    void fillRoundRect(double x, double y, double w, double h, double arc);
    void drawCircle(double x, double y, double r);
    void fillCircle(double x, double y, double r);
    void beginFillPolygon();
    void beginDrawPolygon();
    void addPointToPolygon(double x, double y);
    // Closes the polygon. With fewer than two points it draws nothing but still closes the
    // operation (camera and outline back); without an open polygon it does nothing.
    void endDrawingPolygon();

    // Draws `img` with its top-left at the origin + (x, y) × scale, turned by `angle` radians about
    // that corner; in actor mode the camera is taken off, unless the actor is on the HUD. At an
    // opacity below 1 a faded copy is drawn. Leaves the origin and the line style alone.
    void drawImage(const std::shared_ptr<platform::display::BitmapData>& img, double x, double y, double angle = 0);
    // Text in `font` with its top-left at the origin + (x, y) × scale, from the cache. Nothing for
    // a text of no width, or a font without glyphs.
    void drawString(std::string_view text, double x, double y);

    // Rendered texts that are not drawn for 5 frames in a row are dropped (once per drawn frame).
    static void visitStringCache();
    // A game reload: only the font cache; the drawn-string cache survives it.
    static void resetStatics();
    // Everything back to start (tests).
    static void resetAllStatics();

    // Frames a rendered text lives without being drawn.
    static constexpr std::int32_t STRING_LIFETIME = 5;
    // The largest side of a rendered text's bitmap; a longer text is traced and not drawn.
    static constexpr std::int32_t MAX_TEXT_SIDE = 16384;

    struct State {
        // No drawing operation reads or fills it; null until something does.
        platform::core::IntMapPtr fontCache;
        // Survive a reload:
        std::map<std::string, TemporaryImagePtr> drawnStringCache;
        std::vector<std::string> drawnStringCacheKeys;
    };
    static State& state();

    // The key drawString files a text under: the text, the font's ID, the opacity, the font's
    // letter spacing, the engine scale, the font's scale and its glyph set.
    std::string drawnStringKey(std::string_view text) const;
    // The same key written into `out`, reusing its storage: a warm frame's texts allocate nothing.
    void writeDrawnStringKey(std::string& out, std::string_view text) const;

private:
    std::string keyScratch;  // drawString's key, rebuilt in place for every text
    // The actor's top-left in target pixels (its smoothed drawn position when it moves smoothly).
    void actorOrigin(double& ox, double& oy) const;
    bool cameraApplies() const;
    bool polygonOpen = false;
};

using GPtr = std::shared_ptr<G>;

}  // namespace com::quorbel::graphics
