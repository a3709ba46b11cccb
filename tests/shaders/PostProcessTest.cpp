// The pass, the program and the chain under Xvfb; the headless road without GL.
#include "ShadersTestSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/shaders/ExternalShader.h"
#include "com/quorbel/graphics/shaders/InlineShader.h"
#include "com/quorbel/graphics/shaders/Shader.h"
#include "com/quorbel/graphics/shaders/ShaderSource.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassRegistry.h"
#include "../support/EngineTestSupport.h"

#include <filesystem>
#include <fstream>

using namespace shadertest;
using namespace com::quorbel::graphics::shaders;
using platform::core::Dynamic;

namespace {

// Identity program: it copies the input texel for texel, so a frame drawn through it must equal
// the frame without it. Tests that check only links, sizes or the chain use it because it adds no
// change of its own.
const char* PASS_THROUGH = R"(#version 120
uniform sampler2D uImage0;
varying vec2 vTexCoord;
void main() { gl_FragColor = texture2D(uImage0, vTexCoord); }
)";

// Writes a uniform's value as grey, to read it back.
const char* PROBE = R"(#version 120
uniform float probe;
uniform float values[3];
uniform float uTime;
uniform float useTime;
uniform float pick;
void main() {
    float v = probe;
    if (pick == 1.0) v = values[0];
    if (pick == 2.0) v = values[2];
    if (useTime == 1.0) v = uTime / 255.0;
    gl_FragColor = vec4(v, v, v, 1.0);
}
)";

// Alpha of the input as grey: what a pass left in its output's alpha.
const char* ALPHA_PROBE = R"(#version 120
uniform sampler2D uImage0;
varying vec2 vTexCoord;
void main() { float a = texture2D(uImage0, vTexCoord).a; gl_FragColor = vec4(a, a, a, 1.0); }
)";

// Wraps a statement list in main() with the input sampler and coordinate already declared. The
// #version directive comes first because GLSL accepts nothing but comments and white space before
// it. The body has to write gl_FragColor itself.
std::string programWith(const char* body) {
    return std::string("#version 120\nuniform sampler2D uImage0;\nvarying vec2 vTexCoord;\nvoid main() {\n") + body + "\n}\n";
}

class PassTest : public ShaderGLTest {
protected:
    // Reads the blue byte of the first pixel. PROBE and ALPHA_PROBE write one value to red, green
    // and blue over the whole frame, so one byte of one pixel stands for the result.
    uint32_t grey(const std::vector<uint32_t>& shown) { return shown[0] & 0xFF; }
};

}  // namespace

// The comparison is exact, without a tolerance. The pattern has lines one pixel wide (column 5,
// row 3), so a flipped image or a sample taken half a pixel off shows up at once.
TEST_F(PassTest, InlinePassThroughEqualsTheHeadlessStage) {
    struct Size { int w, h; };
    for (Size s : {Size{480, 432}, Size{480, 200}}) {
        open(s.w, s.h);
        auto px = pattern(s.w, s.h);
        auto stage = stageOf(s.w, s.h, px);
        auto shader = InlineShader::create(PASS_THROUGH);
        ASSERT_TRUE(shader->model->isLinked());
        const auto shown = runFrame(*stage, {shader->model});
        EXPECT_EQ(shown, headless(*stage)) << s.w << "x" << s.h;
        EXPECT_EQ(shader->model->getTextureWidth(), s.w);
        // The shader goes first, so that it is released before TearDown ends the GL session it was
        // made in. The framework calls TearDown once more after the body, so the two handles are
        // cleared here and do not name what this call has ended.
        shader.reset();
        TearDown();
        context = nullptr;
        window = nullptr;
    }
}

