// The GL entry points the program calls, through libepoxy opened on first use instead of linked:
// libepoxy binds its thousands of entry points when it is loaded, which was a fifth of the
// dynamic loader's work at every start, and only a window draws with GL. Include this instead of
// <epoxy/gl.h>: it gives the same types, constants and calls (`glClear(...)`), each call going
// through libepoxy's own pointer as a linked call would. A GL name missing from the list below
// fails to link (libepoxy is not linked): add it to both lists.
#pragma once

#include <epoxy/gl.h>

namespace platform::gl {

#define ORVINT_GL_ENTRY_POINTS(X) \
    X(ActiveTexture) \
    X(AttachShader) \
    X(BindBuffer) \
    X(BindFramebuffer) \
    X(BindRenderbuffer) \
    X(BindTexture) \
    X(BlendFunc) \
    X(BufferData) \
    X(CheckFramebufferStatus) \
    X(Clear) \
    X(ClearColor) \
    X(CompileShader) \
    X(CreateProgram) \
    X(CreateShader) \
    X(DeleteBuffers) \
    X(DeleteFramebuffers) \
    X(DeleteProgram) \
    X(DeleteRenderbuffers) \
    X(DeleteShader) \
    X(DeleteTextures) \
    X(Disable) \
    X(DisableVertexAttribArray) \
    X(DrawArrays) \
    X(Enable) \
    X(EnableVertexAttribArray) \
    X(Finish) \
    X(FramebufferRenderbuffer) \
    X(FramebufferTexture2D) \
    X(GenBuffers) \
    X(GenFramebuffers) \
    X(GenRenderbuffers) \
    X(GenTextures) \
    X(GetAttribLocation) \
    X(GetError) \
    X(GetIntegerv) \
    X(GetProgramInfoLog) \
    X(GetProgramiv) \
    X(GetShaderInfoLog) \
    X(GetShaderiv) \
    X(GetUniformLocation) \
    X(LinkProgram) \
    X(PixelStorei) \
    X(ReadBuffer) \
    X(ReadPixels) \
    X(RenderbufferStorage) \
    X(Scissor) \
    X(ShaderSource) \
    X(TexImage2D) \
    X(TexParameteri) \
    X(TexSubImage2D) \
    X(Uniform1f) \
    X(Uniform1fv) \
    X(Uniform1i) \
    X(Uniform2f) \
    X(Uniform4f) \
    X(UseProgram) \
    X(VertexAttribPointer) \
    X(Viewport) \

// Where libepoxy keeps each entry point (its `epoxy_glName`), and its version query.
struct GLApi {
#define ORVINT_GL_SLOT(name) decltype(epoxy_gl##name)* name = nullptr;
    ORVINT_GL_ENTRY_POINTS(ORVINT_GL_SLOT)
#undef ORVINT_GL_SLOT
    decltype(&epoxy_gl_version) glVersion = nullptr;
};

// Opens libepoxy the first time; throws core::Error naming the library when it cannot, or when
// it lacks an entry point. Any thread, though GL itself is the main thread's.
const GLApi& glApi();

}  // namespace platform::gl

