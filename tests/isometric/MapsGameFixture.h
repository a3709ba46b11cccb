// The map test game's compiled assets on a headless engine in its map probe scene, the loader
// emptied before and after each test; readAll reads the index and every library in its order.
#pragma once

#include "../support/InProcessGame.h"

#include "isometric/DrawStack.h"
#include "isometric/ResourceHandler.h"

#include <gtest/gtest.h>

#include <string>

namespace isotest {

// The error texts reported so far, one a line.
inline std::string allErrors() {
    std::string out;
    for (const auto& e : DrawStack::state().errorStrings) out += e + "\n";
    return out;
}

class MapsGame : public testsupport::InProcessGame {
protected:
    MapsGame() : InProcessGame(std::string(ORVINT_TESTGAMES_DIR) + "/maps", "") {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start(640, 360, 70));
        ResourceHandler::restart();
        DrawStack::resetErrors();
    }
    void TearDown() override { ResourceHandler::restart(); }

    void readAll() {
        const auto libraries = ResourceHandler::readIndex("orvint.xml");
        ASSERT_FALSE(libraries.empty()) << allErrors();
        for (const auto& library : libraries) ResourceHandler::readAssets(library);
    }
};

}  // namespace isotest
