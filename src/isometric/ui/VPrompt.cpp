/*
 * Keeps the prompt's lines in one static list shared by the senders, the logic step and the
 * readers. A send appends a line and trims the front; each update_prompt then drops the spent
 * lines and counts the others down. The class is also registered by name, where the senders run
 * through wrappers that fill in missing or null arguments.
 */
#include "isometric/ui/VPrompt.h"

#include "isometric/ui/EasyMath.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

VPrompt::State& VPrompt::state() {
    static State s;
    return s;
}

// Assigns into the same State object, so the address of the list registered by name below stays
// valid.
void VPrompt::resetStatics() { state() = State{}; }

void VPrompt::send_to_char_gb(const std::string& text, std::int32_t type) {
    auto& lines = state().prompt;
    lines.push_back(std::make_shared<VPrompt>(text, type));
    // The size test has to come first, since end() - MAX_LINES is a valid iterator only with that
    // many lines present; at 21 lines the erase removes one.
    if (lines.size() > static_cast<std::size_t>(MAX_LINES)) lines.erase(lines.begin(), lines.end() - MAX_LINES);
}

void VPrompt::send_to_char(const std::string&, std::int32_t) {}

void VPrompt::update_prompt() {
    auto& lines = state().prompt;
    // Compacted in place: a line is tested before it counts down, and nothing here sends.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto& line = lines[i];
        if (!line || line->expiry <= 0) continue;
        --line->expiry;
        // Moves happen only once a gap has opened; the emptied slots at the back are cut off by
        // the resize.
        if (kept != i) lines[kept] = std::move(line);
        ++kept;
    }
    lines.resize(kept);
}

const std::vector<std::shared_ptr<VPrompt>>& VPrompt::get_prompt() { return state().prompt; }

void VPrompt::clear_prompt() { state().prompt = {}; }

namespace {

// The senders by name: any text, and a type of any kind read as a number (absent or null 0).
std::string textArg(const platform::core::DynamicArray& args) {
    return args.empty() || args[0].isNull() ? std::string() : args[0].toString();
}
std::int32_t typeArg(const platform::core::DynamicArray& args) {
    return args.size() > 1 ? platform::core::truncTo<std::int32_t>(EasyMath::numberOf(args[1])) : 0;
}

// The sender is a template argument, so each instance is a plain function without captured state.
template <void (*Send)(const std::string&, std::int32_t)>
platform::core::Dynamic sendByName(platform::core::DynamicArray& args) {
    Send(textArg(args), typeArg(args));
    return platform::core::Dynamic();
}

}  // namespace

ORVINT_STATIC_STATE(VPrompt, "VPrompt");

ORVINT_REGISTER_CLASS(VPrompt, "VPrompt", platform::core::Object) {
    c.factory([](platform::core::DynamicArray& args) { return std::make_shared<VPrompt>(textArg(args), typeArg(args)); })
        .field("text", &VPrompt::text)
        .field("type", &VPrompt::type)
        .field("expiry", &VPrompt::expiry)
        .staticReadOnly("MAX_LINES", &VPrompt::MAX_LINES)
        .staticReadOnly("LINE_EXPIRY_TIME", &VPrompt::LINE_EXPIRY_TIME)
        .staticField("prompt", &VPrompt::state().prompt)
        .rawStaticMethod("send_to_char_gb", sendByName<&VPrompt::send_to_char_gb>)
        .rawStaticMethod("send_to_char", sendByName<&VPrompt::send_to_char>)
        .staticMethod("update_prompt", &VPrompt::update_prompt)
        .staticMethod("get_prompt", &VPrompt::get_prompt)
        .staticMethod("clear_prompt", &VPrompt::clear_prompt);
}