#undef glActiveTexture
#define glActiveTexture (*::platform::gl::glApi().ActiveTexture)
#undef glAttachShader
#define glAttachShader (*::platform::gl::glApi().AttachShader)
#undef glBindBuffer
#define glBindBuffer (*::platform::gl::glApi().BindBuffer)
#undef glBindFramebuffer
#define glBindFramebuffer (*::platform::gl::glApi().BindFramebuffer)
#undef glBindRenderbuffer
#define glBindRenderbuffer (*::platform::gl::glApi().BindRenderbuffer)
#undef glBindTexture
#define glBindTexture (*::platform::gl::glApi().BindTexture)
#undef glBlendFunc
#define glBlendFunc (*::platform::gl::glApi().BlendFunc)
#undef glBufferData
#define glBufferData (*::platform::gl::glApi().BufferData)
#undef glCheckFramebufferStatus
#define glCheckFramebufferStatus (*::platform::gl::glApi().CheckFramebufferStatus)
#undef glClear
#define glClear (*::platform::gl::glApi().Clear)
#undef glClearColor
#define glClearColor (*::platform::gl::glApi().ClearColor)
#undef glCompileShader
#define glCompileShader (*::platform::gl::glApi().CompileShader)
#undef glCreateProgram
#define glCreateProgram (*::platform::gl::glApi().CreateProgram)
#undef glCreateShader
#define glCreateShader (*::platform::gl::glApi().CreateShader)
#undef glDeleteBuffers
#define glDeleteBuffers (*::platform::gl::glApi().DeleteBuffers)
#undef glDeleteFramebuffers
#define glDeleteFramebuffers (*::platform::gl::glApi().DeleteFramebuffers)
#undef glDeleteProgram
#define glDeleteProgram (*::platform::gl::glApi().DeleteProgram)
#undef glDeleteRenderbuffers
#define glDeleteRenderbuffers (*::platform::gl::glApi().DeleteRenderbuffers)
#undef glDeleteShader
#define glDeleteShader (*::platform::gl::glApi().DeleteShader)
#undef glDeleteTextures
#define glDeleteTextures (*::platform::gl::glApi().DeleteTextures)
#undef glDisable
#define glDisable (*::platform::gl::glApi().Disable)
#undef glDisableVertexAttribArray
#define glDisableVertexAttribArray (*::platform::gl::glApi().DisableVertexAttribArray)
#undef glDrawArrays
#define glDrawArrays (*::platform::gl::glApi().DrawArrays)
#undef glEnable
#define glEnable (*::platform::gl::glApi().Enable)
#undef glEnableVertexAttribArray
#define glEnableVertexAttribArray (*::platform::gl::glApi().EnableVertexAttribArray)
#undef glFinish
#define glFinish (*::platform::gl::glApi().Finish)
#undef glFramebufferRenderbuffer
#define glFramebufferRenderbuffer (*::platform::gl::glApi().FramebufferRenderbuffer)
#undef glFramebufferTexture2D
#define glFramebufferTexture2D (*::platform::gl::glApi().FramebufferTexture2D)
#undef glGenBuffers
#define glGenBuffers (*::platform::gl::glApi().GenBuffers)
#undef glGenFramebuffers
#define glGenFramebuffers (*::platform::gl::glApi().GenFramebuffers)
#undef glGenRenderbuffers
#define glGenRenderbuffers (*::platform::gl::glApi().GenRenderbuffers)
#undef glGenTextures
#define glGenTextures (*::platform::gl::glApi().GenTextures)
#undef glGetAttribLocation
#define glGetAttribLocation (*::platform::gl::glApi().GetAttribLocation)
#undef glGetError
#define glGetError (*::platform::gl::glApi().GetError)
#undef glGetIntegerv
#define glGetIntegerv (*::platform::gl::glApi().GetIntegerv)
#undef glGetProgramInfoLog
#define glGetProgramInfoLog (*::platform::gl::glApi().GetProgramInfoLog)
#undef glGetProgramiv
#define glGetProgramiv (*::platform::gl::glApi().GetProgramiv)
#undef glGetShaderInfoLog
#define glGetShaderInfoLog (*::platform::gl::glApi().GetShaderInfoLog)
#undef glGetShaderiv
#define glGetShaderiv (*::platform::gl::glApi().GetShaderiv)
#undef glGetUniformLocation
#define glGetUniformLocation (*::platform::gl::glApi().GetUniformLocation)
#undef glLinkProgram
#define glLinkProgram (*::platform::gl::glApi().LinkProgram)
#undef glPixelStorei
#define glPixelStorei (*::platform::gl::glApi().PixelStorei)
#undef glReadBuffer
#define glReadBuffer (*::platform::gl::glApi().ReadBuffer)
#undef glReadPixels
#define glReadPixels (*::platform::gl::glApi().ReadPixels)
#undef glRenderbufferStorage
#define glRenderbufferStorage (*::platform::gl::glApi().RenderbufferStorage)
#undef glScissor
#define glScissor (*::platform::gl::glApi().Scissor)
#undef glShaderSource
#define glShaderSource (*::platform::gl::glApi().ShaderSource)
#undef glTexImage2D
#define glTexImage2D (*::platform::gl::glApi().TexImage2D)
#undef glTexParameteri
#define glTexParameteri (*::platform::gl::glApi().TexParameteri)
#undef glTexSubImage2D
#define glTexSubImage2D (*::platform::gl::glApi().TexSubImage2D)
#undef glUniform1f
#define glUniform1f (*::platform::gl::glApi().Uniform1f)
#undef glUniform1fv
#define glUniform1fv (*::platform::gl::glApi().Uniform1fv)
#undef glUniform1i
#define glUniform1i (*::platform::gl::glApi().Uniform1i)
#undef glUniform2f
#define glUniform2f (*::platform::gl::glApi().Uniform2f)
#undef glUniform4f
#define glUniform4f (*::platform::gl::glApi().Uniform4f)
#undef glUseProgram
#define glUseProgram (*::platform::gl::glApi().UseProgram)
#undef glVertexAttribPointer
#define glVertexAttribPointer (*::platform::gl::glApi().VertexAttribPointer)
#undef glViewport
#define glViewport (*::platform::gl::glApi().Viewport)
#undef epoxy_gl_version
#define epoxy_gl_version (*::platform::gl::glApi().glVersion)
