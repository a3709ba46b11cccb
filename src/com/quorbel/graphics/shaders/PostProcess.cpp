/*
 * Loads, builds and draws a single pass of the effect chain. The constructor settles the program
 * text, uploads the quad, builds the effect's program beside a plain copy program, and looks up
 * the standard locations once. In each draw renderGL sizes the input texture, fills it from the
 * stage if a capture is pending, binds the next pass's framebuffer or the screen, and hands over
 * to drawQuad. Uniform changes and tweens queue records in changedUniforms, and drawQuad uploads
 * them once the program is bound. A pass must draw before its target does, since it fills the
 * target's texture.
 */
#include "com/quorbel/graphics/shaders/PostProcess.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/shaders/BasicShader.h"
#include "com/quorbel/graphics/shaders/Shader.h"
#include "com/quorbel/graphics/shaders/ShaderSource.h"
#include "com/quorbel/utils/Assets.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/gl/GLApi.h"
#include "platform/io/Xml.h"

#include <SDL.h>

namespace com::quorbel::graphics::shaders {

namespace {
constexpr const char* POST_PROCESS_CLASS = "com.quorbel.graphics.shaders.PostProcess";

// Draws its input unchanged; flipped, it turns the stage buffer (top row first) upright.
const char* COPY_VERTEX = R"(#version 120
attribute vec4 aVertex;
attribute vec2 aTexCoord;
uniform float uFlip;
varying vec2 vTexCoord;
void main() {
    vTexCoord = vec2(aTexCoord.x, mix(aTexCoord.y, 1.0 - aTexCoord.y, uFlip));
    gl_Position = vec4(aVertex.x, aVertex.y, 0.0, 1.0);
}
)";
const char* COPY_FRAGMENT = R"(#version 120
uniform sampler2D uImage0;
varying vec2 vTexCoord;
void main() {
    gl_FragColor = texture2D(uImage0, vTexCoord);
}
)";

// The name must be longer than the suffix, so a bare ".glslx" does not count, and the match is
// case-sensitive.
bool endsWithGlslx(const std::string& text) {
    return text.size() > 6 && text.compare(text.size() - 6, 6, ".glslx") == 0;
}
}  // namespace

// The quad's positions are already clip coordinates, so no matrix is applied.
const std::string PostProcess::vertexShader = R"(#version 120
attribute vec4 aVertex;
attribute vec2 aTexCoord;
varying vec2 vTexCoord;
void main() {
    vTexCoord = aTexCoord;
    gl_Position = vec4(aVertex.x, aVertex.y, 0.0, 1.0);
}
)";

// Two triangles that cover clip space from -1 to 1, with (-1, -1) at texture coordinate (0, 0).
// The constructor uploads its own float copy of these numbers, so keep the two lists alike.
std::vector<double> PostProcess::vertices() {
    return {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
}

// The test flag is checked first and needs no window. The constructor does not look at it, so
// without a context a pass still holds no GL objects even when this returns true.
bool PostProcess::isSupported() { return assumeSupportedForTests || (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GL_GetCurrentContext() != nullptr); }

PostProcess::PostProcess(const std::shared_ptr<BasicShader>& owner, const std::string& text, bool literal)
    : basicShader(owner) {
    // Returning here leaves `shader` null, which the drawing, texture and clean-up methods test
    // before they call GL.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_GL_GetCurrentContext()) return;  // headless: no GL objects, draws nothing

    std::string vertex = vertexShader, fragment;
    bool haveFragment = true;
    if (literal) {
        fragment = text;
    } else {
        const std::optional<std::string> asset = utils::Assets::getText(text);
        if (!asset) {
            TRACE_CLASS(POST_PROCESS_CLASS, "Shader file " + text + " is missing; the pass shows its input unchanged");
            haveFragment = false;
        } else if (endsWithGlslx(text)) {
            // A std::exception raised in this block becomes a trace and a cleared haveFragment, so
            // construction goes on and the pass falls back to copying.
            try {
                auto doc = platform::io::Xml::parse(*asset, text);
                const pugi::xml_node root = doc->document_element();
                const pugi::xml_node frag = root.child("fragment");
                if (!frag) throw platform::core::Error("it has no fragment element");
                fragment = platform::io::Xml::innerText(frag);
                // The vertex element is optional and replaces the built-in program. Its attributes
                // have to be called aVertex and aTexCoord, the names looked up below, or the
                // quad's data will not reach it.
                if (const pugi::xml_node vert = root.child("vertex")) vertex = platform::io::Xml::innerText(vert);
            } catch (const std::exception& e) {
                TRACE_CLASS(POST_PROCESS_CLASS,
                            "Shader file " + text + ": " + e.what() + "; the pass shows its input unchanged");
                haveFragment = false;
            }
        } else {
            fragment = *asset;
        }
    }

    // Floats, because drawQuad describes the buffer to GL as GL_FLOAT.
    const float quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Built whatever the effect's own program turns out to be: it takes the captured stage in and
    // stands in when that program is not linked.
    copyShader = std::make_shared<Shader>(std::vector<ShaderSource>{{COPY_VERTEX, false}, {COPY_FRAGMENT, true}});
    if (haveFragment) {
        fullScreenShader = std::make_shared<Shader>(std::vector<ShaderSource>{{vertex, false}, {fragment, true}});
    } else {
        // An unbuilt program: every look-up gives -1 and the draw falls back to the copy.
        fullScreenShader = std::make_shared<Shader>();
    }
    shader = fullScreenShader;
    // Looked up once here; drawQuad skips a location that is -1, as for a uniform the program does
    // not use.
    imageUniform = shader->uniform("uImage0");
    timeUniform = shader->uniform("uTime");
    resolutionUniform = shader->uniform("uResolution");
    resolutionUsUniform = shader->uniform("uResolutionUs");
    vertexSlot = shader->attribute("aVertex");
    texCoordSlot = shader->attribute("aTexCoord");
}

PostProcess::~PostProcess() {
    // GL calls need a current context, so once it is gone the names are simply dropped.
    if (!shader || !SDL_GL_GetCurrentContext()) return;
    releaseTexture();
    if (buffer) glDeleteBuffers(1, &buffer);
    if (copyShader) glDeleteProgram(copyShader->program);
    glDeleteProgram(shader->program);
}

bool PostProcess::isLinked() const { return shader && shader->linked; }

void PostProcess::releaseTexture() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (depthStencil) glDeleteRenderbuffers(1, &depthStencil);
    if (texture) glDeleteTextures(1, &texture);
    // Zeroed names make a second call harmless and tell ensureTexture to build a new set.
    framebuffer = depthStencil = texture = 0;
    texW = texH = 0;
}

