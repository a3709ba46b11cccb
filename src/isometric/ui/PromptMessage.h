// One named message of a game definition: its text (with "%0", "%1"... placeholders), the label
// type it shows with and where it shows (0 the prompt, 1 a label).
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <string>

class PromptMessage : public platform::core::Object {
public:
    PromptMessage() = default;
    // position "label" gives 1, "prompt" 0; any other text is PM00 and keeps 0.
    PromptMessage(std::string name, std::string message, std::int32_t type, const std::string& position);

    std::string name;
    std::string message;
    std::int32_t type = 0;
    std::int32_t position = 0;
};
