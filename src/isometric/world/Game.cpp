/*
 * Fills a game definition's flag lists and keeps its named messages. addMessage turns the type
 * name into its VLabel code once and stores the result under the message name; showMessage looks
 * it up, fills the placeholders in and passes the text and code to the prompt. Both report what
 * they cannot handle through IsoErrors and return with nothing stored or sent.
 */
#include "isometric/world/Game.h"

#include "isometric/core/IsoErrors.h"
#include "isometric/ui/PromptMessage.h"
#include "isometric/ui/VLabel.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/ChestFlag.h"
#include "isometric/world/GeneralFlag.h"
#include "platform/core/ClassBuilder.h"

using platform::core::Dynamic;

void Game::addChestflags(const std::vector<std::string>& names) {
    // Names are appended without a check, so a repeated name gives a second flag object.
    for (const auto& n : names) chestflags.push_back(std::make_shared<ChestFlag>(n));
}

void Game::addGeneralflags(const std::vector<std::string>& names) {
    for (const auto& n : names) generalflags.push_back(std::make_shared<GeneralFlag>(n));
}

void Game::addMessage(const std::string& messageName, const std::string& message, const std::string& type,
                      const std::string& position) {
    const auto& types = VLabel::typeConversion();
    const auto found = types.find(type);
    if (found == types.end()) {
        // The return comes before the map is touched, so a message already stored under this name
        // survives a bad type.
        IsoErrors::report("GA00", "No VLabel typename \"" + type + "\"");
        return;
    }
    messages.set(messageName, Dynamic(std::make_shared<PromptMessage>(messageName, message, found->second, position)));
}

void Game::showMessage(const std::string& messageName, const Dynamic& args) const {
    auto pm = messages.get(messageName).getObjectAs<PromptMessage>();
    if (!pm) return;
    if (pm->position != 0) {
        IsoErrors::report("GA01", "Message position \"" + std::to_string(pm->position) + "\" not supported.");
        return;
    }
    // Works on a copy, so the stored message keeps its placeholders for the next call.
    std::string text = pm->message;
    if (auto list = args.getArray()) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            // With the list Ann, gold the text "%0 finds %1" becomes "Ann finds %1" and then "Ann
            // finds gold". Placeholders beyond the list stay in the text.
            const std::string placeholder = "%" + std::to_string(i);
            const std::string value = (*list)[i].toString();
            // Left to right over the text as it stands, never into what was just put in.
            for (std::size_t at = text.find(placeholder); at != std::string::npos;
                 at = text.find(placeholder, at + value.size())) {
                // The search resumes behind the inserted value, so a value that contains its own
                // placeholder cannot keep the loop running forever.
                text.replace(at, placeholder.size(), value);
            }
        }
    }
    VPrompt::send_to_char_gb(text, pm->type);
}

ORVINT_REGISTER_CLASS(Game, "Game", platform::core::Object) {
    c.constructor<std::string>()
        .field("name", &Game::name)
        .field("fullName", &Game::fullName)
        .field("date", &Game::date)
        .field("author", &Game::author)
        .field("copyright", &Game::copyright)
        .field("url", &Game::url)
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
        .field("messages", &Game::messages)
        .method("addMap", &Game::addMap)
        .method("addChestflags", &Game::addChestflags)
        .method("addGeneralflags", &Game::addGeneralflags)
        .method("addMessage", &Game::addMessage)
        .method("showMessage", &Game::showMessage, {"", Dynamic()});
}
