// A test game's compiled assets on a headless engine in one of its scenes, the loader emptied
// before and after each test; readAll reads the index and every library in its order (and, for a
// game that must read cleanly, expects no report).
#pragma once

#include "../../support/InProcessGame.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/assets/ResourceHandler.h"
#include "../../support/TreePaths.h"

#include <gtest/gtest.h>

#include <string>

namespace isotest {

// The error texts reported so far, one a line.
inline std::string allErrors() {
    std::string out;
    for (const auto& e : IsoErrors::state().errorStrings) out += e + "\n";
    return out;
}

class TestGameMaps : public testsupport::InProcessGame {
protected:
    TestGameMaps(const std::string& game, int sceneId, bool readsCleanly)
        : InProcessGame(std::string(ORVINT_TESTGAMES_DIR) + "/" + game, ""), sceneId(sceneId),
          readsCleanly(readsCleanly) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start(640, 360, sceneId));
        ResourceHandler::restart();
        DrawStack::resetErrors();
    }
    void TearDown() override { ResourceHandler::restart(); }

    void readAll() {
        const auto libraries = ResourceHandler::readIndex("orvint.xml");
        ASSERT_FALSE(libraries.empty()) << allErrors();
        for (const auto& library : libraries) ResourceHandler::readAssets(library);
        if (readsCleanly) {
            ASSERT_TRUE(IsoErrors::state().errorCodes.empty()) << allErrors();
        }
    }

private:
    int sceneId;
    bool readsCleanly;
};

// The map test game in its map probe scene; some of its maps are faulty on purpose.
class MapsGame : public TestGameMaps {
protected:
    MapsGame() : TestGameMaps("maps", 70, false) {}
};

}  // namespace isotest
