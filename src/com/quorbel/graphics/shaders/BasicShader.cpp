/*
 * Gives an effect its single pass and forwards property writes, tweens and the time scale to it.
 * Until attach has made the pass, those calls do nothing and a property read gives -1. Enabling
 * hands the pass to the engine, disabling clears the engine's shaders, and combine links two
 * effects by setting the target on one and the parent on the other. The registration at the end
 * offers the same calls to dynamic callers and fills in missing arguments.
 */
#include "com/quorbel/graphics/shaders/BasicShader.h"

#include "com/quorbel/Engine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace com::quorbel::graphics::shaders {

namespace {
constexpr const char* BASIC_SHADER_CLASS = "com.quorbel.graphics.shaders.BasicShader";
}

void BasicShader::attach(const std::shared_ptr<BasicShader>& self, const std::string& text, bool literal) {
    self->model = std::make_shared<PostProcess>(self, text, literal);
}

void BasicShader::setProperty(const std::string& name, const platform::core::Dynamic& value) {
    if (model) model->setUniform(name, value);
}

// The -1 stands for "no pass yet", so a caller can't tell it from a uniform that holds -1.
double BasicShader::getProperty(const std::string& name) const { return model ? model->getUniform(name) : -1; }

void BasicShader::tweenProperty(const std::string& name, double target, double duration,
                                const platform::core::Dynamic& easing) {
    if (model) model->tweenUniform(name, target, duration, easing.getObjectAs<utils::motion::EasingFunction>());
}

void BasicShader::setTimeScale(double scale) {
    if (model) model->timeScale = scale;
}

void BasicShader::enable() {
    if (Engine* e = Engine::get()) {
        e->addShader(model);
    } else {
        TRACE_CLASS(BASIC_SHADER_CLASS, "enable: there is no engine");
    }
}

// The call names no pass: it clears the engine's shaders as a whole, not just this effect's.
void BasicShader::disable() {
    if (Engine* e = Engine::get()) e->clearShaders();
}

std::shared_ptr<BasicShader> BasicShader::combine(const std::shared_ptr<BasicShader>& other) {
    if (!other) {
        TRACE_CLASS(BASIC_SHADER_CLASS, "combine: the other shader is null");
        return other;
    }
    // A link closes a cycle when other is this effect or one of its ancestors, or this effect
    // already follows other's chain downward.
    for (const BasicShader* a = this; a; a = a->multipassParent.get()) {
        // After A.combine(B), a call of B.combine(A) walks from B up to its parent A, finds it
        // equal to other and leaves both links as they were.
        if (a == other.get()) {
            TRACE_CLASS(BASIC_SHADER_CLASS, "combine: the link would make the chain loop; it is not made");
            return other;
        }
    }
    multipassTarget = other;
    // shared_from_this needs this effect to be held by a shared_ptr already, as the factories
    // ensure.
    other->multipassParent = std::static_pointer_cast<BasicShader>(shared_from_this());
    return other;
}

}  // namespace com::quorbel::graphics::shaders

using com::quorbel::graphics::shaders::BasicShader;

ORVINT_REGISTER_CLASS(BasicShader, "com.quorbel.graphics.shaders.BasicShader", platform::core::Object) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.factory([](DynamicArray&) { return std::make_shared<BasicShader>(); });
    // The target is a weak link, so each read locks it and gives null once that effect is gone.
    c.field("model", &BasicShader::model)
        .field("multipassParent", &BasicShader::multipassParent)
        .property(
            "multipassTarget", [](BasicShader& s) { return s.multipassTarget.lock(); },
            nullptr)
        .rawMethod("setProperty",
                   [](BasicShader& s, DynamicArray& a) {
                       if (!a.empty() && a[0].isString()) s.setProperty(a[0].getString(), a.size() > 1 ? a[1] : Dynamic());
                       return Dynamic();
                   })
        .rawMethod("getProperty",
                   [](BasicShader& s, DynamicArray& a) {
                       return Dynamic(a.empty() || !a[0].isString() ? -1.0 : s.getProperty(a[0].getString()));
                   })
        .rawMethod("tweenProperty",
                   [](BasicShader& s, DynamicArray& a) {
                       if (a.empty() || !a[0].isString()) return Dynamic();
                       // A missing or null duration becomes 1.0, while a missing target becomes
                       // 0.0.
                       const double duration = a.size() > 2 && !a[2].isNull() ? a[2].numberOrZero() : 1.0;
                       s.tweenProperty(a[0].getString(), a.size() > 1 ? a[1].numberOrZero() : 0.0, duration,
                                       a.size() > 3 ? a[3] : Dynamic());
                       return Dynamic();
                   })
        .rawMethod("setTimeScale",
                   [](BasicShader& s, DynamicArray& a) {
                       s.setTimeScale(a.empty() ? 1.0 : a[0].numberOrZero());
                       return Dynamic();
                   })
        .method("enable", &BasicShader::enable)
        .method("disable", &BasicShader::disable)
        .rawMethod("combine", [](BasicShader& s, DynamicArray& a) {
            // With no argument other is null, which combine traces and hands back.
            auto other = a.empty() ? nullptr : a[0].getObjectAs<BasicShader>();
            return Dynamic(std::static_pointer_cast<platform::core::Object>(s.combine(other)));
        });
}
