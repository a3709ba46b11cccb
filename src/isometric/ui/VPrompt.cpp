#include "isometric/ui/VPrompt.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

VPrompt::State& VPrompt::state() {
    static State s;
    return s;
}

void VPrompt::resetStatics() { state() = State{}; }

void VPrompt::send_to_char_gb(const std::string& text, std::int32_t type) {
    auto& lines = state().prompt;
    lines.push_back(std::make_shared<VPrompt>(text, type));
    if (lines.size() > static_cast<std::size_t>(MAX_LINES)) lines.erase(lines.begin(), lines.end() - MAX_LINES);
}

void VPrompt::send_to_char(const std::string&, std::int32_t) {}

const std::vector<std::shared_ptr<VPrompt>>& VPrompt::get_prompt() { return state().prompt; }

ORVINT_STATIC_STATE(VPrompt, "VPrompt");

ORVINT_REGISTER_CLASS(VPrompt, "VPrompt", platform::core::Object) {
    c.constructor<std::string, std::int32_t>()
        .field("text", &VPrompt::text)
        .field("type", &VPrompt::type)
        .field("expiry", &VPrompt::expiry)
        .staticReadOnly("MAX_LINES", &VPrompt::MAX_LINES)
        .staticReadOnly("LINE_EXPIRY_TIME", &VPrompt::LINE_EXPIRY_TIME)
        .staticField("prompt", &VPrompt::state().prompt)
        .staticMethod("send_to_char_gb", &VPrompt::send_to_char_gb, {"", 0})
        .staticMethod("send_to_char", &VPrompt::send_to_char, {"", 0})
        .staticMethod("get_prompt", &VPrompt::get_prompt);
}
