// A colour value with fractional red, green and blue channels (1.0 full, no range of their own),
// and static operations on colours packed as 0xRRGGBB. Reached by scripts by name.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::utils {

// The three conversions shared by RGB and ARGB.
namespace colour {
// Fraction to an 8-bit value: halves away from zero, nothing clamped (1.2 gives 306, NaN 0).
std::int32_t to8(double x);
// The same limited to 0..255 first (below 0 gives 0, above 1 gives 255, NaN gives 0).
std::int32_t to8Clamped(double f);
// The low byte of v as a fraction, by multiplying with the double nearest to 1/255.
double fromByte(std::int32_t v);
constexpr double INV255 = 0.00392156862745098;
// Packed arithmetic on 32 bits: shifts done unsigned (u) so that bits past bit 31 drop out, and the
// result read back as a signed colour (s).
constexpr std::uint32_t u(std::int32_t v) { return static_cast<std::uint32_t>(v); }
constexpr std::int32_t s(std::uint32_t v) { return static_cast<std::int32_t>(v); }
}  // namespace colour

class RGB : public platform::core::Object {
public:
    static constexpr std::int32_t BLACK = 0x000000;
    static constexpr std::int32_t WHITE = 0xFFFFFF;
    static constexpr std::int32_t RED = 0xFF0000;
    static constexpr std::int32_t GREEN = 0x00FF00;
    static constexpr std::int32_t BLUE = 0x0000FF;
    static constexpr std::int32_t CYAN = 0x00FFFF;
    static constexpr std::int32_t MAGENTA = 0xFF00FF;
    static constexpr std::int32_t YELLOW = 0xFFFF00;

    explicit RGB(double r = 0, double g = 0, double b = 0) : r(r), g(g), b(b) {}

    double r;
    double g;
    double b;

    void set(double r, double g, double b);
    // output := this + (target - this) * t per channel; t unlimited. A null target or output does
    // nothing; output may be this or target.
    void lerp(const std::shared_ptr<RGB>& target, const std::shared_ptr<RGB>& output, double t);
    // Returns output (null stays null, nothing written).
    std::shared_ptr<RGB> copy(const std::shared_ptr<RGB>& output) const;

    std::int32_t getR8() const { return colour::to8(r); }
    std::int32_t getG8() const { return colour::to8(g); }
    std::int32_t getB8() const { return colour::to8(b); }
    // Channels shifted into place without masks: a channel outside 0..1 spills into its neighbours.
    std::int32_t get24() const;
    // The three ints' low bytes as fractions.
    void set24(std::int32_t red, std::int32_t green, std::int32_t blue);

    static std::int32_t getR(std::int32_t c);
    static std::int32_t getG(std::int32_t c);
    static std::int32_t getB(std::int32_t c);
    static double getRf(std::int32_t c);
    static double getGf(std::int32_t c);
    static double getBf(std::int32_t c);
    // Bits 24-31 of c are kept.
    static std::int32_t setR(std::int32_t c, std::int32_t v);
    static std::int32_t setG(std::int32_t c, std::int32_t v);
    static std::int32_t setB(std::int32_t c, std::int32_t v);
    static std::int32_t setRf(std::int32_t c, double f);
    static std::int32_t setGf(std::int32_t c, double f);
    static std::int32_t setBf(std::int32_t c, double f);
    static std::int32_t setRGBi(std::int32_t r, std::int32_t g, std::int32_t b);
    static std::int32_t setRGBf(double r, double g, double b);

    std::string toString() const override { return "RGB"; }
};

using RGBPtr = std::shared_ptr<RGB>;

}  // namespace com::quorbel::utils
