/*
 * Converts between colours held as four fractional channels and colours packed into one 32-bit
 * integer, and edits single channels of packed ones. Instance methods work on the fractions, while
 * the static ones take a packed value and return a new one without changing anything. Packing is
 * done on unsigned values through `u` and turned back by `s`, because alpha occupies the sign bit
 * of the signed result. The fractional setters convert their value and then go through the integer
 * setters.
 */
#include "com/quorbel/utils/ARGB.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::utils {

using colour::s;
using colour::u;

void ARGB::set(double alpha, double red, double green, double blue) {
    a = alpha;
    r = red;
    g = green;
    b = blue;
}

// The fraction is not clamped: 0 gives this colour, 1 the target, and values outside that range
// extrapolate. Example: from 0.2 to 0.8 at 0.25 gives 0.6 × 0.25 + 0.2 = 0.35. Each channel
// depends only on itself, so `output` may be this object or the target.
void ARGB::lerp(const std::shared_ptr<ARGB>& target, double t, const std::shared_ptr<ARGB>& output) {
    if (!target || !output) return;
    output->a = (target->a - a) * t + a;
    output->r = (target->r - r) * t + r;
    output->g = (target->g - g) * t + g;
    output->b = (target->b - b) * t + b;
}

// Fills the caller's object and returns it; a null `output` comes back as null and no colour is
// created.
std::shared_ptr<ARGB> ARGB::copy(const std::shared_ptr<ARGB>& output) const {
    if (output) output->set(a, r, g, b);
    return output;
}

std::int32_t ARGB::get24() const { return s((u(getR8()) << 16) | (u(getG8()) << 8) | u(getB8())); }

// Example: channel bytes 255, 128, 0 and 64 give 0xFF800040, which reads as -8388544 in the signed
// result. An alpha of 128 or more makes the number negative, so packed colours should not be
// compared by size.
std::int32_t ARGB::get32() const {
    return s((u(getA8()) << 24) | (u(getR8()) << 16) | (u(getG8()) << 8) | u(getB8()));
}

void ARGB::set24(std::int32_t red, std::int32_t green, std::int32_t blue) {
    r = colour::fromByte(red);
    g = colour::fromByte(green);
    b = colour::fromByte(blue);
}

// Takes bytes, unlike `set`, which takes fractions; `set24` does the rest and leaves alone the
// alpha stored here.
void ARGB::set32(std::int32_t alpha, std::int32_t red, std::int32_t green, std::int32_t blue) {
    a = colour::fromByte(alpha);
    set24(red, green, blue);
}

// The shift is done unsigned because a signed one would copy the sign bit: 0xFF000000 would give
// -1 instead of 255.
std::int32_t ARGB::getA(std::int32_t c) { return s(u(c) >> 24); }
// A signed shift is enough here, as the mask removes the copied sign bits: 0xFF336699 shifted by
// 16 ends in 0x33.
std::int32_t ARGB::getR(std::int32_t c) { return (c >> 16) & 0xFF; }
std::int32_t ARGB::getG(std::int32_t c) { return (c >> 8) & 0xFF; }
std::int32_t ARGB::getB(std::int32_t c) { return c & 0xFF; }
double ARGB::getAf(std::int32_t c) { return colour::fromByte(getA(c)); }
double ARGB::getRf(std::int32_t c) { return colour::fromByte(getR(c)); }
double ARGB::getGf(std::int32_t c) { return colour::fromByte(getG(c)); }
double ARGB::getBf(std::int32_t c) { return colour::fromByte(getB(c)); }
std::int32_t ARGB::getRGB(std::int32_t c) { return c & 0xFFFFFF; }
// No mask is needed for alpha, since the shift by 24 pushes higher bits out: 0x1FF is stored as
// 0xFF.
std::int32_t ARGB::setA(std::int32_t c, std::int32_t v) { return s((u(c) & 0x00FFFFFFu) | (u(v) << 24)); }
// Masked because a value above 255 would otherwise run into alpha.
std::int32_t ARGB::setR(std::int32_t c, std::int32_t v) { return s((u(c) & 0xFF00FFFFu) | ((u(v) & 0xFFu) << 16)); }
// The value is expected to be 0 to 255: 0x1FF would also set the lowest bit of red.
std::int32_t ARGB::setG(std::int32_t c, std::int32_t v) { return s((u(c) & 0xFFFF00FFu) | (u(v) << 8)); }
std::int32_t ARGB::setB(std::int32_t c, std::int32_t v) { return s((u(c) & 0xFFFFFF00u) | u(v)); }
std::int32_t ARGB::setAf(std::int32_t c, double f) { return setA(c, colour::to8Clamped(f)); }
std::int32_t ARGB::setRf(std::int32_t c, double f) { return setR(c, colour::to8Clamped(f)); }
std::int32_t ARGB::setGf(std::int32_t c, double f) { return setG(c, colour::to8Clamped(f)); }
std::int32_t ARGB::setBf(std::int32_t c, double f) { return setB(c, colour::to8Clamped(f)); }