void PostProcess::rebuild() {
    if (!shader) return;
    releaseTexture();
}

void PostProcess::createTexture(int width, int height) {
    // Checked before the release, so a bad size leaves the present texture in place.
    if (!shader || width <= 0 || height <= 0) return;
    releaseTexture();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Clamping makes an effect that samples past the border repeat the edge pixel instead of
    // wrapping to the far side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Needed as well as wanted: GL's default minifying filter expects mipmaps, and without them
    // the texture would be incomplete. Nearest is enough because the texture has the frame's size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The null pointer reserves storage without filling it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    // One packed buffer serves both depth and stencil, hence the two attachments of the same name
    // below.
    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    // A bad status is traced and nothing more. The size is still recorded below, so ensureTexture
    // does not rebuild and trace again on the next draw at the same size.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT) {
        TRACE_CLASS(POST_PROCESS_CLASS, "FRAMEBUFFER_INCOMPLETE_ATTACHMENT");
    } else if (status == GL_FRAMEBUFFER_UNSUPPORTED) {
        TRACE_CLASS(POST_PROCESS_CLASS, "GL_FRAMEBUFFER_UNSUPPORTED");
    } else if (status != GL_FRAMEBUFFER_COMPLETE) {
        TRACE_CLASS(POST_PROCESS_CLASS, "Check frame buffer: " + std::to_string(status));
    }
    // Ends on the default framebuffer, so a caller must bind its own target after this call, as
    // renderGL does.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    texW = width;
    texH = height;
}

void PostProcess::ensureTexture(int width, int height) {
    if (!texture || texW != width || texH != height) createTexture(width, height);
}

void PostProcess::capture() { captured = true; }

// A name already known gets its value changed in the shared record, which keeps a tween on that
// name working. A new name is kept only if the program has such a uniform; otherwise, or without
// GL, the call has no effect.
void PostProcess::setUniform(const std::string& name, const platform::core::Dynamic& value) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) {
        it->second->value = value;
        changedUniforms.push_back(it->second);
        return;
    }
    const int id = shader ? shader->uniform(name) : UNIFORM_NOT_FOUND;
    if (id == UNIFORM_NOT_FOUND) return;
    auto record = std::make_shared<Uniform>(Uniform{id, value});
    uniforms[name] = record;
    changedUniforms.push_back(record);
}

// Gives -1 for a name that setUniform has not recorded, even if the program declares it, so a
// stored -1 looks the same. A list reads as 0.
double PostProcess::getUniform(const std::string& name) const {
    auto it = uniforms.find(name);
    if (it == uniforms.end()) return -1;
    return it->second->value.isArray() ? 0.0 : it->second->value.numberOrZero();
}