// The colour has channels 51, 102 and 153. Green is halved to 51, which is 0.2, and squared to
// 0.04, about 10 of 255; squaring before halving would give 0.08, about 20, so a wrong order is
// seen.
TEST_F(PassTest, ChainRunsInLinkOrderAndOnlyTheLastReachesTheScreen) {
    open(8, 4);
    auto stage = stageOf(8, 4, std::vector<uint32_t>(32, 0xFF336699));
    // Non-commuting steps: halve, add 0.25 to red, square.
    auto a = InlineShader::create(programWith("vec4 c = texture2D(uImage0, vTexCoord); gl_FragColor = vec4(c.rgb * 0.5, 1.0);"));
    auto b = InlineShader::create(programWith("vec4 c = texture2D(uImage0, vTexCoord); gl_FragColor = vec4(c.r + 0.25, c.gb, 1.0);"));
    auto c = InlineShader::create(programWith("vec4 c = texture2D(uImage0, vTexCoord); gl_FragColor = vec4(c.rgb * c.rgb, 1.0);"));
    // combine returns its argument, so the second call links c behind b and not behind a.
    EXPECT_EQ(a->combine(b)->combine(c), c);
    const auto shown = runFrame(*stage, {a->model, b->model, c->model});
    const RGBA in = channels(0xFF336699);
    // Computes the three passes on the CPU. The rounding to 255ths after the first and second step
    // models the 8-bit texture between passes. Red goes from 51 to 26, with 0.25 added to 90, and
    // squared to about 32.
    auto step = [](double v, bool red) { double h = v * 0.5; h = std::round(h * 255) / 255; if (red) h += 0.25; h = std::round(h * 255) / 255; return h * h; };
    // Only the size matters here: the stage is one flat colour, so the expectation ignores the
    // coordinates.
    Image img{8, 4, std::vector<uint32_t>(32, 0xFF336699)};
    EXPECT_TRUE(matches(shown, img, [&](int, int) { return RGBA{step(in[0], true), step(in[1], false), step(in[2], false), 1}; }));
    // The first alone draws into b's texture: nothing reaches the screen but the cleared black.
    const auto firstOnly = runFrame(*stage, {a->model});
    EXPECT_EQ(firstOnly, std::vector<uint32_t>(32, 0xFF000000u));
}

// A refused link still returns its argument, so a chained call can go on, and it leaves the links
// as they were. The two refusals, a loop through b and a pass linked to itself, trace one line
// apiece.
TEST_F(PassTest, CombineRefusesCycles) {
    open(2, 2);
    auto a = InlineShader::create(PASS_THROUGH);
    auto b = InlineShader::create(PASS_THROUGH);
    TraceLog log;
    a->combine(b);
    EXPECT_EQ(b->combine(a), a);  // would loop
    EXPECT_EQ(a->combine(a), a);
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(a->multipassParent, nullptr);
    EXPECT_EQ(b->multipassTarget.lock(), nullptr);
    // The target is a weak link, so it must be locked to be compared; the link made before the
    // refusals has to survive them.
    EXPECT_EQ(a->multipassTarget.lock(), b);
    // A relink moves the parent; the old link stays.
    auto c = InlineShader::create(PASS_THROUGH);
    a->combine(c);
    b->combine(c);
    EXPECT_EQ(c->multipassParent, b);
}

TEST_F(PassTest, ProgramFailuresAreTracedAndTheFramePassesThrough) {
    open(4, 2);
    auto px = pattern(4, 2);
    // The number of trace lines tells the stage that failed: two for a compile error, three for a
    // link error, whose second line is the validate status and third the error text.
    struct Case {
        const char* name;
        std::vector<ShaderSource> sources;
        std::size_t lines;
        const char* mark;  // a line that must be there
    };
    const std::string goodVertex = PostProcess::vertexShader;
    // The flag beside a source marks the fragment stage. In the last case both sources are vertex
    // stages with a main() of their own: both compile, and the failure comes only at the link.
    const Case cases[] = {
        {"fragment syntax", {{goodVertex, false}, {"#version 120\nvoid main() { gl_FragColor = ; }\n", true}}, 2, "From source:\n#version 120"},
        {"vertex fails, fragment not compiled", {{"#version 120\nvoid main() { oops }\n", false}, {"not glsl at all", true}}, 2, "From source:\n#version 120\nvoid main() { oops }"},
        {"link: varying never written",
         {{"#version 120\nattribute vec4 aVertex;\nvoid main() { gl_Position = aVertex; }\n", false},
          {"#version 120\nvarying vec2 vMissing;\nvoid main() { gl_FragColor = vec4(vMissing, 0.0, 1.0); }\n", true}},
         3, "VALIDATE_STATUS: 0"},
        {"no fragment flag is a vertex stage", {{goodVertex, false}, {"#version 120\nvoid main() { gl_Position = vec4(0.0); }\n", false}}, 3, "ERROR: "},
    };
    for (const Case& c : cases) {
        // A new log for every case, so that the count belongs to this program alone.
        TraceLog log;
        Shader shader(c.sources);
        EXPECT_FALSE(shader.linked) << c.name;
        // This must be an ASSERT: the checks below index lines[1] and lines[2].
        ASSERT_EQ(log.lines.size(), c.lines) << c.name;
        EXPECT_TRUE(log.has(c.mark)) << c.name;
        if (c.lines == 2) {
            EXPECT_FALSE(log.has("VALIDATE_STATUS")) << c.name;
        }
        if (c.lines == 3) {
            EXPECT_EQ(log.lines[1], "VALIDATE_STATUS: 0") << c.name;
            EXPECT_EQ(log.lines[2].rfind("ERROR: ", 0), 0u) << c.name;
        }
        // A failed program answers -1 for names its sources do declare, the same value GL gives
        // for an unknown location.
        EXPECT_EQ(shader.uniform("uImage0"), -1);
        EXPECT_EQ(shader.attribute("aVertex"), -1);
    }
    // The vertex failure stops there: only one source is traced.
    {
        TraceLog log;
        Shader shader(cases[1].sources);
        EXPECT_FALSE(log.has("not glsl at all"));
    }
    // A pass whose program failed shows its input, never black.
    TraceLog log;
    auto broken = InlineShader::create("#version 120\nvoid main() { gl_FragColor = ; }\n");
    EXPECT_FALSE(broken->model->isLinked());
    // With no linked program the value is not kept, so reading it back gives -1, as for a uniform
    // never set.
    broken->setProperty("amount", 1.0);
    EXPECT_EQ(broken->getProperty("amount"), -1);
    auto stage = stageOf(4, 2, px);
    const auto shown = runFrame(*stage, {broken->model});
    EXPECT_EQ(shown, headless(*stage));
}

