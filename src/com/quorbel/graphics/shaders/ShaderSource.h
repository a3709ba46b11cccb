// One stage's source of a post-processing shader, as a Shader is built from it.
#pragma once

#include <string>

namespace com::quorbel::graphics::shaders {

struct ShaderSource {
    std::string src;
    bool fragment = false;  // false: a vertex stage
};

}  // namespace com::quorbel::graphics::shaders
