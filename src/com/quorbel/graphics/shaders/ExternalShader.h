// An effect whose fragment program comes from a file under "assets/data/": a ".glslx" document
// (a `fragment` element and an optional `vertex` one) or a plain fragment program.
#pragma once

#include "com/quorbel/graphics/shaders/BasicShader.h"

#include <memory>
#include <string>

namespace com::quorbel::graphics::shaders {

class ExternalShader : public BasicShader {
public:
    // fileName is relative to "assets/data/", extension included.
    static std::shared_ptr<ExternalShader> create(const std::string& fileName);
};

}  // namespace com::quorbel::graphics::shaders
