// The eleven effects on a pattern, read back and compared with their formulas on the CPU.
#include "ShadersTestSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/shaders/BloomShader.h"
#include "com/quorbel/graphics/shaders/BlurShader.h"
#include "com/quorbel/graphics/shaders/CSBShader.h"
#include "com/quorbel/graphics/shaders/GrainShader.h"
#include "com/quorbel/graphics/shaders/GrayscaleShader.h"
#include "com/quorbel/graphics/shaders/HueShader.h"
#include "com/quorbel/graphics/shaders/InvertShader.h"
#include "com/quorbel/graphics/shaders/ScanlineShader.h"
#include "com/quorbel/graphics/shaders/SepiaShader.h"
#include "com/quorbel/graphics/shaders/SharpenShader.h"
#include "com/quorbel/graphics/shaders/TintShader.h"

using namespace shadertest;
using namespace com::quorbel::graphics::shaders;

namespace {

// make is a function and not a finished shader because the table is built before runCases opens
// the window, and the shader must be created after that. expect receives the whole input image
// with the position, so a filter can also read the pixels around it.
struct Case {
    const char* name;
    std::function<BasicShaderPtr()> make;
    std::function<RGBA(const Image&, int, int)> expect;
    bool alpha = false;
};

// The weights add up to 1, so a grey pixel keeps its value and white stays 1.
double luma(const RGBA& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; }

RGBA hueTurn(const RGBA& c, double hue) {
    const double Y = luma(c);
    const double I = 0.595716 * c[0] - 0.274453 * c[1] - 0.321263 * c[2];
    const double Q = 0.211456 * c[0] - 0.522591 * c[1] + 0.311135 * c[2];
    const double chroma = std::sqrt(I * I + Q * Q), angle = std::atan2(Q, I) + hue;
    const double i2 = chroma * std::cos(angle), q2 = chroma * std::sin(angle);
    return {Y + 0.9563 * i2 + 0.6210 * q2, Y - 0.2721 * i2 - 0.6474 * q2, Y - 1.1070 * i2 + 1.7046 * q2, 1};
}

// Brightness scales the colour and its grey value, saturation mixes the two, and contrast
// stretches the result around 0.5. For a grey of 0.5 with contrast 1.5, brightness 0.8 and
// saturation 0.3: l = 0.4, sat = 0.4 x 0.7 + 0.4 x 0.3 = 0.4, and the output is -0.25 + 0.6 =
// 0.35.
RGBA csb(const RGBA& c, double contrast, double brightness, double saturation) {
    RGBA out{0, 0, 0, 1};
    const double l = (0.2125 * c[0] + 0.7154 * c[1] + 0.0721 * c[2]) * brightness;
    for (int i = 0; i < 3; ++i) {
        const double sat = l * (1 - saturation) + c[static_cast<std::size_t>(i)] * brightness * saturation;
        out[static_cast<std::size_t>(i)] = 0.5 * (1 - contrast) + sat * contrast;
    }
    return out;
}

// Works on its own copy, so the input pixel keeps its alpha. It is the expected value for effects
// that leave the colour alone but write alpha as 1.
RGBA opaque(RGBA c) {
    c[3] = 1;
    return c;
}

// The weights add up to (1 + 4a) - 4a = 1, so flat areas keep their colour at any amount. With
// -0.25 the centre's weight is 0 and each neighbour counts a quarter. At x = 0 this asks for
// column -1, so Image::at has to answer for positions off the frame.
RGBA sharpen(const Image& in, int x, int y, double amount) {
    const RGBA c = in.at(x, y), l = in.at(x - 1, y), r = in.at(x + 1, y), u = in.at(x, y + 1), d = in.at(x, y - 1);
    RGBA out{0, 0, 0, 1};
    for (std::size_t i = 0; i < 3; ++i) out[i] = (1 + 4 * amount) * c[i] - amount * (l[i] + r[i] + u[i] + d[i]);
    return out;
}

// Taps at whole pixel steps, so nearest sampling reads exact texels.
RGBA blur(const Image& in, int x, int y, int radius, int dx, int dy) {
    // The centre weight plus twice the other four makes 1, so a flat area keeps its brightness.
    const double w[] = {0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162};
    RGBA out{0, 0, 0, 1};
    // Nine taps along one direction. Radius 2 with direction (0, 1) reads the rows y - 8 to y + 8
    // in steps of two. With radius 0 or direction (0, 0) all nine read the same pixel, which gives
    // that pixel back.
    for (int k = -4; k <= 4; ++k) {
        const RGBA t = in.at(x + k * radius * dx, y + k * radius * dy);
        for (std::size_t i = 0; i < 3; ++i) out[i] += w[std::abs(k)] * t[i];
    }
    return out;
}

class EffectTest : public ShaderGLTest {
protected:
    // Opens the window itself, so a test that calls it twice must tear the first window down in
    // between. The ASSERT leaves only this helper: a shader that fails to link skips the remaining
    // cases, but the calling test goes on.
    void runCases(int w, int h, const std::vector<uint32_t>& px, const std::vector<Case>& cases) {
        open(w, h);
        const Image in{w, h, px};
        for (const Case& c : cases) {
            // Each case gets a new stage with the same pixels, so no shader works on what another
            // one left behind.
            auto stage = stageOf(w, h, px);
            auto shader = c.make();
            ASSERT_TRUE(shader->model->isLinked()) << c.name;
            const auto shown = runFrame(*stage, {shader->model});
            EXPECT_TRUE(matches(shown, in, [&](int x, int y) { return c.expect(in, x, y); }, c.alpha)) << c.name;
        }
    }
};

}  // namespace

