// One picture that tiles seamlessly while it moves: by itself at a constant speed, with the
// camera at a fraction of its movement (parallax), or both. A 3 x 3 grid of display bitmaps over
// one bitmap data: the centre copy `image1` carries the position, the others sit one picture
// width or height away, so the screen stays covered whichever way it drifts. Without repetition
// only `image1` exists. A BackgroundLayer makes one for a repeating or scrolling background and
// calls `update` with the camera once per logic step.
//
// Copies around image1, W x H the picture's display size:
//   image4 (-W,-H)  image5 (0,-H)  image6 (+W,-H)
//   image2 (-W, 0)  image1 (0, 0)  image3 (+W, 0)
//   image7 (-W,+H)  image8 (0,+H)  image9 (+W,+H)
#pragma once

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"

#include <array>
#include <cstdint>
#include <memory>

namespace com::quorbel::models::scene {

class ScrollingBitmap : public platform::display::Sprite {
public:
    // `scrolling` and `parallax` follow from the velocities and factors (NaN counts as non-zero);
    // whoever changes those later sets the flags by the same rule.
    ScrollingBitmap(platform::display::BitmapDataPtr img, double xVelocity, double yVelocity, double parallaxX = 0,
                    double parallaxY = 0, std::int32_t backgroundID = 0, bool repeats = true);

    // Camera position (screen pixels); one call per 10 ms step. `elapsed` is not read.
    void update(double x, double y, double elapsed);
    // Measures the picture again, folds a far-off position and places the copies.
    void resetPositions();
    void start() { running = true; }
    void stop() { running = false; }

    // Copy n (1..9); null for copies 2..9 without repetition.
    const platform::display::BitmapPtr& copy(int n) const;

    platform::display::BitmapPtr image1;
    platform::display::BitmapPtr image2;
    platform::display::BitmapPtr image3;
    platform::display::BitmapPtr image4;
    platform::display::BitmapPtr image5;
    platform::display::BitmapPtr image6;
    platform::display::BitmapPtr image7;
    platform::display::BitmapPtr image8;
    platform::display::BitmapPtr image9;
    // Reachable by name; nothing reads it.
    double speed = 0;
    double curStep = 0;
    bool running = true;
    bool parallax;
    bool scrolling;
    double cacheWidth = 0;
    double cacheHeight = 0;
    // The automatic scroll offset, kept while stopped.
    double xP = 0;
    double yP = 0;
    // image1's position in the sprite.
    double xPos = 0;
    double yPos = 0;
    double xVelocity;
    double yVelocity;
    double parallaxX;
    double parallaxY;
    // The background shown, for the owner.
    std::int32_t backgroundID;
    bool repeats;

    // The offsets of copies 1..9 from image1, in units of the picture's width and height.
    static constexpr std::array<std::array<int, 2>, 9> OFFSETS{
        {{0, 0}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 1}, {0, 1}, {1, 1}}};
};

using ScrollingBitmapPtr = std::shared_ptr<ScrollingBitmap>;

}  // namespace com::quorbel::models::scene
