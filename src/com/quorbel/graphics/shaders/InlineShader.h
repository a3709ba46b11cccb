// An effect whose fragment program is the text handed to it.
#pragma once

#include "com/quorbel/graphics/shaders/BasicShader.h"

#include <memory>
#include <string>

namespace com::quorbel::graphics::shaders {

class InlineShader : public BasicShader {
public:
    static std::shared_ptr<InlineShader> create(const std::string& source);
};

}  // namespace com::quorbel::graphics::shaders