TEST_F(EffectTest, ColourEffects) {
    const double pi = 3.14159265358979323846;
    // The hue cases also fix the unit: create(90) takes degrees, while a second argument of false
    // means radians. setHue(90, false) is therefore 90 radians, about 14.32 full turns, which
    // shows as a turn of roughly 0.32.
    const std::vector<Case> cases = {
        {"tint amount 0: unchanged, opaque", [] { return TintShader::create(0xFF8000, 0.0); },
         [](const Image& in, int x, int y) { return opaque(in.at(x, y)); }, true},
        {"tint amount 1: flat colour", [] { return TintShader::create(0x336699, 1.0); },
         [](const Image&, int, int) { return RGBA{0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1}; }, true},
        {"tint high bits ignored, half", [] { return TintShader::create(static_cast<int>(0x7F336699), 0.5); },
         [](const Image& in, int x, int y) {
             // The result is c x (1 - amount) + tint x amount. The channels 0x33, 0x66 and 0x99
             // are 0.2, 0.4 and 0.6, and half of each gives the constants below. The top byte 0x7F
             // must have no effect.
             const RGBA c = in.at(x, y);
             return RGBA{c[0] * 0.5 + 0.1, c[1] * 0.5 + 0.2, c[2] * 0.5 + 0.3, 1};
         }},
        {"tint amount 2 extrapolates, clamped", [] { return TintShader::create(0xFFFFFF, 2.0); },
         [](const Image& in, int x, int y) {
             // With amount 2 and white the formula is c x (1 - 2) + 1 x 2 = 2 - c. That is never
             // below 1, so the frame can only show full white.
             const RGBA c = in.at(x, y);
             return RGBA{2 - c[0], 2 - c[1], 2 - c[2], 1};
         }},
        {"sepia", [] { return SepiaShader::create(); },
         [](const Image& in, int x, int y) {
             // Sepia passes the input's alpha through, unlike tint and grayscale, which write 1.
             // The red factors add up to 1.351, so bright pixels go past the range and end at full
             // red.
             const RGBA c = in.at(x, y);
             return RGBA{0.393 * c[0] + 0.769 * c[1] + 0.189 * c[2], 0.349 * c[0] + 0.686 * c[1] + 0.168 * c[2],
                         0.272 * c[0] + 0.534 * c[1] + 0.131 * c[2], c[3]};
         }},
        {"invert", [] { return InvertShader::create(); },
         [](const Image& in, int x, int y) {
             const RGBA c = in.at(x, y);
             return RGBA{1 - c[0], 1 - c[1], 1 - c[2], c[3]};
         }},
        {"grayscale", [] { return GrayscaleShader::create(); },
         [](const Image& in, int x, int y) {
             const double l = luma(in.at(x, y));
             return RGBA{l, l, l, 1};
         }},
        {"hue default: unchanged", [] { return HueShader::create(); },
         [](const Image& in, int x, int y) { return opaque(in.at(x, y)); }, true},
        {"hue 90 degrees", [] { return HueShader::create(90); },
         [pi](const Image& in, int x, int y) { return hueTurn(in.at(x, y), pi / 2); }},
        {"hue pi radians", [pi] { return HueShader::create(pi, false); },
         [pi](const Image& in, int x, int y) { return hueTurn(in.at(x, y), pi); }},
        {"hue setHue 90 radians", [] { auto s = HueShader::create(); s->setHue(90, false); return s; },
         [](const Image& in, int x, int y) { return hueTurn(in.at(x, y), 90); }},
        {"csb neutral", [] { return CSBShader::create(); },
         [](const Image& in, int x, int y) { return opaque(in.at(x, y)); }, true},
        {"csb contrast 0", [] { return CSBShader::create(0, 1, 1); },
         [](const Image&, int, int) { return RGBA{0.5, 0.5, 0.5, 1}; }},
        {"csb brightness 0", [] { return CSBShader::create(1, 0, 1); },
         [](const Image&, int, int) { return RGBA{0, 0, 0, 1}; }},
        {"csb create saturation 0", [] { return CSBShader::createNamed("saturation", 0); },
         [](const Image& in, int x, int y) { return csb(in.at(x, y), 1, 1, 0); }},
        {"csb create Contrast 2 sets brightness", [] { return CSBShader::createNamed("Contrast", 2); },
         [](const Image& in, int x, int y) { return csb(in.at(x, y), 1, 2, 1); }},
        {"csb mixed", [] { return CSBShader::create(1.5, 0.8, 0.3); },
         [](const Image& in, int x, int y) { return csb(in.at(x, y), 1.5, 0.8, 0.3); }},
    };
    runCases(480, 432, pattern(480, 432), cases);
}

