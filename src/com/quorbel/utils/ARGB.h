// A colour value with fractional alpha, red, green and blue channels (1.0 full; a default value
// is transparent black), and static operations on colours packed as 0xAARRGGBB. The colour type
// ColorMatrix::applyMatrix reads and fills; otherwise reached by scripts by name.
#pragma once

#include "com/quorbel/utils/RGB.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::utils {

class ARGB : public platform::core::Object {
public:
    static constexpr std::int32_t BLACK = static_cast<std::int32_t>(0xFF000000u);
    static constexpr std::int32_t WHITE = static_cast<std::int32_t>(0xFFFFFFFFu);
    static constexpr std::int32_t RED = static_cast<std::int32_t>(0xFFFF0000u);
    static constexpr std::int32_t GREEN = static_cast<std::int32_t>(0xFF00FF00u);
    static constexpr std::int32_t BLUE = static_cast<std::int32_t>(0xFF0000FFu);
    static constexpr std::int32_t CYAN = static_cast<std::int32_t>(0xFF00FFFFu);
    static constexpr std::int32_t MAGENTA = static_cast<std::int32_t>(0xFFFF00FFu);
    static constexpr std::int32_t YELLOW = static_cast<std::int32_t>(0xFFFFFF00u);

    explicit ARGB(double a = 0, double r = 0, double g = 0, double b = 0) : a(a), r(r), g(g), b(b) {}

    double a;
    double r;
    double g;
    double b;

    void set(double a, double r, double g, double b);
    // The fraction comes second here, unlike RGB::lerp. A null target or output does nothing.
    void lerp(const std::shared_ptr<ARGB>& target, double t, const std::shared_ptr<ARGB>& output);
    std::shared_ptr<ARGB> copy(const std::shared_ptr<ARGB>& output) const;

    std::int32_t getA8() const { return colour::to8(a); }
    std::int32_t getR8() const { return colour::to8(r); }
    std::int32_t getG8() const { return colour::to8(g); }
    std::int32_t getB8() const { return colour::to8(b); }
    // Unmasked, as RGB::get24; get32 adds alpha in bits 24-31.
    std::int32_t get24() const;
    std::int32_t get32() const;
    // Alpha is kept.
    void set24(std::int32_t red, std::int32_t green, std::int32_t blue);
    void set32(std::int32_t alpha, std::int32_t red, std::int32_t green, std::int32_t blue);

    // Alpha by a logical shift: 0..255 for every c.
    static std::int32_t getA(std::int32_t c);
    static std::int32_t getR(std::int32_t c);
    static std::int32_t getG(std::int32_t c);
    static std::int32_t getB(std::int32_t c);
    static double getAf(std::int32_t c);
    static double getRf(std::int32_t c);
    static double getGf(std::int32_t c);
    static double getBf(std::int32_t c);
    static std::int32_t getRGB(std::int32_t c);
    static std::int32_t setA(std::int32_t c, std::int32_t v);
    static std::int32_t setR(std::int32_t c, std::int32_t v);
    // setG, setB and setRGB do not mask their values: bits beyond a channel reach its neighbours.
    static std::int32_t setG(std::int32_t c, std::int32_t v);
    static std::int32_t setB(std::int32_t c, std::int32_t v);
    static std::int32_t setAf(std::int32_t c, double f);
    static std::int32_t setRf(std::int32_t c, double f);
    static std::int32_t setGf(std::int32_t c, double f);
    static std::int32_t setBf(std::int32_t c, double f);
    static std::int32_t setRGB(std::int32_t c, std::int32_t r, std::int32_t g, std::int32_t b);
    static std::int32_t setARGBi(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b);
    static std::int32_t setARGBf(double a, double r, double g, double b);
    static std::shared_ptr<ARGB> toARGB(std::int32_t c);

    std::string toString() const override { return "ARGB"; }
};

using ARGBPtr = std::shared_ptr<ARGB>;

}  // namespace com::quorbel::utils
