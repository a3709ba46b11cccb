/*
 * Fills a game definition's two flag lists from names and binds its members for access by name.
 * The strings in the registration are what a look-up by name goes by, so renaming a C++ member
 * leaves them unchanged.
 */
#include "isometric/Game.h"

#include "isometric/ChestFlag.h"
#include "isometric/GeneralFlag.h"
#include "platform/core/ClassBuilder.h"

// Appends to what is there: a second call with the same names adds a second, separate ChestFlag
// for each, and an empty list changes nothing.
void Game::addChestflags(const std::vector<std::string>& names) {
    for (const auto& n : names) chestflags.push_back(std::make_shared<ChestFlag>(n));
}

void Game::addGeneralflags(const std::vector<std::string>& names) {
    for (const auto& n : names) generalflags.push_back(std::make_shared<GeneralFlag>(n));
}

ORVINT_REGISTER_CLASS(Game, "Game", platform::core::Object) {
    c.constructor<std::string>()
        .field("name", &Game::name)
        .field("startLives", &Game::startLives)
        .field("startTime", &Game::startTime)
        .field("startHP", &Game::startHP)
        .field("startMaxHP", &Game::startMaxHP)
        .field("startMV", &Game::startMV)
        .field("startMaxMV", &Game::startMaxMV)
        .field("mvRefresh", &Game::mvRefresh)
        .field("maps", &Game::maps)
        .field("chestflags", &Game::chestflags)
        .field("generalflags", &Game::generalflags)
        .field("startMap", &Game::startMap)
        .field("initialInventory", &Game::initialInventory)
        .field("initialEquip", &Game::initialEquip)
        .method("addMap", &Game::addMap)
        .method("addChestflags", &Game::addChestflags)
        .method("addGeneralflags", &Game::addGeneralflags);
}