// The frame is 480 x 200, so one pixel is 1/480 of the width but 1/200 of the height. A filter
// that used the same step for both axes would read wrong neighbours here, though it could pass on
// a square frame.
TEST_F(EffectTest, NeighbourhoodFiltersOffASquareFrame) {
    const std::vector<Case> cases = {
        {"sharpen 0: unchanged", [] { return SharpenShader::create(0); },
         [](const Image& in, int x, int y) { return opaque(in.at(x, y)); }, true},
        {"sharpen 1: one pixel in each axis", [] { return SharpenShader::create(1); },
         [](const Image& in, int x, int y) { return sharpen(in, x, y, 1); }},
        {"sharpen -0.25: mean of the neighbours", [] { return SharpenShader::create(-0.25); },
         [](const Image& in, int x, int y) { return sharpen(in, x, y, -0.25); }},
        {"blur radius 0: unchanged", [] { return BlurShader::create(0, 1, 1); },
         [](const Image& in, int x, int y) { return opaque(in.at(x, y)); }},
        {"blur direction (0, 0): unchanged", [] { return BlurShader::create(2, 0, 0); },
         [](const Image& in, int x, int y) { return opaque(in.at(x, y)); }},
        {"blur (1, 0): rows on their own", [] { return BlurShader::create(1, 1, 0); },
         [](const Image& in, int x, int y) { return blur(in, x, y, 1, 1, 0); }},
        {"blur (0, 1) radius 2: steps of two rows", [] { return BlurShader::create(2, 0, 1); },
         [](const Image& in, int x, int y) { return blur(in, x, y, 2, 0, 1); }},
    };
    runCases(480, 200, pattern(480, 200), cases);
}

// On a uniform frame every tap reads the same colour, so the sampling positions drop out and only
// the sum and the factor m are tested.
TEST_F(EffectTest, BloomOnUniformFrames) {
    struct Level { uint32_t grey; double m; };
    for (Level lv : {Level{51, 0.012}, Level{128, 0.009}, Level{179, 0.0075}}) {
        const uint32_t argb = 0xFF000000u | lv.grey << 16 | lv.grey << 8 | lv.grey;
        // The factor m depends on how bright the pixel is, and the three levels use three
        // different ones. For grey 51, v = 0.2 and want = 0.2 + 144 x 0.04 x 0.012 = 0.269. For
        // 179, want is about 1.23, so that level also covers clamping to white.
        const double v = lv.grey / 255.0, want = v + 144 * v * v * lv.m;
        runCases(64, 48, std::vector<uint32_t>(64 * 48, argb),
                 {{"bloom defaults", [] { return BloomShader::create(); },
                   [want](const Image&, int, int) { return RGBA{want, want, want, 1}; }}});
        // runCases opens a window on every round, so the old one is taken down by hand and the
        // members are cleared before the next. The window opened after the loop is left to the
        // fixture's usual TearDown.
        TearDown();
        window = nullptr;
        context = nullptr;
    }
    open(64, 48);
    // Values below 1, in either the third or the fourth argument, must leave the frame exactly as
    // headless draws it, with no tolerance. 0.9 shows that a fraction is not rounded up to one
    // sample.
    for (double samples : {0.9, 0.0, -2.0}) {
        auto px = pattern(64, 48);
        auto stage = stageOf(64, 48, px);
        auto s = BloomShader::create(0.25, 0.004, samples, 3.0);
        auto shown = runFrame(*stage, {s->model});
        EXPECT_EQ(shown, headless(*stage)) << samples;
        s = BloomShader::create(0.25, 0.004, 4.0, samples);
        shown = runFrame(*stage, {s->model});
        EXPECT_EQ(shown, headless(*stage)) << samples;
    }
}

