/*
 * Wraps program text supplied by the caller in an effect; the true given to attach marks it as
 * literal source, not a file.
 */
#include "com/quorbel/graphics/shaders/InlineShader.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::shaders {

std::shared_ptr<InlineShader> InlineShader::create(const std::string& source) {
    auto self = std::make_shared<InlineShader>();
    attach(self, source, true);
    return self;
}

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;
using com::quorbel::graphics::shaders::InlineShader;

ORVINT_REGISTER_CLASS(InlineShader, "com.quorbel.graphics.shaders.InlineShader", BasicShader) {
    // A missing or null argument gives an empty source.
    c.factory([](platform::core::DynamicArray& a) {
        return InlineShader::create(a.empty() || a[0].isNull() ? std::string() : a[0].toString());
    });
}
