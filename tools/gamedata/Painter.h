// The image generator: draws the drawing steps of the content sources onto a Cairo image and
// writes it as PNG. Shapes are drawn without antialiasing and text with the project's pixel font,
// so the same steps give the same bytes on every machine. Used for sprites, tilesets,
// backgrounds and font pages.
#pragma once

#include "Content.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace gamedata {

uint32_t parseColour(const std::string& text);  // "#rrggbb" or "#rrggbbaa" to 0xAARRGGBB

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    void fillRect(int x, int y, int w, int h, uint32_t argb);

    // Runs the steps inside the cell at (x, y) of size (w, h), in content pixels times `scale`;
    // `frame` picks the steps that name frames and moves the steps that have a "step".
    void paint(const std::vector<DrawOp>& ops, int x, int y, int w, int h, double scale, int frame);

    void writePng(const std::string& path);

private:
    void run(const DrawOp& op, int frame);
    cairo_surface_t* surface_;
    cairo_t* cr_;
    int width_, height_;
};

// Checks every step without drawing, so faults surface before anything is written.
void checkDraw(const std::vector<DrawOp>& ops);

}  // namespace gamedata
