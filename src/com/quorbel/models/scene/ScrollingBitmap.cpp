/*
 * Moves a picture by camera parallax, by its own drift or by both, and lays out its copies around
 * it. update works out the position in xPos and yPos, adding the drift kept in xP and yP;
 * resetPositions folds it back to within one picture size and sets image1 and the other copies
 * from it. The flags parallax and scrolling, first set in the constructor, decide which path
 * update takes. Scripts can reach the fields by name, so placement checks for missing bitmaps.
 */
#include "com/quorbel/models/scene/ScrollingBitmap.h"

#include "com/quorbel/Engine.h"
#include "platform/core/ClassBuilder.h"

#include <cmath>

namespace com::quorbel::models::scene {

namespace {

// NaN has to count as set: update then takes the moving path, where non-finite values are replaced
// by 0.
bool nonZero(double v) { return v != 0 || std::isnan(v); }

// A fold from truncated division, so the remainder keeps the sign of the position.
void fold(double& pos, double size) {
    if (!std::isfinite(pos)) {
        // A NaN factor or velocity from a damaged record must not reach the renderer.
        pos = 0;
        return;
    }
    // fmod by 0 would give NaN, so a picture without extent is left unfolded. With a size of 100,
    // -250 becomes -50, while 100 itself stays.
    if (size <= 0) return;
    // Left of -size the first column would leave the screen's left strip; right of +size the
    // strip from 0 to pos - size would be bare.
    if (pos < -size || pos > size) pos = std::fmod(pos, size);
}

}  // namespace

ScrollingBitmap::ScrollingBitmap(platform::display::BitmapDataPtr img, double xVelocity, double yVelocity,
                                 double parallaxX, double parallaxY, std::int32_t backgroundID, bool repeats)
    : parallax(nonZero(parallaxX) || nonZero(parallaxY)), scrolling(nonZero(xVelocity) || nonZero(yVelocity)),
      xVelocity(xVelocity), yVelocity(yVelocity), parallaxX(parallaxX), parallaxY(parallaxY),
      backgroundID(backgroundID), repeats(repeats) {
    using platform::display::Bitmap;
    image1 = std::make_shared<Bitmap>(img);
    addChild(image1);
    cacheWidth = image1->getWidth();
    cacheHeight = image1->getHeight();
    if (!repeats) return;
    // Pointers to the named fields let one loop fill them; entry n - 2 is copy n. Copy 4 takes
    // OFFSETS[3], which is (-1, -1), and so sits at (-W, -H).
    platform::display::BitmapPtr* others[] = {&image2, &image3, &image4, &image5, &image6, &image7, &image8, &image9};
    for (int n = 2; n <= 9; ++n) {
        auto& copyN = *others[n - 2];
        copyN = std::make_shared<Bitmap>(img);
        copyN->setX(OFFSETS[n - 1][0] * cacheWidth);
        copyN->setY(OFFSETS[n - 1][1] * cacheHeight);
        addChild(copyN);
    }
}

const platform::display::BitmapPtr& ScrollingBitmap::copy(int n) const {
    static const platform::display::BitmapPtr none;
    switch (n) {
        case 1: return image1;
        case 2: return image2;
        case 3: return image3;
        case 4: return image4;
        case 5: return image5;
        case 6: return image6;
        case 7: return image7;
        case 8: return image8;
        case 9: return image9;
        default: return none;
    }
}

void ScrollingBitmap::update(double x, double y, double /*elapsed*/) {
    double bx = 0;
    double by = 0;
    bool placeLate = false;
    if (parallax) {
        xPos = -std::trunc(x * parallaxX);
        yPos = -std::trunc(y * parallaxY);
        if (!scrolling || !running) {
            resetPositions();
            return;
        }
        bx = xPos;
        by = yPos;
        placeLate = true;
    } else if (!running) {
        // Stopped without parallax: the copies stay where they are.
        xPos = xP;
        yPos = yP;
        return;
    } else {
        xPos = 0;
        yPos = 0;
        if (!scrolling) return;
    }

    const double scale = Engine::state().SCALE;
    // Velocity counts tenths of an unscaled pixel per call: a velocity of 5 at SCALE 2 moves the
    // offset by 1 pixel each time.
    xP += xVelocity / 10 * scale;
    yP += yVelocity / 10 * scale;
    // A NaN would survive each later addition and pass the wrap comparisons below, so the offset
    // starts again from 0.
    if (!std::isfinite(xP)) xP = 0;
    if (!std::isfinite(yP)) yP = 0;
    // Exactly at +-W (or +-H) is not wrapped.
    if (repeats) {
        // Restarts at 0 and drops the remainder, so with a width of 100 an offset of 100.4 becomes
        // 0. A shift of exactly one width shows the same picture as no shift.
        if (xP < -cacheWidth || xP > cacheWidth) xP = 0;
        if (yP < -cacheHeight || yP > cacheHeight) yP = 0;
    }
    // Floor keeps the drift on whole pixels while xP keeps its fraction for slow speeds: -0.5 with
    // a camera part of -30 gives -31.
    xPos = std::floor(xP) + bx;
    yPos = std::floor(yP) + by;

    // Starting from 0 the counter reaches 1 on every call, so the copies are placed each time. If
    // a script sets it below 0, placement waits until it climbs back to 1, except with parallax,
    // which places at once.
    curStep += 1;
    if (curStep >= 1) {
        curStep -= std::floor(curStep);
        resetPositions();
        return;
    }
    if (placeLate) resetPositions();
}

void ScrollingBitmap::resetPositions() {
    // A script may have emptied the field by name.
    if (!image1) return;
    // Measured anew because a script may have put another bitmap in image1; the next update wraps
    // by these sizes too.
    cacheWidth = image1->getWidth();
    cacheHeight = image1->getHeight();
    if (repeats) {
        fold(xPos, cacheWidth);
        fold(yPos, cacheHeight);
    } else {
        if (!std::isfinite(xPos)) xPos = 0;
        if (!std::isfinite(yPos)) yPos = 0;
    }
    image1->setX(xPos);
    image1->setY(yPos);
    if (!repeats) return;
    for (int n = 2; n <= 9; ++n) {
        const auto& c = copy(n);
        if (!c) continue;
        // At xPos -30 and a width of 100, copy 3 lands at 70 and copy 2 at -130.
        c->setX(xPos + OFFSETS[n - 1][0] * cacheWidth);
        c->setY(yPos + OFFSETS[n - 1][1] * cacheHeight);
    }
}

}  // namespace com::quorbel::models::scene