// Setting a property changes the value at once and queues the uniform; the next drawn frame
// uploads the queue and empties it. Names the program lacks are neither stored nor tweened.
TEST_F(PassTest, UniformsQueueUploadAndTween) {
    open(2, 2);
    auto stage = stageOf(2, 2, std::vector<uint32_t>(4, 0xFF000000));
    auto s = InlineShader::create(PROBE);
    auto& pass = *s->model;
    EXPECT_EQ(s->getProperty("probe"), -1);   // never set
    s->setProperty("absent", 1.0);             // the program lacks it
    EXPECT_EQ(s->getProperty("absent"), -1);
    s->tweenProperty("absent", 1.0);
    EXPECT_TRUE(pass.uniformTweens.empty());
    s->setProperty("probe", 0.25);
    s->setProperty("probe", 0.5);
    EXPECT_EQ(s->getProperty("probe"), 0.5);  // at once, before a draw
    // The queue does not drop duplicates: two sets leave two entries for the same uniform, and the
    // frame shows the later value.
    EXPECT_EQ(pass.changedUniforms.size(), 2u);
    EXPECT_EQ(pass.changedUniforms[0], pass.changedUniforms[1]);
    // 0.5 * 255 is 127.5, which may round either way, hence the tolerance of 1.
    EXPECT_NEAR(grey(runFrame(*stage, {s->model})), 128u, 1);
    EXPECT_TRUE(pass.changedUniforms.empty());

    // Lists: three numbers by glUniform1fv; an empty list keeps the previous values.
    s->setProperty("pick", 2.0);
    s->setProperty("values", Dynamic::array({0.1, 0.2, 0.6}));
    // A list has no single number to return, so it reads as 0. The tween of "values" further down
    // starts from this 0.
    EXPECT_EQ(s->getProperty("values"), 0);
    EXPECT_NEAR(grey(runFrame(*stage, {s->model})), 153u, 1);
    s->setProperty("values", Dynamic::array({}));
    EXPECT_NEAR(grey(runFrame(*stage, {s->model})), 153u, 1);

    // A tween under one millisecond ends at once with the target; a list starts from 0.
    s->setProperty("pick", 0.0);
    // The duration is in seconds: 0.0004 is 0.4 ms.
    s->tweenProperty("probe", 0.75, 0.0004);
    EXPECT_DOUBLE_EQ(s->getProperty("probe"), 0.75);
    EXPECT_NEAR(grey(runFrame(*stage, {s->model})), 191u, 1);
    // An easing that is not one does not stop the tween. update takes milliseconds, so 500 is half
    // of the one-second run and the value stands at 0.5.
    s->tweenProperty("values", 1.0, 1.0, Dynamic("not an easing"));
    com::quorbel::utils::motion::TweenManager::update(500);
    EXPECT_NEAR(s->getProperty("values"), 0.5, 1e-9);
    com::quorbel::utils::motion::TweenManager::update(500);
    EXPECT_NEAR(s->getProperty("values"), 1.0, 1e-9);
}

