// One game definition: the record of the game asset of that name (start values of the player, the
// start map, the start inventory and equipment, the chest and general flags). Made by the asset
// loader; the running one is OrvintIsometric.game. This file holds what the game's start reads;
// the messages come with the characters work.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ChestFlag;
class GeneralFlag;

class Game : public platform::core::Object {
public:
    explicit Game(std::string name = {}) : name(std::move(name)) {}

    std::string name;
    std::int32_t startLives = -1;
    std::int32_t startTime = 3604;
    std::int32_t startHP = 20;
    std::int32_t startMaxHP = 20;
    std::int32_t startMV = 20;
    std::int32_t startMaxMV = 20;
    std::int32_t mvRefresh = 20;
    std::vector<std::string> maps;
    std::vector<std::shared_ptr<ChestFlag>> chestflags;
    std::vector<std::shared_ptr<GeneralFlag>> generalflags;
    std::string startMap = "Foyer";
    std::string initialInventory;
    std::string initialEquip;

    void addMap(const std::string& mapName) { maps.push_back(mapName); }
    void addChestflags(const std::vector<std::string>& names);
    void addGeneralflags(const std::vector<std::string>& names);
};
