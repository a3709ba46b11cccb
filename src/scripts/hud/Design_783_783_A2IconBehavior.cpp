/*
 * Paints the stone count on the actor this script is attached to. init pins that actor to the
 * screen and registers a drawing listener, which is the only caller of draw here. Each pass that
 * gets through draw's guards counts the inventory afresh, so no event has to tell the label that
 * the number changed.
 */
#include "scripts/hud/Design_783_783_A2IconBehavior.h"
#include "scripts/hud/HudSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/character/Player.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

namespace scripts {

using platform::core::Dynamic;
using platform::core::DynamicArray;
using Icon = Design_783_783_A2IconBehavior;

Icon::Design_783_783_A2IconBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                    com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
    nameMap["Active"] = "_Active";
    nameMap["Initialized"] = "_Initialized";
    nameMap["n"] = "_n";
}

void Icon::init() {
    _Active = true;
    const auto a = getActor();
    if (a) a->anchorToScreen();
    _Initialized = false;
    // The listener holds the script weakly, so registering it does not keep the script alive.
    // shared_from_this needs an owning shared_ptr, so init must run after construction, never from
    // the constructor.
    std::weak_ptr<Icon> weak = std::static_pointer_cast<Icon>(shared_from_this());
    addWhenDrawingListener(a, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               if (auto* g = hud::drawingContext(args); me && g) me->draw(*g);
                               return Dynamic();
                           }));
}

void Icon::forwardMessage(const std::string&) {}

void Icon::draw(com::quorbel::graphics::G& g) {
    const auto a = getActor();
    const auto behavior = getWrapper();
    auto* engine = com::quorbel::behavior::Script::engine();
    // A script without a wrapper counts as enabled. With any animation other than "Sling", nothing
    // is drawn and _n keeps its last value.
    if ((behavior && !behavior->enabled) || !a || a->getAnimation() != "Sling" || (engine && engine->isPaused())) {
        return;
    }
    g.translateToActor(a);
    g.setFont(hud::fontOf(hud::fontValue(LABEL_FONT)));
    const std::int32_t n = Player::countInventoryByName("Stone");
    // Holds the real count, even where the drawn text is capped.
    _n = n;
    // The text stops at two digits: 150 stones show "99" at x 13, 42 show "42" at x 13, and 7
    // shows "7" at x 16, shifted right because one digit is narrower.
    if (n > 99) {
        g.drawString("99", 13, 2);
    } else {
        g.drawString(std::to_string(n), n >= 10 ? 13 : 16, 2);
    }
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_783_783_A2IconBehavior, "scripts.Design_783_783_A2IconBehavior",
                      com::quorbel::behavior::ActorScript) {
    using I = scripts::Design_783_783_A2IconBehavior;
    // The actor is the second argument; a shorter list converts an empty value instead of reading
    // past the end.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<I>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.property("actor", [](I& i) { return platform::core::Dynamic(i.getActor()); }, nullptr)
        .field("_Active", &I::_Active)
        .field("_Initialized", &I::_Initialized)
        .field("_n", &I::_n);
    c.method("_customEvent_UpdateLabel", &I::_customEvent_UpdateLabel);
}