TEST_F(EffectTest, ScanLines) {
    // Returns the expected-pixel function for one band height; band is captured by value because
    // that function runs after rows has returned. With band 2, rows 0 and 1 are black, 2 and 3
    // keep the input, 4 and 5 are black again. A band of 0 would divide by zero, so the cases for
    // scale 0 and -3 have functions of their own.
    auto rows = [](int band) {
        return [band](const Image& in, int x, int y) { return (y / band) % 2 == 0 ? RGBA{0, 0, 0, 1} : in.at(x, y); };
    };
    const std::vector<Case> cases = {
        {"scale 1: every other row from the bottom", [] { return ScanlineShader::create(1); }, rows(1), true},
        {"scale 2: pairs", [] { return ScanlineShader::create(2); }, rows(2), true},
        {"scale 0: unchanged", [] { return ScanlineShader::create(0); },
         [](const Image& in, int x, int y) { return in.at(x, y); }, true},
        {"scale -3: unchanged", [] { return ScanlineShader::create(-3); },
         [](const Image& in, int x, int y) { return in.at(x, y); }, true},
    };
    runCases(480, 200, pattern(480, 200), cases);
}

TEST_F(EffectTest, GrainWhereItShowsAndWhereNot) {
    auto same = [](const Image& in, int x, int y) { return opaque(in.at(x, y)); };
    // Black and white halves take no grain with the defaults.
    std::vector<uint32_t> bw(64 * 48);
    // The left 32 columns of each row are black and the right 32 white.
    for (int i = 0; i < 64 * 48; ++i) bw[static_cast<std::size_t>(i)] = (i % 64) < 32 ? 0xFF000000u : 0xFFFFFFFFu;
    // The elapsed time is global engine state; setting it here makes the result independent of
    // what an earlier test left.
    com::quorbel::Engine::state().elapsedTime = 16;
    runCases(64, 48, bw, {{"black and white", [] { return GrainShader::create(); }, same, true}});
    TearDown();
    window = nullptr;
    context = nullptr;
    const std::vector<Case> cases = {
        {"lumamount 0", [] { return GrainShader::create(0.05, false, 0.6, 1.6, 0.0); }, same, true},
        {"grainamount 0", [] { return GrainShader::create(0.0, true); }, same, true},
    };
    // The window opened by this call stays open, and the frames below are drawn in it.
    runCases(64, 48, pattern(64, 48), cases);

    // Mid-tones get grain, which moves with time and stands still at time scale 0.
    auto grey = std::vector<uint32_t>(64 * 48, 0xFF303030u);
    auto stage = stageOf(64, 48, grey);
    auto s = GrainShader::create(0.2);
    const auto first = runFrame(*stage, {s->model});
    // Only asks for some difference from the plain frame, since the exact noise is not computed on
    // the CPU.
    EXPECT_NE(first, headless(*stage));
    const auto second = runFrame(*stage, {s->model});
    // Same stage, same shader, same settings: only the passing of time between the two frames can
    // make them differ.
    EXPECT_NE(first, second);
    s->setTimeScale(0);
    // A time scale of 0 may freeze the grain in a pattern of its own, so a new frame is taken as
    // the reference instead of comparing with first or second.
    const auto still = runFrame(*stage, {s->model});
    EXPECT_EQ(runFrame(*stage, {s->model}), still);
    // Colour by name at 0.5 counts as monochrome: every pixel grey.
    s->setProperty("colored", 0.5);
    // The input has equal channels, so any difference between them could only come from coloured
    // grain. Comparing red and green with blue covers all three, and ASSERT stops at the first bad
    // pixel instead of reporting up to 3072.
    for (uint32_t p : runFrame(*stage, {s->model})) {
        ASSERT_EQ((p >> 16) & 0xFF, p & 0xFF);
        ASSERT_EQ((p >> 8) & 0xFF, p & 0xFF);
    }
}
