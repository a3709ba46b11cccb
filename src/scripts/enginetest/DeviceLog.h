// What the devices test game's stand-ins were told, in order: each line is also a trace line, so a
// transcript shows it, and tests read the list to check what reached "HUD Behavior", "Jukebox",
// "Enemy Manager" and "Rotate Around Point" and in which order.
#pragma once

#include "platform/core/Dynamic.h"

#include <string>
#include <vector>

namespace scripts::enginetest {

class DeviceLog {
public:
    // Appends "<who>: <message>(<arguments>)", arguments as the probes write values.
    static void add(const std::string& who, const std::string& message, const platform::core::DynamicArray& args);
    // The same for an actor behaviour: " on " and the actor's text form follow.
    static void addOn(const std::string& who, const std::string& actor, const std::string& message,
                      const platform::core::DynamicArray& args);
    static const std::vector<std::string>& lines();
    // The lines that begin with `who` + ": ".
    static std::vector<std::string> linesOf(const std::string& who);
    static void clear();

    static void resetStatics();

private:
    struct State {
        std::vector<std::string> lines;
    };
    static State& state();
};

}  // namespace scripts::enginetest
