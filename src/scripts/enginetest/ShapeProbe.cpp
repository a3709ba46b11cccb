// Sections: statics · construction · shapes · lines · images · colours · the actors
#include "scripts/enginetest/ShapeProbe.h"

#include "scripts/enginetest/DrawingTest.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Font.h"
#include "isometric/ui/BitmapDrawingUtilities.h"
#include "isometric/ui/ColorConvert.h"
#include "isometric/ui/EasyMath.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"

#include <cstdio>
#include <functional>
#include <string>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::display::BitmapData;
using B = BitmapDrawingUtilities;

// --- statics ---

namespace {

const std::string SHAPE_PROBE = "ShapeProbe: ";
constexpr std::int32_t SHAPE_LAYER = 0;  // the scene's "UI" layer, under the actors' own
// Nine cells of 52 starting at column 8 end at 476, so a row of nine just fits the width; a tenth
// shape would need a wider canvas or narrower cells.
constexpr int WIDTH = 480, HEIGHT = 432;
// The shapes stand in cells this wide, from this column; rows of filled, outlined and erased.
constexpr int CELL = 52, LEFT = 8;
// These are the rows' middles. A row's label goes HALF + 12 above its middle: the outlined row's
// label is at 100 - 32 = 68, just below the filled shapes, which end at 44 + 20 = 64. Moving a row
// means checking the labels around it.
constexpr int FILLED_Y = 44, OUTLINED_Y = 100, ERASED_Y = 156, LINES_Y = 214;
constexpr int HALF = 20;  // a shape's half size

std::string hex(std::uint32_t value, int digits) {
    char text[16];
    // The width is a minimum, padded with zeros: 0xff00 with 6 digits gives "00ff00". A larger
    // value is not cut, so a colour with an alpha byte would show up as extra digits in a
    // six-digit trace.
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

std::string shapeNumber(double value) { return platform::core::numberToString(value); }

// Every shape of the helpers, drawn centred on (x, y) with the flags given.
struct ShapeCase {
    const char* name;
    std::function<void(double x, double y, const std::shared_ptr<BitmapData>&, bool stroke, bool fill, bool erase)> draw;
};

const std::vector<ShapeCase>& shapes() {
    // Built on the first call and shared afterwards. An entry's index is also its column and its
    // place in the traces, so inserting a shape moves those after it.
    static const std::vector<ShapeCase> table = {
        {"circle", [](double x, double y, const auto& t, bool s, bool f, bool e) { B::drawCircle(x, y, HALF, t, s, f, e); }},
        {"ellipse",
         [](double x, double y, const auto& t, bool s, bool f, bool e) { B::drawEllipse(x, y, 40, 24, t, s, f, e, 30, 1); }},
        {"rectangle",
         [](double x, double y, const auto& t, bool s, bool f, bool e) { B::drawRect(x, y, 32, 24, t, s, f, e, 15, 1); }},
        {"rounded rectangle",
         [](double x, double y, const auto& t, bool s, bool f, bool e) {
             B::drawRoundRect(x, y, 38, 30, 12, 12, t, s, f, e, 0, 1);
         }},
        {"wedge",
         [](double x, double y, const auto& t, bool s, bool f, bool e) { B::drawWedge(true, x, y, 30, 300, HALF, t, s, f, e); }},
        {"ring",
         [](double x, double y, const auto& t, bool s, bool f, bool e) { B::drawRing(x, y, 0, 360, 10, HALF, t, s, f, e); }},
        {"hexagon",
         [](double x, double y, const auto& t, bool s, bool f, bool e) { B::drawPolygon(x, y, 6, HALF, t, s, f, e, 0); }},
        {"star",
         [](double x, double y, const auto& t, bool s, bool f, bool e) { B::drawStar(x, y, 5, HALF, 8, t, s, f, e, -90); }},
        {"peanut",
         [](double x, double y, const auto& t, bool s, bool f, bool e) { B::drawPeanut(x, y, HALF, 10, 20, t, s, f, e); }},
    };
    return table;
}

// The middle of column i: 34 for column 0, 86 for column 1 and 450 for column 8, the last one
// used.
double cellX(std::size_t i) { return LEFT + CELL / 2.0 + static_cast<double>(i) * CELL; }

}  // namespace

// --- construction ---

ShapeProbe::ShapeProbe(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {
    nameMap["Plain"] = "_Plain";
    nameMap["Title"] = "_Title";
}

ShapeProbe::~ShapeProbe() = default;

void ShapeProbe::init() {
    // The engine is taken from Script, not from the constructor, which the factory calls with a
    // null pointer. Without one, init() leaves before it adds a listener or paints.
    Engine* engine = Script::engine();
    if (!engine) {
        TRACE(SHAPE_PROBE + "there is no engine; nothing to drive");
        return;
    }
    headless = engine->root->isHeadless();
    // The listener gets a weak pointer, so it does not keep the probe alive after the scene has
    // let go of it.
    const std::weak_ptr<ShapeProbe> weak = std::static_pointer_cast<ShapeProbe>(shared_from_this());
    addWhenUpdatedListener(nullptr, stepListener(weak, &ShapeProbe::step));
    TRACE(SHAPE_PROBE + "scene " + std::to_string(Script::getCurrentScene()) + " \"" + Script::getCurrentSceneName() + "\"");

    // The canvas starts fully transparent, so a pixel that was not painted, or was erased again,
    // reads as zero alpha in the traces.
    auto canvas = std::make_shared<BitmapData>(WIDTH, HEIGHT, true, 0);
    // The painters share this canvas but use separate bands of it. The helpers' fill and stroke
    // options carry over from one call to the next, so a painter must set those it needs and not
    // count on a default.
    paintShapes(canvas);
    paintLines(canvas);
    paintImages(canvas);
    paintColours(canvas);
    // The picture is the background of one element that draws nothing else.
    using M = InterfaceManager;
    // If no element comes back, the picture is not shown, but the pixel traces are already out and
    // the actors still get their velocities.
    if (auto e = M::createInterfaceElementWithName(0, 0, "Canvas", SHAPE_LAYER, M::TYPEID_NORMAL)) {
        e->width = WIDTH;
        e->height = HEIGHT;
        e->draw_background = false;
        e->draw_border = false;
        // The image is set before the element is rendered, so that the rendering includes it.
        M::setBackgroundImage("Canvas", canvas);
        M::renderElement("Canvas");
        M::showElement("Canvas", false);
    }

    // Two movers at fixed velocities, one to the right and down, one to the left and down.
    const double velocities[2][2] = {{6, 2}, {-4, 3}};
    // The row in the table is the actor's id. A missing actor is passed over here and reported by
    // traceActors().
    for (int aid = 0; aid < 2; ++aid) {
        if (auto a = engine->getActor(aid)) {
            a->setXVelocity(velocities[aid][0]);
            a->setYVelocity(velocities[aid][1]);
        }
    }
    // Called after the velocities are set and before the first step, so this line gives the
    // starting positions together with the speeds.
    traceActors();
    TRACE(SHAPE_PROBE + "ready");
}

// --- shapes ---

void ShapeProbe::paintShapes(const BitmapPtr& canvas) {
    const auto plain = _Plain.getObjectAs<com::quorbel::models::Font>();
    Script::drawTextOnImage(canvas, "filled", LEFT, FILLED_Y - HALF - 12, plain);
    Script::drawTextOnImage(canvas, "outlined", LEFT, OUTLINED_Y - HALF - 12, plain);
    Script::drawTextOnImage(canvas, "erased from a block", LEFT, ERASED_Y - HALF - 12, plain);
    struct Row {
        const char* what;
        int y;
        bool stroke, fill, erase;
    };
    // The erased row keeps `fill` set as well: it is the filled row's flags with `erase` added.
    const Row rows[] = {
        {"filled", FILLED_Y, false, true, false},
        {"outlined", OUTLINED_Y, true, false, false},
        {"erased", ERASED_Y, false, true, true},
    };
    for (const auto& row : rows) {
        std::string pixels;
        for (std::size_t i = 0; i < shapes().size(); ++i) {
            const double x = cellX(i);
            // Erasing needs something underneath, so a 46 pixel block is painted first, a little
            // larger than the shapes. The sampled pixel lies in the ring's hole, 6 from the middle
            // with an inner radius of 10, so there the block's colour stays.
            if (row.erase) {
                B::fillingOptions(0xE08030, 1);
                B::drawRect(x, row.y, 46, 46, canvas, false, true, false, 0, 1);
            }
            // Set again for each shape because the block above changes the fill colour; done once
            // before the loop, it would be lost in the erased row.
            B::fillingOptions(0x40A0FF, 1);
            B::strokeOptions(2, 0xFFFFFF, 1);
            shapes()[i].draw(x, row.y, canvas, row.stroke, row.fill, row.erase);
            // The pixel 6 left of the middle: inside every filled shape but the ring's hole.
            pixels += std::string(i ? ", " : "") + shapes()[i].name + " " +
                      hex(canvas->getPixel32(static_cast<int>(x) - 6, row.y), 8);
        }
        TRACE(SHAPE_PROBE + row.what + ": " + pixels);
    }
}

// --- lines ---

void ShapeProbe::paintLines(const BitmapPtr& canvas) {
    const auto plain = _Plain.getObjectAs<com::quorbel::models::Font>();
    Script::drawTextOnImage(canvas, "lines, a curve, arcs, a chord, a free polygon, a half ring", LEFT, LINES_Y - HALF - 12,
                            plain);
    B::strokeOptions(2, 0xFFE060, 1);
    B::fillingOptions(0x60C060, 1);
    const double y = LINES_Y;
    B::lineTo(cellX(0) - HALF, y + HALF, cellX(0) + HALF, y - HALF, canvas, false);
    // The control point lies well above the row at 214 - 40 = 174, but the curve reaches only
    // halfway to it from its ends at 234, so it peaks at 204 and stays below the label.
    B::curveTo(cellX(1) - HALF, y + HALF, cellX(1), y - 2 * HALF, cellX(1) + HALF, y + HALF, canvas, false);
    B::drawArc(cellX(2), y, 0, 270, HALF, canvas, false);
    // Both ends lie between whole degrees, 10.5 and 192.25, so this arc would come out differently
    // if the angles were rounded.
    B::drawArc(cellX(3), y, 10.5, 12.25 + 180, HALF, canvas, false);
    // The first argument is false here and true for the wedge in the shape table; it makes this
    // the chord that the label names.
    B::drawWedge(false, cellX(4), y, 200, 340, HALF, canvas, true, true, false);
    const double px = cellX(5);
    // The callback supplies the outline while the polygon is being built, and the order of its
    // calls is the order of the outline: up the left side, across the top in a curve, then the
    // arc. It captures px and y by value, so it does not depend on this method's locals.
    B::beginDrawPolygon(true, true, false, canvas, Dynamic::function([px, y](DynamicArray&) {
                            B::addPointToPolygon(px - HALF, y + HALF);
                            B::addPointToPolygon(px - HALF, y - HALF);
                            B::addBezierLine(px + HALF, y - HALF, px, y - HALF - 8);
                            B::addArc(px, y + HALF, 0, 90, HALF);
                            return Dynamic();
                        }));
    B::drawRing(cellX(6), y, 180, 360, 8, HALF, canvas, true, true, false);
    B::drawStar(cellX(7), y, 8, HALF, 14, canvas, true, false, false, 0);
    B::drawPolygon(cellX(8), y, 3, HALF, canvas, true, true, false, -90);
    // The erasing lines cut a cross out of the triangle.
    B::strokeOptions(4, 0, 1);
    // The last argument makes these lines take pixels away, with the width of 4 just set. They
    // must follow the triangle, and they cross at (450, 214), the very pixel that the trace below
    // reads as the erased middle.
    B::lineTo(cellX(8) - HALF, y, cellX(8) + HALF, y, canvas, true);
    B::lineTo(cellX(8), y - HALF, cellX(8), y + HALF, canvas, true);
    TRACE(SHAPE_PROBE + "lines: free polygon " + hex(canvas->getPixel32(static_cast<int>(px), static_cast<int>(y)), 8) +
          ", the triangle's erased middle " + hex(canvas->getPixel32(static_cast<int>(cellX(8)), static_cast<int>(y)), 8));
}

// --- images ---

void ShapeProbe::paintImages(const BitmapPtr& canvas) {
    const auto plain = _Plain.getObjectAs<com::quorbel::models::Font>();
    constexpr int Y = 256;
    Script::drawTextOnImage(canvas, "an image, recoloured, colour-transformed, turned 30, 45 and 90 degrees", LEFT, Y - 12,
                            plain);
    const auto source = DrawingTest::makeImage();
    Script::drawImageOnImage(source, canvas, LEFT, Y, Dynamic());
    // The changes are made on clones, because the source is still needed unchanged for the traces
    // and for the turned copies.
    auto recoloured = source->clone();
    B::changeImgColour(0x40FF40, recoloured);
    Script::drawImageOnImage(recoloured, canvas, LEFT + 40, Y, Dynamic());
    auto transformed = source->clone();
    // Four multipliers and then four offsets, red first, as in a ColorTransform: red is halved and
    // blue raised by 128, so (200, 100, 50) becomes (100, 100, 178).
    B::colourImage(0.5, 1, 1, 1, 0, 0, 128, 0, transformed);
    Script::drawImageOnImage(transformed, canvas, LEFT + 80, Y, Dynamic());
    // The pixels are read from the small images, not from the canvas, so moving the images about
    // does not change this trace.
    TRACE(SHAPE_PROBE + "images: the border " + hex(source->getPixel32(1, 1), 8) + " recoloured " +
          hex(recoloured->getPixel32(1, 1), 8) + ", transformed " + hex(transformed->getPixel32(1, 1), 8) +
          "; the dot transformed " + hex(transformed->getPixel32(11, 11), 8));
    int x = LEFT + 132;
    // The copies go to x = 140, 180 and 220. Each is turned from the unturned source, so the
    // angles do not add up.
    for (double angle : {30.0, 45.0, 90.0}) {
        B::drawRotatedImage(source, x, Y, 12, 12, angle, canvas, Dynamic());
        x += 40;
    }
}

// --- colours ---

void ShapeProbe::paintColours(const BitmapPtr& canvas) {
    const auto plain = _Plain.getObjectAs<com::quorbel::models::Font>();
    // Sets its own fill colour and draws no outline, so the wide stroke left over from the erasing
    // lines in paintLines() does not show.
    auto swatch = [&canvas](int x, int y, int w, std::int32_t colour) {
        B::fillingOptions(colour, 1);
        B::drawRect(x, y, w, 18, canvas, false, true, false, 0, 0);
    };
    constexpr int HUES_Y = 306, RAMP_Y = 346, HEX_Y = 386;
    Script::drawTextOnImage(canvas, "twelve hues at saturation 160, lightness 120", LEFT, HUES_Y - 12, plain);
    std::string hues;
    // The hues run from 0 to 330 in steps of 30. The last swatch starts at 8 + 11 * 38 = 426 and
    // ends at 462, inside the canvas.
    for (int i = 0; i < 12; ++i) {
        const auto c = ColorConvert::getColorHSL(i * 30, 160, 120);
        swatch(LEFT + i * 38, HUES_Y, 36, c);
        hues += std::string(i ? ", " : "") + std::to_string(i * 30) + " " + hex(static_cast<std::uint32_t>(c), 6);
    }
    TRACE(SHAPE_PROBE + "hues: " + hues);

    Script::drawTextOnImage(canvas, "lightness 0 to 240 at hue 210", LEFT, RAMP_Y - 12, plain);
    std::string ramp;
    // Thirteen swatches, not twelve, so that both ends of the scale, 0 and 240, are included. The
    // last one ends at 8 + 12 * 35 + 33 = 461.
    for (int i = 0; i <= 12; ++i) {
        const auto c = ColorConvert::getColorHSL(210, 160, i * 20);
        swatch(LEFT + i * 35, RAMP_Y, 33, c);
        ramp += std::string(i ? ", " : "") + std::to_string(i * 20) + " " + hex(static_cast<std::uint32_t>(c), 6);
    }
    TRACE(SHAPE_PROBE + "lightness: " + ramp);

    Script::drawTextOnImage(canvas, "colour texts", LEFT, HEX_Y - 12, plain);
    // The three ways to begin a colour text, "#", "0x" and nothing, each appear with three digits
    // and with six. The lower-case letters in one of them test that case too.
    const char* texts[] = {"#F80", "0x2080FF", "40C040", "#ffffff", "0xABC", "C0C"};
    std::string swatches;
    int x = LEFT;
    for (const char* text : texts) {
        const auto c = ColorConvert::HexToColor(text);
        swatch(x, HEX_Y, 60, c);
        Script::drawTextOnImage(canvas, text, x + 2, HEX_Y + 22, plain);
        swatches += std::string(x == LEFT ? "" : ", ") + "\"" + text + "\" " + hex(static_cast<std::uint32_t>(c), 6);
        x += 76;
    }
    // 16744448 is ff8000. The fraction shows how the conversion treats it: dropping it keeps
    // ff8000, while rounding up would give ff8001.
    TRACE(SHAPE_PROBE + "colour texts: " + swatches + "; DecToColor(16744448.7) " +
          hex(static_cast<std::uint32_t>(ColorConvert::DecToColor(16744448.7)), 6));
    TRACE(SHAPE_PROBE + "provoking: a colour text of five digits");
    // The result is dropped, as the call is made for what the converter does with a length that is
    // neither three nor six. The trace just before it marks where that output belongs.
    ColorConvert::HexToColor("#12345");
}

// --- the actors ---

void ShapeProbe::step() {
    ++steps;
    // Between whole seconds a step only counts. The end of the run is tested below this line, so
    // the last second is traced before the game exits; in a window the run goes on.
    if (steps % STEPS_PER_SECOND != 0) return;
    traceActors();
    if (headless && steps >= SECONDS * STEPS_PER_SECOND) {
        TRACE(SHAPE_PROBE + "second " + std::to_string(SECONDS) + ": the run ends");
        Script::exitGame();
    }
}

void ShapeProbe::traceActors() {
    Engine* engine = Script::engine();
    auto a = engine ? engine->getActor(0) : nullptr;
    auto b = engine ? engine->getActor(1) : nullptr;
    // Both actors are needed, since most of the figures relate one to the other. Without an engine
    // both pointers are null and the same message is given.
    if (!a || !b) {
        TRACE(SHAPE_PROBE + "the two movers are missing");
        return;
    }
    const Dynamic da(a), db(b);
    // The centres are read once, so the coordinates printed and those used in the sums are the
    // same values.
    const Dynamic ax(a->getXCenter()), ay(a->getYCenter()), bx(b->getXCenter()), by(b->getYCenter());
    const auto list = Dynamic::array({ax, bx, ay, by});
    // The division is exact: calls come from init() and from step() on whole seconds. Distance and
    // angle are worked out twice, from the actors and from their centres, so the two routes can be
    // compared in one line. velocity_calc() is called with two named modes and with an empty one,
    // whose result is printed as degrees. While A keeps its velocity of (6, 2), its speed is the
    // root of 40, about 6.32.
    TRACE(SHAPE_PROBE + "second " + std::to_string(steps / STEPS_PER_SECOND) + ": A at " + shapeNumber(ax.asNumber()) + "," +
          shapeNumber(ay.asNumber()) + ", B at " + shapeNumber(bx.asNumber()) + "," + shapeNumber(by.asNumber()) +
          "; distance_to_target " + shapeNumber(EasyMath::distance_to_target(da, db)) + ", angle_to_target " +
          shapeNumber(EasyMath::angle_to_target(Dynamic("degrees"), da, db)) + " degrees, " +
          shapeNumber(EasyMath::angle_to_target(Dynamic("radians"), da, db)) + " radians; distance_between_points " +
          shapeNumber(EasyMath::distance_between_points(ax, ay, bx, by)) + ", angle_between_points " +
          shapeNumber(EasyMath::angle_between_points(Dynamic("degrees"), ax, ay, bx, by)) + "; A's speed " +
          shapeNumber(EasyMath::velocity_calc(Dynamic("magnitude"), da)) + ", heading " +
          shapeNumber(EasyMath::velocity_calc(Dynamic(), da)) + " degrees, B's " +
          shapeNumber(EasyMath::velocity_calc(Dynamic("angle (radians)"), db)) +
          " radians; max, min, mean of the four " + shapeNumber(EasyMath::max_list(list)) + ", " +
          shapeNumber(EasyMath::min_list(list)) + ", " + shapeNumber(EasyMath::avg_list(list)));
}

}  // namespace scripts::enginetest

using scripts::enginetest::ShapeProbe;

ORVINT_REGISTER_CLASS(ShapeProbe, "scripts.enginetest.ShapeProbe", com::quorbel::behavior::SceneScript) {
    // These field names are the right-hand sides of nameMap in the constructor, and the two must
    // stay in step.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<ShapeProbe>(0, nullptr); })
        .field("_Plain", &ShapeProbe::_Plain)
        .field("_Title", &ShapeProbe::_Title);
}
