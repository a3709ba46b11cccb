// The stand-ins of the player tests, registered by name once.
#include "PlayerFixture.h"

ORVINT_REGISTER_CLASS(playertest::HudStandIn, "tests.devices.HudStandIn", com::quorbel::behavior::SceneScript) {
    using playertest::told;
    // `block` is captured by value because the handlers run long after this loop; the literals it
    // points to last for the whole program.
    for (const char* block : {"setmessage", "msg2"}) {
        c.rawMethod(std::string("_customBlock_hud_") + block, [block](auto&, platform::core::DynamicArray& a) {
            // An argument "Hi" gives "msg2:Hi"; a call without arguments still leaves "msg2:".
            told().push_back(std::string(block) + ":" + (a.empty() ? "" : a[0].toString()));
            return platform::core::Dynamic();
        });
    }
    c.rawMethod("_customBlock_hud_reducemv", [](auto&, platform::core::DynamicArray& a) {
        told().push_back("reducemv:" + (a.empty() ? "" : a[0].toString()));
        return platform::core::Dynamic();
    });
}

ORVINT_REGISTER_CLASS(playertest::JukeboxStandIn, "tests.devices.JukeboxStandIn", com::quorbel::behavior::SceneScript) {
    using playertest::told;
    c.rawMethod("_customBlock_jb2_playsfx", [](auto&, platform::core::DynamicArray& a) {
        told().push_back("sfx:" + playertest::soundText(a));
        return platform::core::Dynamic();
    });
    c.rawMethod("_customBlock_play_sfx2", [](auto&, platform::core::DynamicArray& a) {
        told().push_back("sfx2:" + playertest::soundText(a) + "/" + (a.size() > 1 ? a[1].toString() : ""));
        return platform::core::Dynamic();
    });
}

ORVINT_REGISTER_CLASS(playertest::EnemyProbe, "tests.devices.EnemyProbe", com::quorbel::behavior::ActorScript) {
    using P = playertest::EnemyProbe;
    // The actor is the second constructor argument; with fewer than two, a null Dynamic is
    // converted instead.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<P>(
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()));
    });
    c.field("_Armor", &P::_Armor);
    c.rawMethod("_customBlock_em_damage", [](P& p, platform::core::DynamicArray& a) {
        // -999 marks a call that carried no damage, which a 0 would hide.
        p.hits.push_back(a.empty() ? -999 : a[0].asNumber());
        return platform::core::Dynamic();
    });
    c.rawMethod("_customEvent_CheckPlayerSector", [](P& p, platform::core::DynamicArray&) {
        ++p.checks;
        return platform::core::Dynamic();
    });
}

ORVINT_REGISTER_CLASS(playertest::SectorEar, "tests.devices.SectorEar", com::quorbel::behavior::ActorScript) {
    using E = playertest::SectorEar;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<E>(
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()));
    });
    c.rawMethod("_customEvent_CheckPlayerSector", [](E& e, platform::core::DynamicArray&) {
        ++e.checks;
        // Counted first, so the callback sees this check included; calling an empty std::function
        // would throw.
        if (e.onCheck) e.onCheck();
        return platform::core::Dynamic();
    });
}

