/*
 * Draws lists of drawing steps onto a Cairo image, and checks the same steps without an image.
 * Canvas::paint sets up a clipped and scaled cell and hands each step to step(), which reads the
 * arguments through Args and then draws. checkDraw calls the same step() with a null context, so
 * checking and drawing share one set of rules. In each drawing branch the order matters: read the
 * arguments, call finish() to reject unknown ones, and only then leave early or draw. Faults in a
 * step go through fail() with their position in the source.
 */
#include "Painter.h"

#include "Fields.h"
#include "PixelFont.h"

#include <cairo.h>

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

namespace gamedata {

// Expects text whose shape is already checked, as Args::colour does before calling. Six digits get
// full alpha; with eight, the last byte moves to the top, so "#11223380" is read as 0x11223380 and
// becomes 0x80112233.
uint32_t parseColour(const std::string& text) {
    uint32_t v = static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
    return text.size() == 7 ? (0xff000000u | v) : ((v & 0xff) << 24) | (v >> 8);
}

namespace {

// Typed access to a step's arguments, with the step's position in messages.
struct Args {
    const DrawOp& op;
    std::set<std::string> used;

    // Records the key even when the argument is missing, so an optional argument counts as known
    // once it has been asked for; finish() depends on this.
    const Value* find(const std::string& key) {
        used.insert(key);
        for (auto& [k, v] : op.args)
            if (k == key) return &v;
        return nullptr;
    }
    Where where(const std::string& key) const { return Where{op.where.file, op.where.line, op.where.key + "." + key}; }
    // Without a fallback the argument is required. The code relies on fail() not returning, since
    // an empty fallback would be dereferenced next.
    double number(const std::string& key, std::optional<double> fallback = std::nullopt) {
        const Value* v = find(key);
        if (!v) {
            if (!fallback) fail(where(key), "the \"" + op.op + "\" step needs \"" + key + "\"");
            return *fallback;
        }
        if (v->kind == Value::Kind::Int) return v->i;
        if (v->kind == Value::Kind::Float) return v->f;
        fail(where(key), "expected a number");
    }
    std::pair<double, double> pair(const std::string& key, std::optional<std::pair<double, double>> fallback = std::nullopt) {
        const Value* v = find(key);
        if (!v) {
            if (!fallback) fail(where(key), "the \"" + op.op + "\" step needs \"" + key + "\" [x, y]");
            return *fallback;
        }
        return pairOf(*v, where(key));
    }
    static std::pair<double, double> pairOf(const Value& v, const Where& w) {
        if (v.kind != Value::Kind::List || v.list.size() != 2) fail(w, "expected [x, y]");
        double n[2];
        for (int k = 0; k < 2; ++k) {
            const Value& e = v.list[k];
            if (e.kind == Value::Kind::Int) n[k] = e.i;
            else if (e.kind == Value::Kind::Float) n[k] = e.f;
            else fail(w, "expected [x, y]");
        }
        return {n[0], n[1]};
    }
    uint32_t colour(const std::string& key, std::optional<uint32_t> fallback = std::nullopt) {
        const Value* v = find(key);
        if (!v) {
            if (!fallback) fail(where(key), "the \"" + op.op + "\" step needs \"" + key + "\"");
            return *fallback;
        }
        // The length is tested before the first character is read, and the loop stops at the first
        // character that is no hex digit, so parseColour gets only the two lengths it handles.
        bool ok = v->kind == Value::Kind::String && (v->s.size() == 7 || v->s.size() == 9) && v->s[0] == '#';
        for (size_t k = 1; ok && k < v->s.size(); ++k) ok = std::isxdigit(static_cast<unsigned char>(v->s[k]));
        if (!ok) fail(where(key), "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return parseColour(v->s);
    }
    std::string text(const std::string& key) {
        const Value* v = find(key);
        if (!v || v->kind != Value::Kind::String) fail(where(key), "the \"" + op.op + "\" step needs the string \"" + key + "\"");
        // glyphRows covers 32 to 126. Where char is signed, bytes from 128 up are negative and
        // fail the first test; where it is unsigned, they fail the second.
        for (char c : v->s)
            if (c < 32 || c > 126) fail(where(key), "the pixel font draws printable ASCII only");
        return v->s;
    }
    std::vector<std::pair<double, double>> points(const std::string& key) {
        const Value* v = find(key);
        if (!v || v->kind != Value::Kind::List || v->list.size() < 3)
            fail(where(key), "the \"" + op.op + "\" step needs at least three [x, y] points");
        std::vector<std::pair<double, double>> out;
        for (auto& e : v->list) out.push_back(pairOf(e, where(key)));
        return out;
    }
    // Steps limited to some frames draw only there.
    bool inFrame(int frame) {
        // A missing "frames" means the step draws in every frame; an empty list means it draws in
        // none.
        const Value* v = find("frames");
        if (!v) return true;
        if (v->kind != Value::Kind::List) fail(where("frames"), "expected an array of frame numbers");
        for (auto& e : v->list) {
            if (e.kind != Value::Kind::Int) fail(where("frames"), "expected an array of frame numbers");
            if (e.i == frame) return true;
        }
        return false;
    }
    // Call it after the last argument has been read, because a name not yet asked for is reported
    // as unknown.
    void finish() {
        for (auto& [k, v] : op.args)
            if (!used.count(k)) fail(where(k), "the \"" + op.op + "\" step has no argument \"" + k + "\"");
    }
};

// Cairo wants channels from 0 to 1, with the colour not multiplied by alpha: 0x80ff0000 gives red
// 1.0 and alpha 128/255, about 0.5.
void setColour(cairo_t* cr, uint32_t argb) {
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xff) / 255.0, ((argb >> 8) & 0xff) / 255.0,
                          (argb & 0xff) / 255.0, (argb >> 24) / 255.0);
}

// Runs one step on `cr` (or only checks it when cr is null).
void step(cairo_t* cr, const DrawOp& op, int frame) {
    Args a{op, {}};
    // "frames" and "step" are read before the kind of step is looked at, so every kind accepts
    // them. The answer is only kept here; returning at once would skip the argument checks of a
    // step that this frame does not draw.
    bool here = a.inFrame(frame);
    auto [sx, sy] = a.pair("step", std::pair<double, double>{0, 0});
    // A "step" of [2, 0] at frame 3 moves the shape 6 content pixels to the right; the scale set
    // by paint() applies on top.
    double dx = sx * frame, dy = sy * frame;
    const std::string& k = op.op;
    if (k == "fill") {
        uint32_t c = a.colour("color");
        a.finish();
        if (!cr || !here) return;
        setColour(cr, c);
        // Paints the whole clip area, which is the cell set by paint(), so the shift has no effect
        // on this step.
        cairo_paint(cr);
    } else if (k == "rect") {
        auto [x, y] = a.pair("at");
        auto [w, h] = a.pair("size");
        uint32_t c = a.colour("color");
        double line = a.number("line", 0.0);
        a.finish();
        if (!cr || !here) return;
        setColour(cr, c);
        if (line > 0) {
            cairo_set_line_width(cr, line);
            cairo_rectangle(cr, x + dx + line / 2, y + dy + line / 2, w - line, h - line);
            cairo_stroke(cr);
        } else {
            cairo_rectangle(cr, x + dx, y + dy, w, h);
            cairo_fill(cr);
        }
    } else if (k == "circle") {
        auto [x, y] = a.pair("center");
        double r = a.number("radius");
        uint32_t c = a.colour("color");
        double line = a.number("line", 0.0);
        a.finish();
        if (!cr || !here) return;
        setColour(cr, c);
        // An arc is joined by a straight line to any current point, so the path has to start
        // empty.
        cairo_new_path(cr);
        cairo_arc(cr, x + dx, y + dy, line > 0 ? r - line / 2 : r, 0, 2 * M_PI);
        if (line > 0) {
            cairo_set_line_width(cr, line);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    } else if (k == "line") {
        auto [x1, y1] = a.pair("from");
        auto [x2, y2] = a.pair("to");
        double width = a.number("width", 1.0);
        uint32_t c = a.colour("color");
        a.finish();
        if (!cr || !here) return;
        setColour(cr, c);
        cairo_set_line_width(cr, width);
        cairo_move_to(cr, x1 + dx, y1 + dy);
        cairo_line_to(cr, x2 + dx, y2 + dy);
        cairo_stroke(cr);
    } else if (k == "polygon") {
        auto pts = a.points("points");
        uint32_t c = a.colour("color");
        a.finish();
        if (!cr || !here) return;
        setColour(cr, c);
        cairo_move_to(cr, pts[0].first + dx, pts[0].second + dy);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].first + dx, pts[i].second + dy);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (k == "checker") {
        double size = a.number("size");
        uint32_t c1 = a.colour("color"), c2 = a.colour("color2");
        a.finish();
        // Tested before the early return so that checkDraw reports it too. The loops below need
        // it: with size 0, j * size would never reach y2.
        if (size < 1) fail(a.where("size"), "the checker size is at least 1");
        if (!cr || !here) return;
        double x1, y1, x2, y2;
        // The extents come back in content pixels, after the scale: a cell 64 image pixels wide at
        // scale 2 ends at 32, which takes four columns of size 8. Squares that stick out over the
        // edge are cut by the clip.
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        for (int j = 0; j * size < y2; ++j)
            for (int i = 0; i * size < x2; ++i) {
                setColour(cr, ((i + j) & 1) ? c2 : c1);
                cairo_rectangle(cr, i * size, j * size, size, size);
                cairo_fill(cr);
            }
    } else if (k == "text") {
        auto [x, y] = a.pair("at");
        std::string t = a.text("text");
        uint32_t c = a.colour("color", 0xffffffffu);
        double px = a.number("scale", 1.0);
        a.finish();
        if (px < 1 || px != std::floor(px)) fail(a.where("scale"), "the text scale is a whole number of at least 1");
        if (!cr || !here) return;
        setColour(cr, c);
        double pen = x + dx;
        // Each "#" of a glyph adds one square of px by px to a single path, filled once after the
        // last letter. The pen moves on by the glyph and one empty column, so at scale 2 letters
        // start 12 content pixels apart.
        for (char ch : t) {
            const char* const* rows = glyphRows(ch);
            for (int r = 0; r < kGlyphHeight; ++r)
                for (int q = 0; q < kGlyphWidth; ++q)
                    if (rows[r][q] == '#') cairo_rectangle(cr, pen + q * px, y + dy + r * px, px, px);
            pen += (kGlyphWidth + 1) * px;
        }
        cairo_fill(cr);
    } else {
        fail(op.where, "unknown drawing step \"" + k +
                           "\" (fill, rect, circle, line, polygon, checker, text)");
    }
}

}  // namespace

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    // Runs before any Cairo object exists: a throwing constructor gets no destructor call, so
    // there must be nothing to release yet.
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
        throw std::runtime_error("image size " + std::to_string(width) + " x " + std::to_string(height) + " out of range");
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
}

