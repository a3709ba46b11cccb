// One named value carried by a game object or an object definition ("AC", "Fuel", ...). The
// lists and the lookups by name belong to VObject and VObjectData; a copy shares the value.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>

class Statistic : public platform::core::Object {
public:
    explicit Statistic(std::string name = {}, platform::core::Dynamic value = {})
        : name(std::move(name)), value(std::move(value)) {}

    std::string name;
    platform::core::Dynamic value;
    bool hidden = false;

    // Same name, value and hidden flag; belongs to no list yet.
    std::shared_ptr<Statistic> copy() const;
};
