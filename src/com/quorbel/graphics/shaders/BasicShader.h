// The base of the post-processing effects: owns one pass, switched on and off through the engine,
// and linked to the passes before and after it in a chain. The parent link owns (a chain is
// enabled through its last effect, which keeps the earlier ones alive); the target link does not.
#pragma once

#include "com/quorbel/graphics/shaders/PostProcess.h"
#include "platform/core/Object.h"

#include <memory>

namespace com::quorbel::graphics::shaders {

class BasicShader : public platform::core::Object {
public:
    std::shared_ptr<BasicShader> multipassParent;
    std::weak_ptr<BasicShader> multipassTarget;
    std::shared_ptr<PostProcess> model;

    void setProperty(const std::string& name, const platform::core::Dynamic& value);
    double getProperty(const std::string& name) const;
    void tweenProperty(const std::string& name, double target, double duration = 1.0,
                       const platform::core::Dynamic& easing = {});
    void setTimeScale(double scale);
    void enable();
    void disable();
    // Links this effect to feed `other`; refuses (traced) a link that would close a cycle.
    // Returns other.
    std::shared_ptr<BasicShader> combine(const std::shared_ptr<BasicShader>& other);

protected:
    // Makes the pass; `self` is this effect.
    static void attach(const std::shared_ptr<BasicShader>& self, const std::string& text, bool literal);
};

using BasicShaderPtr = std::shared_ptr<BasicShader>;

}  // namespace com::quorbel::graphics::shaders
