// Runs the scripts the authoring tool sends over the link, in the game's own small language,
// against a table of named values that outlives each script.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <string>

namespace com::quorbel::utils {

class TolvexRunner : public platform::core::Object {
public:
    TolvexRunner();
    ~TolvexRunner() override;

    // Sets the table's value of `name`, replacing any earlier one.
    void registerVar(const std::string& name, const platform::core::Dynamic& value);
    // Parses and runs `script`; a syntax or run-time error reaches the caller as a
    // platform::core::ScriptError whose text starts "line N: ".
    void execute(const std::string& script);
};

}  // namespace com::quorbel::utils
