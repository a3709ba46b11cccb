/*
 * Turns a press on a palette image into the block editor's current selection. init registers one
 * listener on the actor, and select writes three values into the editor's scene behavior by name;
 * the editor reads them at its next enter key and when it draws the highlight. Nothing is kept
 * here beyond the two configured fields.
 */
#include "scripts/editor/Design_155_155_PaletteBehavior.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Palette = Design_155_155_PaletteBehavior;

Palette::Design_155_155_PaletteBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                        com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
    nameMap["Base Type"] = "_BaseType";
    nameMap["Special"] = "_Special";
}

// The listener holds a weak pointer, so it does not keep the behavior alive and does nothing once
// it is gone.
void Palette::init() {
    std::weak_ptr<Palette> weak = std::static_pointer_cast<Palette>(shared_from_this());
    addMouseOverActorListener(getActor(), Dynamic::function([weak](DynamicArray& args) {
                                  auto me = weak.lock();
                                  // Only the press over the image (state 3) selects.
                                  if (me && me->wrapperEnabled() && !args.empty() && Script::asNumber(args[0]) == 3)
                                      me->select();
                                  return Dynamic();
                              }));
}

void Palette::select() {
    // Without a base type the editor's selection becomes empty, and its enter key then does
    // nothing.
    Script::setValueForScene(EDITOR, "_SelectedBlock",
                             _BaseType ? Dynamic(std::static_pointer_cast<platform::core::Object>(_BaseType)) : Dynamic());
    const auto a = getActor();
    Script::setValueForScene(EDITOR, "_SelectedImage",
                             a ? Dynamic(std::static_pointer_cast<platform::core::Object>(a)) : Dynamic());
    // Written on each selection, so the command of an earlier choice does not stay behind for a
    // block with another one.
    Script::setValueForScene(EDITOR, "_Special", Dynamic(_Special));
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_155_155_PaletteBehavior, "scripts.Design_155_155_PaletteBehavior",
                      com::quorbel::behavior::ActorScript) {
    using P = scripts::Design_155_155_PaletteBehavior;
    // The actor is the second argument; a shorter list is treated as an empty value.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<P>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_BaseType", &P::_BaseType).field("_Special", &P::_Special);
}