Canvas::~Canvas() {
    // The context holds its own reference to the surface, so both have to be given up before the
    // pixels are freed.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Works in image pixels, without the clip and scale that paint() uses. The colour is blended over
// what is there, so one with alpha 0 changes nothing.
void Canvas::fillRect(int x, int y, int w, int h, uint32_t argb) {
    setColour(cr_, argb);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
}

void Canvas::paint(const std::vector<DrawOp>& ops, int x, int y, int w, int h, double scale, int frame) {
    cairo_save(cr_);
    // The clip is set in image pixels, before the transform changes what the numbers mean.
    cairo_rectangle(cr_, x, y, w, h);
    cairo_clip(cr_);
    // Moving before scaling keeps the cell's offset unscaled: with the cell at (64, 0) and scale
    // 2, content point (3, 4) lands on (70, 8).
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, scale, scale);
    for (const DrawOp& op : ops) step(cr_, op, frame);
    cairo_restore(cr_);
}

void Canvas::writePng(const std::string& path) {
    // Completes any pending drawing before the pixels are read.
    cairo_surface_flush(surface_);
    if (cairo_surface_write_to_png(surface_, path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

void checkDraw(const std::vector<DrawOp>& ops) {
    // Frame 0 is enough even for steps limited to other frames, since the arguments are read and
    // checked before the frame decides about drawing.
    for (const DrawOp& op : ops) step(nullptr, op, 0);
}

}  // namespace gamedata