// Keeps the alpha of `c` and replaces the rest. Its values must already be bytes, unlike those of
// `setARGBi`, which cuts each to its low 8 bits.
std::int32_t ARGB::setRGB(std::int32_t c, std::int32_t red, std::int32_t green, std::int32_t blue) {
    return s((u(c) & 0xFF000000u) | (u(red) << 16) | (u(green) << 8) | u(blue));
}

// Example: 0x1FF, 0x33, 0x66, 0x99 gives 0xFF336699, the extra alpha bit being lost in the shift.
std::int32_t ARGB::setARGBi(std::int32_t alpha, std::int32_t red, std::int32_t green, std::int32_t blue) {
    return s((u(alpha) << 24) | ((u(red) & 0xFFu) << 16) | ((u(green) & 0xFFu) << 8) | (u(blue) & 0xFFu));
}

std::int32_t ARGB::setARGBf(double alpha, double red, double green, double blue) {
    return setARGBi(colour::to8Clamped(alpha), colour::to8Clamped(red), colour::to8Clamped(green),
                    colour::to8Clamped(blue));
}

// Makes a new object on each call, so changing the result does not affect other holders of the
// colour.
std::shared_ptr<ARGB> ARGB::toARGB(std::int32_t c) {
    return std::make_shared<ARGB>(getAf(c), getRf(c), getGf(c), getBf(c));
}

}  // namespace com::quorbel::utils

using com::quorbel::utils::ARGB;

// Scripts reach the same operations by name: the constants are read-only, the four channels are
// writable, and the packed-colour functions are registered as static, needing no instance.
ORVINT_REGISTER_CLASS(ARGB, "com.quorbel.utils.ARGB", platform::core::Object) {
    c.constructor<double, double, double, double>()
        .field("a", &ARGB::a)
        .field("r", &ARGB::r)
        .field("g", &ARGB::g)
        .field("b", &ARGB::b)
        .staticReadOnly("BLACK", &ARGB::BLACK)
        .staticReadOnly("WHITE", &ARGB::WHITE)
        .staticReadOnly("RED", &ARGB::RED)
        .staticReadOnly("GREEN", &ARGB::GREEN)
        .staticReadOnly("BLUE", &ARGB::BLUE)
        .staticReadOnly("CYAN", &ARGB::CYAN)
        .staticReadOnly("MAGENTA", &ARGB::MAGENTA)
        .staticReadOnly("YELLOW", &ARGB::YELLOW)
        .method("set", &ARGB::set)
        .method("lerp", &ARGB::lerp)
        .method("copy", &ARGB::copy)
        .method("getA8", &ARGB::getA8)
        .method("getR8", &ARGB::getR8)
        .method("getG8", &ARGB::getG8)
        .method("getB8", &ARGB::getB8)
        .method("get24", &ARGB::get24)
        .method("get32", &ARGB::get32)
        .method("set24", &ARGB::set24)
        .method("set32", &ARGB::set32)
        .staticMethod("getA", &ARGB::getA)
        .staticMethod("getR", &ARGB::getR)
        .staticMethod("getG", &ARGB::getG)
        .staticMethod("getB", &ARGB::getB)
        .staticMethod("getAf", &ARGB::getAf)
        .staticMethod("getRf", &ARGB::getRf)
        .staticMethod("getGf", &ARGB::getGf)
        .staticMethod("getBf", &ARGB::getBf)
        .staticMethod("getRGB", &ARGB::getRGB)
        .staticMethod("setA", &ARGB::setA)
        .staticMethod("setR", &ARGB::setR)
        .staticMethod("setG", &ARGB::setG)
        .staticMethod("setB", &ARGB::setB)
        .staticMethod("setAf", &ARGB::setAf)
        .staticMethod("setRf", &ARGB::setRf)
        .staticMethod("setGf", &ARGB::setGf)
        .staticMethod("setBf", &ARGB::setBf)
        .staticMethod("setRGB", &ARGB::setRGB)
        .staticMethod("setARGBi", &ARGB::setARGBi)
        .staticMethod("setARGBf", &ARGB::setARGBf)
        .staticMethod("toARGB", &ARGB::toARGB);
}
