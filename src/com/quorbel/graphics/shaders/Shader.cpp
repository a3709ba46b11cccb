/*
 * Builds a GL program by compiling, attaching and linking a list of stage sources, then answers
 * name lookups on it and makes it current. The constructor runs every step, with compile handling
 * one stage at a time. A failure at either step is traced and leaves linked false, and the lookups
 * test that flag before they ask GL anything.
 */
#include "com/quorbel/graphics/shaders/Shader.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "platform/gl/GLApi.h"

namespace com::quorbel::graphics::shaders {

namespace {
constexpr const char* SHADER_CLASS = "com.quorbel.graphics.shaders.Shader";

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating null in this length, so the buffer holds it too and the loop below
    // strips it along with trailing newlines. A length of 0 gives an empty string.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}
}  // namespace

Shader::Shader(const std::vector<ShaderSource>& sources) {
    // Created before any stage is compiled, so program can be non-zero although a stage failed;
    // test linked, not program.
    program = glCreateProgram();
    for (const ShaderSource& s : sources) {
        const GLuint shader = compile(s.src, s.fragment ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER);
        if (!shader) return;  // no later stage is compiled, nothing is linked
        glAttachShader(program, shader);
        // This only marks the shader for deletion. GL keeps it while it is attached to the
        // program, so linking still works and no separate handle has to be stored.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    linked = ok != 0;
    if (linked) return;
    GLint validate = 0;
    glGetProgramiv(program, GL_VALIDATE_STATUS, &validate);
    TRACE_CLASS(SHADER_CLASS, programLog(program));
    TRACE_CLASS(SHADER_CLASS, "VALIDATE_STATUS: " + std::to_string(validate));
    // glGetError returns a recorded error flag and clears it; the flag may stem from an earlier GL
    // call than the link.
    TRACE_CLASS(SHADER_CLASS, "ERROR: " + std::to_string(glGetError()));
}

unsigned int Shader::compile(const std::string& source, unsigned int type) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    const GLint length = static_cast<GLint>(source.size());
    // The explicit length means GL does not look for a terminating null in the text.
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    // Starting at 0 makes a query that writes nothing count as a failed compile.
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    TRACE_CLASS(SHADER_CLASS, shaderLog(shader));
    TRACE_CLASS(SHADER_CLASS, "From source:\n" + source);
    glDeleteShader(shader);  // of no further use
    return 0;
}

int Shader::attribute(const std::string& name) const {
    // GL raises an error for a location query on an unlinked program, so the flag is tested first.
    return linked ? glGetAttribLocation(program, name.c_str()) : -1;
}

int Shader::uniform(const std::string& name) const {
    return linked ? glGetUniformLocation(program, name.c_str()) : -1;
}

// A default-constructed Shader holds program 0, so binding it leaves no program current.
void Shader::bind() const { glUseProgram(program); }

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::Shader;

ORVINT_REGISTER_CLASS(Shader, "com.quorbel.graphics.shaders.Shader", platform::core::Object) {
    // Programs exist only with a GL context; the passes make them.
    c.noFactory()
        .field("program", &Shader::program)
        .method("attribute", &Shader::attribute)
        .method("uniform", &Shader::uniform)
        .method("bind", &Shader::bind);
}
