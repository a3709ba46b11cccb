/*
 * Passes a palette block's actor type on to the image that the user presses. init only schedules
 * handOver, which finds the image actor, or falls back to the block itself, and writes the type
 * into the palette behavior's _BaseType by name. That field is what the palette behavior later
 * gives the editor.
 */
#include "scripts/editor/Design_156_156_PaletteGenerator.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Generator = Design_156_156_PaletteGenerator;

Generator::Design_156_156_PaletteGenerator(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                           com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
}

// The hand-over is delayed because the image actor comes into being only when the block is made
// isometric, which may be after this init. The weak pointer covers a behavior that is gone by
// then.
void Generator::init() {
    std::weak_ptr<Generator> weak = std::static_pointer_cast<Generator>(shared_from_this());
    Script::runLater(10, Dynamic::function([weak](DynamicArray&) {
                         if (auto me = weak.lock(); me && me->wrapperEnabled()) me->handOver();
                         return Dynamic();
                     }),
                     getActor());
}

void Generator::handOver() {
    const auto a = getActor();
    if (!a) return;
    auto image = OrvintEngine::getImageActor(a);
    // Not made isometric yet: the block's own actor serves when it carries the palette itself.
    if (!image) {
        // The fallback is taken only if the block can receive the value; otherwise the trace is
        // the sole sign that the image has no type.
        if (!a->hasBehavior(PALETTE)) {
            TRACE("Palette generator: the block has no image actor and no \"Palette Behavior\"; nothing handed over");
            return;
        }
        image = a;
    }
    const auto type = a->getType();
    // A block without a type writes an empty value.
    image->setValue(PALETTE, "_BaseType", type ? Dynamic(std::static_pointer_cast<platform::core::Object>(type)) : Dynamic());
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_156_156_PaletteGenerator, "scripts.Design_156_156_PaletteGenerator",
                      com::quorbel::behavior::ActorScript) {
    using P = scripts::Design_156_156_PaletteGenerator;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<P>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
}