// The time lives in the pass and carries over from one runFrame to the next: three frames of 10
// give 30, then half speed adds 5, zero adds nothing and -1 takes 10 away, leaving 25.
TEST_F(PassTest, TimeGrowsByTheScaledFrameLength) {
    open(2, 2);
    auto stage = stageOf(2, 2, std::vector<uint32_t>(4, 0xFF000000));
    auto s = InlineShader::create(PROBE);
    s->setProperty("useTime", 1.0);
    com::quorbel::Engine::state().elapsedTime = 10;
    runFrame(*stage, {s->model}, 3);
    EXPECT_DOUBLE_EQ(s->model->time, 30);
    s->setTimeScale(0.5);
    // The grey is 35 and not 30: the time is advanced before the uniform is uploaded, so a frame
    // already sees its own step.
    EXPECT_EQ(grey(runFrame(*stage, {s->model})), 35u);
    s->setTimeScale(0);
    runFrame(*stage, {s->model});
    EXPECT_DOUBLE_EQ(s->model->time, 35);
    s->setTimeScale(-1);
    runFrame(*stage, {s->model});
    EXPECT_DOUBLE_EQ(s->model->time, 25);
    // An invisible pass does not draw and keeps its time.
    s->model->setVisible(false);
    runFrame(*stage, {s->model});
    EXPECT_DOUBLE_EQ(s->model->time, 25);
}

// Alpha is read through a second pass that turns it into grey, so the result does not depend on
// the alpha of the window. 0.25 * 255 is 63.75, shown as 64; an alpha lost on the way would show
// as 255.
TEST_F(PassTest, AlphaThroughAProbePass) {
    open(4, 2);
    auto stage = stageOf(4, 2, std::vector<uint32_t>(8, 0xFF808080));
    // The first pass writes alpha 0.25 into the second's texture; the probe shows it.
    auto first = InlineShader::create(programWith("gl_FragColor = vec4(texture2D(uImage0, vTexCoord).rgb, 0.25);"));
    auto probe = InlineShader::create(ALPHA_PROBE);
    first->combine(probe);
    const auto shown = runFrame(*stage, {first->model, probe->model});
    EXPECT_NEAR(static_cast<int>(shown[0] & 0xFF), 64, 1);
}

TEST_F(PassTest, RebuildTakesTheNewFrameSize) {
    open(8, 4);
    auto s = InlineShader::create(PASS_THROUGH);
    // Smaller than the window of 8x4: the texture takes its size from the stage that is drawn.
    auto small = stageOf(4, 2, pattern(4, 2));
    runFrame(*small, {s->model});
    EXPECT_EQ(s->model->getTextureWidth(), 4);
    // rebuild only drops the texture, so its width reads 0 until the next frame makes one of the
    // new size.
    s->model->rebuild();
    EXPECT_EQ(s->model->getTextureWidth(), 0);
    auto big = stageOf(8, 4, pattern(8, 4));
    const auto shown = runFrame(*big, {s->model});
    EXPECT_EQ(shown, headless(*big));
    EXPECT_EQ(s->model->getTextureWidth(), 8);
    EXPECT_EQ(s->model->getTextureHeight(), 4);
}

TEST_F(PassTest, ExternalFilesByTheirEnding) {
    open(2, 2);
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("orvint-shaders-" + std::to_string(getpid()));
    fs::create_directories(dir / "assets" / "data");
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // a shader reads it.
    auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir / "assets" / "data" / name) << text; };
    const std::string red = programWith("gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);");
    const std::string xml = "<shader><fragment><![CDATA[" + programWith("gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0);") + "]]></fragment></shader>";
    write("plain.frag", red);
    write(".glslx", red);            // under assets/data/ the id is long: read as XML
    std::ofstream(dir / ".glslx") << red;  // the id alone, six characters: plain
    write("b.GLSLX", red);           // upper case: plain
    write("a.glslx", xml);           // XML
    write("nofrag.glslx", "<shader><vertex>x</vertex></shader>");
    write("broken.glslx", "<shader><fragment>");
    const fs::path saved = fs::current_path();
    // The shaders look their files up relative to the working directory, which is shared by the
    // whole process. The checks in the loop are EXPECTs, which carry on after a failure, so the
    // restore at the end is still reached.
    fs::current_path(dir);
    // The colour tells the road taken: red for a source read as plain text, green for one taken
    // out of XML, 0xFF123456 for the input shown unchanged.
    struct Case { const char* file; uint32_t colour; bool traced; bool direct = false; };
    const Case cases[] = {
        {"plain.frag", 0xFFFF0000u, false}, {".glslx", 0xFFFF0000u, false, true}, {"b.GLSLX", 0xFFFF0000u, false},
        {"a.glslx", 0xFF00FF00u, false}, {".glslx", 0xFF123456u, true},
        // No fragment, bad XML, a missing file: traced with the file, the input shows unchanged.
        {"nofrag.glslx", 0xFF123456u, true}, {"broken.glslx", 0xFF123456u, true}, {"missing.frag", 0xFF123456u, true},
    };
    for (const Case& c : cases) {
        TraceLog log;
        BasicShaderPtr s;
        // Built by hand to give the pass the bare name as its id; ExternalShader::create would
        // look under assets/data/, where the same name is long enough to count as XML.
        if (c.direct) {
            s = std::make_shared<BasicShader>();
            s->model = std::make_shared<PostProcess>(s, c.file, false);
        } else {
            s = ExternalShader::create(c.file);
        }
        EXPECT_EQ(log.has(c.file), c.traced) << c.file << (log.lines.empty() ? "" : log.lines[0]);
        auto stage = stageOf(2, 2, std::vector<uint32_t>(4, 0xFF123456));
        EXPECT_EQ(runFrame(*stage, {s->model})[0], c.colour) << c.file;
    }
    fs::current_path(saved);
    fs::remove_all(dir);
}