// Works just for a uniform that setUniform has already recorded, as the tween needs a value to
// start from.
void PostProcess::tweenUniform(const std::string& name, double target, double duration,
                               utils::motion::EasingFunctionPtr easing) {
    auto it = uniforms.find(name);
    if (it == uniforms.end()) return;
    UniformPtr record = it->second;
    utils::motion::TweenFloatPtr& tween = uniformTweens[name];
    // One tween per name, reused by later calls. Its callback can hold the record for good, since
    // setUniform alters records and does not replace them.
    if (!tween) {
        tween = std::make_shared<utils::motion::TweenFloat>();
        // Weak, because the pass owns the tween and the tween owns the callback: strong pointers
        // here would form a cycle and neither would be freed. shared_from_this also requires the
        // pass to be held by a shared_ptr.
        std::weak_ptr<utils::motion::TweenFloat> weakTween = tween;
        std::weak_ptr<PostProcess> self = std::static_pointer_cast<PostProcess>(shared_from_this());
        tween->onUpdate = [weakTween, self, record] {
            auto t = weakTween.lock();
            auto pass = self.lock();
            if (!t || !pass) return;
            record->value = t->value;
            pass->changedUniforms.push_back(record);
        };
    }
    // Starts from the current value, so a new target set midway does not make the effect jump.
    const double start = record->value.isArray() ? 0.0 : record->value.numberOrZero();
    // Seconds become whole milliseconds, cut not rounded: 0.25 gives 250 and 0.0015 gives 1.
    tween->tween(start, target, std::move(easing), platform::core::truncTo<int>(duration * 1000));
}

