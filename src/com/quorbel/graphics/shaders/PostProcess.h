// One full-screen pass over the rendered frame: its own texture (the input), a quad and a program
// built from the built-in vertex program and one fragment program. The first pass of the engine's
// chain is captured each frame: its draw starts by copying the stage (GLFrame::stageTexture, all
// that lies below the shader layer) upright into its texture. Each pass then draws its texture
// through its program into the texture of its effect's target, or into the stage's viewport.
// A pass whose program did not build draws its input unchanged. Without a GL context
// (headless), a pass holds no GL objects and draws nothing.
#pragma once

#include "com/quorbel/utils/motion/EasingFunction.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "platform/core/Dynamic.h"
#include "platform/display/CustomDisplayObject.h"
#include "platform/display/GLFrame.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::graphics::shaders {

class BasicShader;
class Shader;

class PostProcess : public platform::display::CustomDisplayObject {
public:
    static constexpr int UNIFORM_NOT_FOUND = -1;
    static constexpr const char* CONTEXT_LOST = "glcontextlost";
    static constexpr const char* CONTEXT_RESTORED = "glcontextrestored";
    static const std::string vertexShader;
    // The quad's six vertices (x, y, u, v), a new list on every call.
    static std::vector<double> vertices();
    // True when the window has a current GL context (or a test of the engine's chain handling
    // asks for it without a window).
    static bool isSupported();
    static inline bool assumeSupportedForTests = false;

    struct Uniform {
        int id = UNIFORM_NOT_FOUND;
        platform::core::Dynamic value;
    };
    using UniformPtr = std::shared_ptr<Uniform>;

    // literal: `text` is the fragment program; otherwise an asset id of a ".glslx" document or a
    // plain fragment program. Failures are traced, never raised.
    PostProcess(const std::shared_ptr<BasicShader>& basicShader, const std::string& text, bool literal = false);
    // A pass without a program or GL objects (it draws nothing).
    PostProcess() = default;
    ~PostProcess() override;

    // Drops the texture; the next draw makes one at the frame's size.
    virtual void rebuild();
    void createTexture(int width, int height);
    // The next draw takes the stage frame as its input.
    virtual void capture();

    void setUniform(const std::string& name, const platform::core::Dynamic& value);
    double getUniform(const std::string& name) const;
    void tweenUniform(const std::string& name, double target, double duration = 1.0,
                      utils::motion::EasingFunctionPtr easing = nullptr);

    void renderGL(const platform::display::GLFrame& frame) override;
    void renderMaskGL(const platform::display::GLFrame&) override {}
    void onFrame() override { invalidate(); }

    bool hasGL() const { return shader != nullptr; }
    // The program this pass draws with built and linked.
    bool isLinked() const;
    int getTextureWidth() const { return texW; }
    int getTextureHeight() const { return texH; }
    unsigned int getTexture() const { return texture; }

    std::weak_ptr<BasicShader> basicShader;
    std::shared_ptr<Shader> fullScreenShader;
    double time = 0;
    double timeScale = 1.0;
    int vertexSlot = -1, texCoordSlot = -1;
    int imageUniform = -1, resolutionUniform = -1, resolutionUsUniform = -1, timeUniform = -1;
    std::map<std::string, UniformPtr> uniforms;
    std::vector<UniformPtr> changedUniforms;
    std::map<std::string, utils::motion::TweenFloatPtr> uniformTweens;

private:
    void ensureTexture(int width, int height);
    void releaseTexture();
    // Draws `input` through `program` (the copy program when null) into the bound target.
    void drawQuad(unsigned int input, const Shader& program, bool flip, int width, int height);

    std::shared_ptr<Shader> shader;  // == fullScreenShader; null without GL
    std::shared_ptr<Shader> copyShader;
    unsigned int buffer = 0;
    unsigned int texture = 0, framebuffer = 0, depthStencil = 0;
    int texW = 0, texH = 0;
    bool captured = false;
};

using PostProcessPtr = std::shared_ptr<PostProcess>;

}  // namespace com::quorbel::graphics::shaders