TEST_F(PassTest, EnableBuildsTheChainFromItsFirstEffect) {
    open(2, 2);
    testsupport::BareEngine bare;
    auto& e = *bare.engine;
    ASSERT_NE(e.shaderLayer, nullptr);
    auto a = InlineShader::create(PASS_THROUGH);
    auto b = InlineShader::create(PASS_THROUGH);
    a->combine(b);
    TraceLog log;
    // Enabling the last effect walks back to the first, so a comes before b in both the list and
    // the layer, and the layer's order is the drawing order.
    b->enable();
    ASSERT_EQ(e.shaders->items.size(), 2u);
    EXPECT_EQ(e.shaders->items[0], a->model);
    EXPECT_EQ(e.shaderLayer->getChildAt(1), b->model);
    EXPECT_TRUE(log.lines.empty());
    b->enable();
    EXPECT_TRUE(log.has("Enabling a shader over an existing shader. Clearing existing shader first."));
    // Disabling one effect of the chain empties the whole list, b included.
    a->disable();
    EXPECT_TRUE(e.shaders->items.empty());
    EXPECT_EQ(e.shaderLayer->getNumChildren(), 0);
}

TEST(HeadlessShaderTest, NoGLNoObjectsAndTheFrameUnchanged) {
    // A plain TEST opens no window, so there is no GL here. The rest means nothing otherwise,
    // hence the ASSERT.
    ASSERT_FALSE(PostProcess::isSupported());
    testsupport::BareEngine bare;
    EXPECT_EQ(bare.engine->shaderLayer, nullptr);
    auto s = InlineShader::create(PASS_THROUGH);
    EXPECT_FALSE(s->model->hasGL());
    s->setProperty("x", 1.0);
    EXPECT_EQ(s->getProperty("x"), -1);
    TraceLog log;
    s->enable();
    EXPECT_TRUE(log.has("Shaders are not supported on this platform."));
    s->model->renderGL(GLFrame{});  // nothing happens
}

// Builds the classes through the registry, once with no arguments and once with ten nulls, then
// calls their methods with nulls. The results are not compared: the test is that none of it
// crashes or throws.
TEST(HeadlessShaderTest, EveryClassByNameWithNullsAndMissingArguments) {
    using platform::core::ClassRegistry;
    const char* names[] = {"InlineShader", "ExternalShader", "TintShader", "SepiaShader", "InvertShader",
                           "GrayscaleShader", "HueShader", "CSBShader", "SharpenShader", "BlurShader",
                           "BloomShader", "ScanlineShader", "GrainShader", "BasicShader", "PostProcess"};
    for (const char* n : names) {
        const std::string full = std::string("com.quorbel.graphics.shaders.") + n;
        for (platform::core::DynamicArray args : {platform::core::DynamicArray{}, platform::core::DynamicArray(10, Dynamic())}) {
            auto obj = ClassRegistry::create(full, args);
            ASSERT_NE(obj, nullptr) << full;
            const auto* info = ClassRegistry::find(full);
            for (const char* m : {"setProperty", "getProperty", "tweenProperty", "setTimeScale", "combine", "disable",
                                  "setUniform", "getUniform", "tweenUniform", "rebuild", "capture", "createTexture"}) {
                platform::core::DynamicArray none(3, Dynamic());
                // The list mixes methods of the shaders with those of the pass, so a class is
                // asked first whether it has the name.
                if (info->hasMethod(m)) info->callMethod(*obj, m, none);
            }
        }
    }
}