using com::quorbel::models::scene::ScrollingBitmap;
using platform::core::Dynamic;
using platform::core::DynamicArray;

ORVINT_REGISTER_CLASS(ScrollingBitmap, "com.quorbel.models.scene.ScrollingBitmap", platform::core::Object) {
    c.factory([](DynamicArray& args) {
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : Dynamic(); };
        auto number = [&](std::size_t i, double fallback) {
            return i < args.size() && !args[i].isNull() ? platform::core::fromDynamic<double>(args[i]) : fallback;
        };
        // A missing or null value means repeating, as in the C++ constructor's default.
        const bool repeats = args.size() > 6 && !args[6].isNull() ? platform::core::fromDynamic<bool>(args[6]) : true;
        const auto id = args.size() > 5 ? platform::core::fromDynamic<std::int32_t>(args[5]) : 0;
        return std::make_shared<ScrollingBitmap>(arg(0).getObjectAs<platform::display::BitmapData>(), number(1, 0),
                                                 number(2, 0), number(3, 0), number(4, 0), id, repeats);
    });
    c.field("image1", &ScrollingBitmap::image1)
        .field("image2", &ScrollingBitmap::image2)
        .field("image3", &ScrollingBitmap::image3)
        .field("image4", &ScrollingBitmap::image4)
        .field("image5", &ScrollingBitmap::image5)
        .field("image6", &ScrollingBitmap::image6)
        .field("image7", &ScrollingBitmap::image7)
        .field("image8", &ScrollingBitmap::image8)
        .field("image9", &ScrollingBitmap::image9)
        .field("speed", &ScrollingBitmap::speed)
        .field("curStep", &ScrollingBitmap::curStep)
        .field("running", &ScrollingBitmap::running)
        .field("parallax", &ScrollingBitmap::parallax)
        .field("scrolling", &ScrollingBitmap::scrolling)
        .field("cacheWidth", &ScrollingBitmap::cacheWidth)
        .field("cacheHeight", &ScrollingBitmap::cacheHeight)
        .field("xP", &ScrollingBitmap::xP)
        .field("yP", &ScrollingBitmap::yP)
        .field("xPos", &ScrollingBitmap::xPos)
        .field("yPos", &ScrollingBitmap::yPos)
        .field("xVelocity", &ScrollingBitmap::xVelocity)
        .field("yVelocity", &ScrollingBitmap::yVelocity)
        .field("parallaxX", &ScrollingBitmap::parallaxX)
        .field("parallaxY", &ScrollingBitmap::parallaxY)
        .field("backgroundID", &ScrollingBitmap::backgroundID)
        .field("repeats", &ScrollingBitmap::repeats)
        .method("update", &ScrollingBitmap::update)
        .method("resetPositions", &ScrollingBitmap::resetPositions)
        .method("start", &ScrollingBitmap::start)
        .method("stop", &ScrollingBitmap::stop);
}
