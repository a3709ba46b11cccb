// A switch of a map, bound to an object of its own: when the player operates that object
// (`VObject.useSwitch`) a "gate" switch opens or closes every gate of the map whose uid is its
// `target_uid`, and a "goat" switch trades `key_name` for gold at a goat statue. Made by a switch
// special at game start; main thread. Texts may be absent (a special with fewer parameters):
// an absent text equals only another absent one.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>

class VObject;

class PSwitch : public platform::core::Object {
public:
    PSwitch() = default;
    PSwitch(const std::shared_ptr<VObject>& owner, std::optional<std::string> uid, std::optional<std::string> type)
        : owner(owner), uid(std::move(uid)), type(std::move(type)) {}

    // ---- fields (in declaration order) ----
    std::weak_ptr<VObject> owner;  // the object owns its switch
    std::optional<std::string> uid;
    std::optional<std::string> type;
    std::optional<std::string> target_uid;
    std::optional<std::string> key_name;
};
