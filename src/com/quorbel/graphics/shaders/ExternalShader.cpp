/*
 * Turns a file name into an asset id by putting "assets/data/" in front, and hands it to attach
 * with false, where InlineShader passes true for literal program text.
 */
#include "com/quorbel/graphics/shaders/ExternalShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

std::shared_ptr<ExternalShader> ExternalShader::create(const std::string& fileName) {
    auto self = std::make_shared<ExternalShader>();
    attach(self, "assets/data/" + fileName, false);
    return self;
}

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::ExternalShader;

ORVINT_REGISTER_CLASS(ExternalShader, "com.quorbel.graphics.shaders.ExternalShader", BasicShader) {
    // A missing or null argument gives an empty name.
    c.factory([](platform::core::DynamicArray& a) {
        return ExternalShader::create(a.empty() || a[0].isNull() ? std::string() : a[0].toString());
    });
}
