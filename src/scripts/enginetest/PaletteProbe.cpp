/*
 * Watches a block editor from outside and traces what it sees. A single delayed call lists the
 * blocks of one group with their image actors and base types, while a periodic call reads the
 * editor's scene values and compares them, as text, with what it traced last. The periodic call
 * also counts its own runs and ends the game at a fixed count.
 */
#include "scripts/enginetest/PaletteProbe.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace scripts::enginetest {

using com::quorbel::ActorPtr;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

constexpr const char* PALETTE_EDITOR = "Editor Behavior";
constexpr const char* PALETTE_BEHAVIOR = "Palette Behavior";
constexpr std::int32_t PALETTE_GROUP = 11;
// Past the last press of tests/data/input/devtools-272.txt.
constexpr int PALETTE_LAST_TICK = 40;

void paletteTrace(const std::string& line) { platform::core::trace(Dynamic("Palette Probe: " + line)); }

std::string paletteTypeName(const Dynamic& v) {
    const auto t = std::dynamic_pointer_cast<com::quorbel::models::actor::ActorType>(v.getObject());
    return t ? t->name : std::string("none");
}

// A recycled actor is reported without its position. Because the position is part of the text,
// watch() also notices the same actor at another place.
std::string paletteActorName(const ActorPtr& a) {
    if (!a) return "none";
    const std::string name = a->getType() ? a->getType()->name : std::string("?");
    if (a->recycled) return name + " (recycled)";
    return name + " at " + platform::core::numberToString(a->getX()) + "," + platform::core::numberToString(a->getY());
}

}  // namespace

PaletteProbe::PaletteProbe(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {}

void PaletteProbe::init() {
    // Both timers capture the probe weakly and do nothing once it is gone.
    std::weak_ptr<PaletteProbe> weak = std::static_pointer_cast<PaletteProbe>(shared_from_this());
    // The generators hand over 10 ms after their start.
    Script::runLater(50, Dynamic::function([weak](DynamicArray&) {
                         if (auto me = weak.lock()) me->handOvers();
                         return Dynamic();
                     }));
    Script::runPeriodically(50, Dynamic::function([weak](DynamicArray&) {
                                if (auto me = weak.lock()) me->watch();
                                return Dynamic();
                            }));
}

void PaletteProbe::handOvers() {
    const auto group = Script::getActorGroup(PALETTE_GROUP);
    if (!group) return paletteTrace("no blocks group");
    for (const auto& a : group->list) {
        // Dead and recycled actors can still be in the group's list, so they are passed over here.
        if (!a || a->dead || a->recycled) continue;
        // The behaviour is looked for on the image actor when there is one, otherwise on the block
        // itself. It is checked before its value is read, so a block without it is traced as "(no
        // palette)".
        const auto image = OrvintEngine::getImageActor(a);
        const auto holder = image ? image : a;
        paletteTrace((a->getType() ? a->getType()->name : std::string("?")) + ": image actor " +
              (image ? paletteActorName(image) : std::string("none")) + "; base type " +
              (holder->hasBehavior(PALETTE_BEHAVIOR) ? paletteTypeName(holder->getValue(PALETTE_BEHAVIOR, "_BaseType")) : std::string("(no palette)")));
    }
}

void PaletteProbe::watch() {
    const std::string selection = "selected " + paletteTypeName(Script::getValueForScene(PALETTE_EDITOR, "_SelectedBlock")) +
                                  ", image " +
                                  paletteActorName(std::dynamic_pointer_cast<com::quorbel::models::Actor>(
                                      Script::getValueForScene(PALETTE_EDITOR, "_SelectedImage").getObject())) +
                                  ", special \"" + Script::getValueForScene(PALETTE_EDITOR, "_Special").toString() + "\"";
    // last_ starts empty and the text never is, so the first run traces the initial state; after
    // that only a change does. placed_ works the same way.
    if (selection != last_) {
        last_ = selection;
        paletteTrace(selection);
    }
    const std::string a = paletteActorName(std::dynamic_pointer_cast<com::quorbel::models::Actor>(Script::getValueForScene(PALETTE_EDITOR, "_A").getObject()));
    if (a != placed_) {
        placed_ = a;
        paletteTrace("last placed " + a);
    }
    // At one run every 50 ms, the 40th comes about 2 seconds after init(). Testing for equality
    // makes the exit happen once, even if the timer fires again.
    if (++ticks_ == PALETTE_LAST_TICK) {
        paletteTrace("done");
        Script::exitGame();
    }
}

}  // namespace scripts::enginetest

ORVINT_REGISTER_CLASS(scripts::enginetest::PaletteProbe, "scripts.enginetest.PaletteProbe",
                      com::quorbel::behavior::SceneScript) {
    using P = scripts::enginetest::PaletteProbe;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<P>(0, nullptr); });
}
