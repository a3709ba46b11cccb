// The game's prompt: a short running log of text lines at the bottom of the game screen, each
// living LINE_EXPIRY_TIME steps, at most MAX_LINES kept. A VPrompt is one line; the list is
// static. The characters, objects and named game messages send to it; the HUD draws it.
// `send_to_char` is the character channel, an empty stub: what is sent there is never seen.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VPrompt : public platform::core::Object {
public:
    static constexpr std::int32_t MAX_LINES = 20;
    static constexpr std::int32_t LINE_EXPIRY_TIME = 400;

    // A line with that text and type, LINE_EXPIRY_TIME steps to live; not in the list yet.
    explicit VPrompt(std::string text = {}, std::int32_t type = 0)
        : text(std::move(text)), type(type), expiry(LINE_EXPIRY_TIME) {}

    std::string text;
    std::int32_t type = 0;  // a VLabel message type; kept, never read here
    std::int32_t expiry = LINE_EXPIRY_TIME;

    struct State {
        // Oldest first.
        std::vector<std::shared_ptr<VPrompt>> prompt;
    };
    static State& state();
    static void resetStatics();

    // Appends a new line, then drops the oldest while more than MAX_LINES remain.
    static void send_to_char_gb(const std::string& text, std::int32_t type = 0);
    // Drops what it is given: a sender that uses this channel is never seen.
    static void send_to_char(const std::string& text, std::int32_t type = 0);
    // One logic step: each line listed when the step begins is visited once, front to back; one
    // whose expiry is spent leaves, the rest count down. A new line is still listed, at 0, after
    // LINE_EXPIRY_TIME steps and leaves in the next.
    static void update_prompt();
    // The list itself, oldest line first (by name a new array of the same lines).
    static const std::vector<std::shared_ptr<VPrompt>>& get_prompt();
    // Starts a new empty list.
    static void clear_prompt();
};
