/*
 * Converts between colour channels held as doubles and colours packed into one 32-bit integer.
 * Reading goes from packed value to byte to fraction; writing goes from fraction through rounding
 * to byte, then shifts into place. The static setters mask each channel to its own eight bits,
 * while get24 does not, so the two ways of packing differ for channels outside 0..1. The
 * registration at the end gives scripts the same functions.
 */
#include "com/quorbel/utils/RGB.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::utils {

namespace colour {

std::int32_t to8(double x) {
    // Half is added towards the value's own sign before truncation: 0.5 gives 127.5, then 128, and
    // -0.5 gives -128.
    double v = 255.0 * x;
    if (v > 0) {
        v += 0.5;
    } else if (v < 0) {
        v -= 0.5;
    } else {
        v = 0;  // zero or NaN
    }
    return platform::core::truncTo<std::int32_t>(v);
}

std::int32_t to8Clamped(double f) {
    // NaN fails both comparisons and falls through to to8, which turns it into 0.
    if (f < 0) return 0;
    if (f > 1) return 255;
    return to8(f);
}

// Only the low byte counts, so 256 reads as 0 and -1 as 255.
double fromByte(std::int32_t v) { return static_cast<double>(v & 0xFF) * INV255; }

}  // namespace colour

using colour::s;
using colour::u;

void RGB::set(double red, double green, double blue) {
    r = red;
    g = green;
    b = blue;
}

void RGB::lerp(const std::shared_ptr<RGB>& target, const std::shared_ptr<RGB>& output, double t) {
    if (!target || !output) return;
    // Each channel's two inputs are read before it is written: output may be this or target.
    output->r = (target->r - r) * t + r;
    output->g = (target->g - g) * t + g;
    output->b = (target->b - b) * t + b;
}

std::shared_ptr<RGB> RGB::copy(const std::shared_ptr<RGB>& output) const {
    if (output) output->set(r, g, b);
    return output;
}

// Green 1.2 becomes 306 (0x132), whose bit 8 lands on red's lowest bit after the shift. Blue -1
// becomes -255, which sets every bit from 8 up.
std::int32_t RGB::get24() const { return s((u(getR8()) << 16) | (u(getG8()) << 8) | u(getB8())); }

// Takes three separate channel values, not one packed colour. Values 0..255 come back unchanged
// from getR8, getG8 and getB8, since rounding absorbs the error of INV255.
void RGB::set24(std::int32_t red, std::int32_t green, std::int32_t blue) {
    r = colour::fromByte(red);
    g = colour::fromByte(green);
    b = colour::fromByte(blue);
}

// The mask also removes the sign bits that the right shift brings in when bit 31 of c is set.
std::int32_t RGB::getR(std::int32_t c) { return (c >> 16) & 0xFF; }
std::int32_t RGB::getG(std::int32_t c) { return (c >> 8) & 0xFF; }
std::int32_t RGB::getB(std::int32_t c) { return c & 0xFF; }
double RGB::getRf(std::int32_t c) { return colour::fromByte(getR(c)); }
double RGB::getGf(std::int32_t c) { return colour::fromByte(getG(c)); }
double RGB::getBf(std::int32_t c) { return colour::fromByte(getB(c)); }
// Clears the channel's byte, then puts in the low byte of v: setR(0x112233, 0x1FF) gives 0xFF2233.
std::int32_t RGB::setR(std::int32_t c, std::int32_t v) { return s((u(c) & 0xFF00FFFFu) | ((u(v) & 0xFFu) << 16)); }
std::int32_t RGB::setG(std::int32_t c, std::int32_t v) { return s((u(c) & 0xFFFF00FFu) | ((u(v) & 0xFFu) << 8)); }
std::int32_t RGB::setB(std::int32_t c, std::int32_t v) { return s((u(c) & 0xFFFFFF00u) | (u(v) & 0xFFu)); }
// Clamping comes before the mask in setR: 1.2 stores 255, where an unclamped 306 would wrap to 50.
std::int32_t RGB::setRf(std::int32_t c, double f) { return setR(c, colour::to8Clamped(f)); }
std::int32_t RGB::setGf(std::int32_t c, double f) { return setG(c, colour::to8Clamped(f)); }
std::int32_t RGB::setBf(std::int32_t c, double f) { return setB(c, colour::to8Clamped(f)); }

std::int32_t RGB::setRGBi(std::int32_t red, std::int32_t green, std::int32_t blue) {
    return s(((u(red) & 0xFFu) << 16) | ((u(green) & 0xFFu) << 8) | (u(blue) & 0xFFu));
}

std::int32_t RGB::setRGBf(double red, double green, double blue) {
    // For example (1, 0.5, 0) becomes 255, 128, 0 and packs to 0xFF8000.
    return setRGBi(colour::to8Clamped(red), colour::to8Clamped(green), colour::to8Clamped(blue));
}

}  // namespace com::quorbel::utils

using com::quorbel::utils::RGB;

ORVINT_REGISTER_CLASS(RGB, "com.quorbel.utils.RGB", platform::core::Object) {
    c.constructor<double, double, double>()
        .field("r", &RGB::r)
        .field("g", &RGB::g)
        .field("b", &RGB::b)
        .staticReadOnly("BLACK", &RGB::BLACK)
        .staticReadOnly("WHITE", &RGB::WHITE)
        .staticReadOnly("RED", &RGB::RED)
        .staticReadOnly("GREEN", &RGB::GREEN)
        .staticReadOnly("BLUE", &RGB::BLUE)
        .staticReadOnly("CYAN", &RGB::CYAN)
        .staticReadOnly("MAGENTA", &RGB::MAGENTA)
        .staticReadOnly("YELLOW", &RGB::YELLOW)
        .method("set", &RGB::set)
        .method("lerp", &RGB::lerp)
        .method("copy", &RGB::copy)
        .method("getR8", &RGB::getR8)
        .method("getG8", &RGB::getG8)
        .method("getB8", &RGB::getB8)
        .method("get24", &RGB::get24)
        .method("set24", &RGB::set24)
        .staticMethod("getR", &RGB::getR)
        .staticMethod("getG", &RGB::getG)
        .staticMethod("getB", &RGB::getB)
        .staticMethod("getRf", &RGB::getRf)
        .staticMethod("getGf", &RGB::getGf)
        .staticMethod("getBf", &RGB::getBf)
        .staticMethod("setR", &RGB::setR)
        .staticMethod("setG", &RGB::setG)
        .staticMethod("setB", &RGB::setB)
        .staticMethod("setRf", &RGB::setRf)
        .staticMethod("setGf", &RGB::setGf)
        .staticMethod("setBf", &RGB::setBf)
        .staticMethod("setRGBi", &RGB::setRGBi)
        .staticMethod("setRGBf", &RGB::setRGBf);
}
