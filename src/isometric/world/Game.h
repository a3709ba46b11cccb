// One game definition: the record of the game asset of that name (start values of the player, the
// start map, the start inventory and equipment, the chest and general flags). Made by the asset
// loader; the running one is OrvintIsometric.game. Its named messages are kept by name.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ChestFlag;
class GeneralFlag;

class Game : public platform::core::Object {
public:
    explicit Game(std::string name = {}) : name(std::move(name)) {}

    std::string name;
    std::optional<std::string> fullName;
    std::string date = "9 Revovuv 2016";
    std::string author = "The Orvint makers";
    std::string copyright = "Copyright 2016 The Orvint makers";
    std::string url = "about:orvint";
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
    // Message name -> PromptMessage; one message per name.
    platform::core::Dynamic messages = platform::core::Dynamic::map();

    // Accepts every name (a repeated one is appended again).
    bool addMap(const std::string& mapName) {
        maps.push_back(mapName);
        return true;
    }
    void addChestflags(const std::vector<std::string>& names);
    void addGeneralflags(const std::vector<std::string>& names);
    // Stores a PromptMessage under name, replacing one of that name; a type that is no label type
    // name is GA00 and stores nothing.
    void addMessage(const std::string& messageName, const std::string& message, const std::string& type,
                    const std::string& position);
    // Sends the message stored under name to the prompt with its type, after replacing "%i" by
    // args[i] (their text forms) for i = 0, 1, ... in turn, each step on the result of the one
    // before; args is a list or null. No message of that name: nothing, silently; a message
    // placed in a label is GA01 and shows nothing.
    void showMessage(const std::string& messageName, const platform::core::Dynamic& args = {}) const;
};
