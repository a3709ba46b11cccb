// One named value carried by a game object or an object definition ("AC", "Fuel", ...). The
// lists and the lookups by name belong to VObject and VObjectData; a copy shares the value.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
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

    // A statistic's value as a number, the one reading every rule uses: a number itself, a bool 1
    // or 0, a text its leading decimal number as strtod reads it (0 when there is none), null
    // and any other object 0.
    static double numberOf(const platform::core::Dynamic& value);
    // The same cut toward zero (saturated to 32 bits).
    static std::int32_t wholeOf(const platform::core::Dynamic& value);
    // Its ordinary text form; null reads "null".
    static std::string textOf(const platform::core::Dynamic& value);
};
