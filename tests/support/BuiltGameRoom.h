// The built game (build/game) in process: the first scene on a 480 x 432 stage, every asset
// library of "orvint.xml" read, the maps processed and game "BEX" begun, then, where a fixture
// asks, the room scene switched to. A fixture waits for the room its own way (framesUntil,
// loaded), finds actors by type (live, one) and keeps its own cases' helpers.
#pragma once

#include "InProcessGame.h"
#include "TraceRecorder.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "isometric/assets/ResourceHandler.h"
#include "scripts/enginetest/IsoTestMap.h"
#include "TreePaths.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class BuiltGameRoom : public InProcessGame {
protected:
    static constexpr int START_SCENE = 6, ROOM_SCENE = 30, FRAME_LIMIT = 600;

    explicit BuiltGameRoom(std::string goldens = "") : InProcessGame(ORVINT_GAME_DIR, std::move(goldens)) {}

    // The engine in `firstScene`, the game's data read and "BEX" begun; no room yet.
    void startBuiltGame(int firstScene = START_SCENE) {
        root->scene = firstScene;
        ASSERT_NO_FATAL_FAILURE(start(480, 432, firstScene));
        ResourceHandler::restart();
        OrvintEngine::resetErrors();
        const auto libraries = OrvintEngine::readIndex("orvint.xml");
        ASSERT_FALSE(libraries.empty()) << allErrors();
        for (const auto& library : libraries) OrvintEngine::readAssets(library);
        OrvintEngine::startMapProcessing();
        for (int i = 0; i < 20 && !OrvintEngine::processNextMap(); ++i) {
        }
        ASSERT_TRUE(OrvintEngine::beginGame("BEX")) << allErrors();
    }
    // Then the switch into the room scene; the room is not loaded yet.
    void enterRoomScene() {
        ASSERT_NO_FATAL_FAILURE(startBuiltGame());
        com::quorbel::behavior::Script::switchScene(ROOM_SCENE);
    }
    void TearDown() override {
        if (engine) engine->cleanup();
        for (const char* name : {"Foyer", "Vault"}) {
            if (auto m = ResourceHandler::getMapData(name)) scripts::enginetest::IsoTestMap::release(m);
        }
        ResourceHandler::restart();
    }

    // Frames until `done` holds, at most FRAME_LIMIT of them.
    template <class F>
    bool framesUntil(F done) {
        for (int i = 0; i < FRAME_LIMIT; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    // The room's load ran to its end since the trace was last cleared.
    bool loaded() {
        return framesUntil([&] { return trace.has("Exit Load Meta Scene"); });
    }

    // The living actors of a type.
    static std::vector<com::quorbel::ActorPtr> live(int type) {
        using com::quorbel::behavior::Script;
        std::vector<com::quorbel::ActorPtr> out;
        auto list = Script::getActorsOfType(Script::getActorType(type));
        if (!list) return out;
        for (const auto& a : list->items) {
            if (a && a->isAlive()) out.push_back(a);
        }
        return out;
    }
    // The one living actor of a type; any other count fails the case.
    static com::quorbel::ActorPtr one(int type) {
        auto all = live(type);
        EXPECT_EQ(all.size(), 1u) << "actors of type " << type;
        return all.empty() ? nullptr : all.front();
    }
    static std::string allErrors() {
        std::string out;
        for (const auto& e : OrvintEngine::errors()) out += e + "\n";
        return out;
    }

    TraceRecorder trace;
};

}  // namespace testsupport