void PostProcess::drawQuad(unsigned int input, const Shader& program, bool flip, int width, int height) {
    // The cached slots belong to the effect's program; the copy program has its own and is asked
    // on each draw.
    const bool own = &program != copyShader.get();
    const int vSlot = own ? vertexSlot : program.attribute("aVertex");
    const int tSlot = own ? texCoordSlot : program.attribute("aTexCoord");
    glUseProgram(program.program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, input);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (vSlot >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(vSlot));
        // A vertex is four floats, 16 bytes: the position at offset 0 and the texture coordinate
        // at offset 8.
        glVertexAttribPointer(static_cast<GLuint>(vSlot), 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    }
    if (tSlot >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(tSlot));
        glVertexAttribPointer(static_cast<GLuint>(tSlot), 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
    }
    // glUniform calls act on the program in use, so this has to follow glUseProgram.
    if (own) {
        if (imageUniform >= 0) glUniform1i(imageUniform, 0);
        if (timeUniform >= 0) glUniform1f(timeUniform, static_cast<float>(time));
        if (resolutionUniform >= 0) glUniform2f(resolutionUniform, static_cast<float>(width), static_cast<float>(height));
        if (resolutionUsUniform >= 0) {
            const auto& s = Engine::state();
            // The frame size in unscaled units, cut to whole numbers: 1921 pixels with SCALE 2 and
            // screenScaleX 1.5 give 640.
            glUniform2f(resolutionUsUniform,
                        static_cast<float>(platform::core::truncTo<int>(width / (s.SCALE * s.screenScaleX))),
                        static_cast<float>(platform::core::truncTo<int>(height / (s.SCALE * s.screenScaleY))));
        }
        // Last queued first, as many as were queued when the draw began.
        for (std::size_t n = changedUniforms.size(); n > 0 && !changedUniforms.empty(); --n) {
            // Queue entries share their record, so a uniform set twice before a draw uploads its
            // latest value both times.
            UniformPtr u = changedUniforms.back();
            changedUniforms.pop_back();
            if (u->value.isArray()) {
                const auto& items = *u->value.getArray();
                // An empty list uploads nothing, and the uniform keeps the value it had.
                if (items.empty()) continue;
                std::vector<float> floats;
                floats.reserve(items.size());
                for (const auto& v : items) floats.push_back(static_cast<float>(v.numberOrZero()));
                // Sent as separate floats, for a uniform declared as a float array: three items
                // fill elements 0 to 2.
                glUniform1fv(u->id, static_cast<GLsizei>(floats.size()), floats.data());
            } else {
                glUniform1f(u->id, static_cast<float>(u->value.numberOrZero()));
            }
        }
    } else {
        glUniform1i(program.uniform("uImage0"), 0);
        glUniform1f(program.uniform("uFlip"), flip ? 1.0f : 0.0f);
    }
    glDrawArrays(GL_TRIANGLES, 0, 6);
    // Unbinds what was bound above, so later drawing does not pick up this pass's arrays, buffer,
    // texture or program.
    if (vSlot >= 0) glDisableVertexAttribArray(static_cast<GLuint>(vSlot));
    if (tSlot >= 0) glDisableVertexAttribArray(static_cast<GLuint>(tSlot));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

void PostProcess::renderGL(const platform::display::GLFrame& frame) {
    // A hidden pass leaves here with `captured` still set, so the request waits for the next real
    // draw.
    if (!shader || !getVisible() || frame.bufferWidth <= 0 || frame.bufferHeight <= 0) return;
    const int w = frame.bufferWidth, h = frame.bufferHeight;
    // With blending off the result replaces the target instead of mixing with it, and the other
    // two tests could cut parts of the quad away.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    ensureTexture(w, h);
    if (captured) {
        // Cleared at once, so capture has to be called again for each frame that should be taken.
        captured = false;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, w, h);
        // Flipping maps v = 0 to 1 and v = 1 to 0.
        drawQuad(frame.stageTexture, *copyShader, true, w, h);
        // The frame now belongs to the chain: what reaches the screen is what its last pass draws.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // glClear ignores the viewport but obeys the scissor box, so this keeps the clear inside
        // the stage's area.
        glEnable(GL_SCISSOR_TEST);
        glScissor(frame.viewportX, frame.viewportY, frame.viewportWidth, frame.viewportHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    PostProcess* target = nullptr;
    // Both links are weak: if the owner or its target is gone, `target` stays null and the pass
    // draws to the screen.
    if (auto owner = basicShader.lock()) {
        if (auto next = owner->multipassTarget.lock()) target = next->model.get();
    }
    if (target && target->shader) {
        // Must come before the bind, because making a texture leaves framebuffer 0 bound and the
        // clear would then hit the screen.
        target->ensureTexture(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(frame.viewportX, frame.viewportY, frame.viewportWidth, frame.viewportHeight);
        glEnable(GL_SCISSOR_TEST);
        glScissor(frame.viewportX, frame.viewportY, frame.viewportWidth, frame.viewportHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    // Advances once per draw, so time stands still while the pass is hidden, and a timeScale of 0
    // freezes it.
    time += timeScale * Engine::state().elapsedTime;
    if (shader->linked) {
        drawQuad(texture, *shader, false, w, h);
    } else {
        drawQuad(texture, *copyShader, false, w, h);
    }
}

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::PostProcess;

ORVINT_REGISTER_CLASS(PostProcess, "com.quorbel.graphics.shaders.PostProcess", platform::core::Object) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.factory([](DynamicArray& args) {
        const std::string text = args.empty() || args[0].isNull() ? std::string() : args[0].toString();
        const bool literal = args.size() > 1 && args[1].asBoolean();
        // Made without an owner, such a pass has no target to look up and draws to the screen.
        return std::make_shared<PostProcess>(nullptr, text, literal);
    });
    c.field("time", &PostProcess::time)
        .field("timeScale", &PostProcess::timeScale)
        .method("rebuild", &PostProcess::rebuild)
        .method("capture", &PostProcess::capture)
        .rawMethod("createTexture",
                   [](PostProcess& self, DynamicArray& a) {
                       // A missing size counts as 0, which createTexture turns down.
                       self.createTexture(a.size() > 0 ? a[0].asInt() : 0, a.size() > 1 ? a[1].asInt() : 0);
                       return Dynamic();
                   })
        .rawMethod("setUniform",
                   [](PostProcess& self, DynamicArray& a) {
                       // Without a string as its name the call is ignored.
                       if (!a.empty() && a[0].isString()) self.setUniform(a[0].getString(), a.size() > 1 ? a[1] : Dynamic());
                       return Dynamic();
                   })
        .rawMethod("getUniform",
                   [](PostProcess& self, DynamicArray& a) {
                       return Dynamic(a.empty() || !a[0].isString() ? -1.0 : self.getUniform(a[0].getString()));
                   })
        .rawMethod("tweenUniform",
                   [](PostProcess& self, DynamicArray& a) {
                       if (a.empty() || !a[0].isString()) return Dynamic();
                       // Lasts one second unless a duration is given; a missing target value
                       // counts as 0.
                       const double duration = a.size() > 2 && !a[2].isNull() ? a[2].numberOrZero() : 1.0;
                       auto easing = a.size() > 3 ? a[3].getObjectAs<com::quorbel::utils::motion::EasingFunction>() : nullptr;
                       self.tweenUniform(a[0].getString(), a.size() > 1 ? a[1].numberOrZero() : 0.0, duration, easing);
                       return Dynamic();
                   })
        .staticMethod("isSupported", &PostProcess::isSupported)
        .staticMethod("get_vertexShader", +[]() { return PostProcess::vertexShader; });
}
