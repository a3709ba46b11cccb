/*
 * Builds a message whose position arrives as a word and is kept as a number, and registers the
 * class by name.
 */
#include "isometric/ui/PromptMessage.h"

#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassBuilder.h"

PromptMessage::PromptMessage(std::string name, std::string message, std::int32_t type, const std::string& position)
    : name(std::move(name)), message(std::move(message)), type(type) {
    // The parameter hides the member of the same name, so the number has to be stored through
    // this->position.
    if (position == "label") {
        this->position = 1;
    } else if (position != "prompt") {
        IsoErrors::report("PM00", "Prompt Message no Position=" + position);
    }
}

ORVINT_REGISTER_CLASS(PromptMessage, "PromptMessage", platform::core::Object) {
    c.constructor<std::string, std::string, std::int32_t, std::string>()
        .field("name", &PromptMessage::name)
        .field("message", &PromptMessage::message)
        .field("type", &PromptMessage::type)
        .field("position", &PromptMessage::position);
}
