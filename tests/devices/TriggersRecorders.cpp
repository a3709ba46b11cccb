// The trigger tests' stand-ins, registered by name as the game's behaviours are.
#include "TriggersFixture.h"

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/ClassBuilder.h"

namespace triggerstest {

Lines& told() {
    static Lines lines;
    return lines;
}

// The two fields are registered below, so scripts can reach them by name as they would the real
// HUD's.
class Hud : public com::quorbel::behavior::SceneScript {
public:
    std::string _PromptString;
    bool _ClearPromptString = false;
};

// These classes are empty because all they do lies in the methods registered for them below; each
// is a type of its own so that it can be registered under its own name.
class Jukebox : public com::quorbel::behavior::SceneScript {};
class SceneListener : public com::quorbel::behavior::SceneScript {};
class StateManager : public com::quorbel::behavior::ActorScript {};
class FloorLighting : public com::quorbel::behavior::ActorScript {};

}  // namespace triggerstest

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// A method that logs its name (and its first argument, when it has one) under a tag.
template <class C>
void logs(platform::core::ClassBuilder<C>& c, const std::string& tag, const std::string& method) {
    // Tag and method are captured by copy, since the lambda is called long after logs() has
    // returned. A call with an argument gives a line such as "sm _customBlock_sm_setstate item".
    c.rawMethod(method, [tag, method](C&, DynamicArray& a) {
        std::string line = tag + " " + method;
        if (!a.empty()) line += " " + a[0].toString();
        triggerstest::told().push_back(line);
        return Dynamic();
    });
}

}  // namespace

// The registered name must match the text in the fixture's sceneBehaviours(), which is how the
// behaviour finds its class.
ORVINT_REGISTER_CLASS(triggerstest::Hud, "tests.triggers.Hud", com::quorbel::behavior::SceneScript) {
    c.field("_PromptString", &triggerstest::Hud::_PromptString)
        .field("_ClearPromptString", &triggerstest::Hud::_ClearPromptString);
    // Messages are logged as "hud " and the text, without the method's name; a call with no
    // argument leaves "hud -".
    c.rawMethod("_customBlock_hud_setmessage", [](triggerstest::Hud&, DynamicArray& a) {
        triggerstest::told().push_back("hud " + (a.empty() ? std::string("-") : a[0].toString()));
        return Dynamic();
    });
    logs(c, "hud", "_customEvent_HPHeal");
    c.rawMethod("_customBlock_hud_add_action", [](triggerstest::Hud&, DynamicArray& a) {
        // The log shows "none" both for a missing argument and for one that yields no actor.
        const auto actor = a.empty() ? nullptr : a[0].getObjectAs<com::quorbel::models::Actor>();
        triggerstest::told().push_back(std::string("hud add_action ") + (actor ? std::to_string(actor->ID) : "none"));
        return Dynamic();
    });
}

ORVINT_REGISTER_CLASS(triggerstest::Jukebox, "tests.triggers.Jukebox", com::quorbel::behavior::SceneScript) {
    // The arguments are ignored, so a test sees that an effect was asked for but not which one.
    c.rawMethod("_customBlock_jb2_playsfx", [](triggerstest::Jukebox&, DynamicArray&) {
        triggerstest::told().push_back("sfx");
        return Dynamic();
    });
    c.rawMethod("_customBlock_play_sfx2", [](triggerstest::Jukebox&, DynamicArray& a) {
        // The second argument is logged, as in "held sfx 4"; with fewer than two there is a dash.
        triggerstest::told().push_back("held sfx " + (a.size() > 1 ? a[1].toString() : std::string("-")));
        return Dynamic();
    });
}

// Only these two shouts leave a line, so a test that shouts another event must add it here to see
// it.
ORVINT_REGISTER_CLASS(triggerstest::SceneListener, "tests.triggers.SceneListener",
                      com::quorbel::behavior::SceneScript) {
    logs(c, "scene", "_customEvent_PrepExitReload");
    logs(c, "scene", "_customEvent_Probe");
}

ORVINT_REGISTER_CLASS(triggerstest::StateManager, "tests.triggers.StateManager",
                      com::quorbel::behavior::ActorScript) {
    logs(c, "sm", "_customEvent_Lock");
    logs(c, "sm", "_customBlock_sm_setstate");
}

ORVINT_REGISTER_CLASS(triggerstest::FloorLighting, "tests.triggers.FloorLighting",
                      com::quorbel::behavior::ActorScript) {
    logs(c, "floor", "_customEvent_Initialize");
}
