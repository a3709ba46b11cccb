// A running action of a map special. This file holds the sector entry and exit calls the
// isometric actors make; the actions themselves come with the characters work.
#pragma once

#include "platform/core/Object.h"

#include <memory>

class VActor;

class ActiveAction : public platform::core::Object {
public:
    // Every active action of va's map in va's sector hears "enter-sector" / "exit-sector".
    static void playerEnteringSector(const std::shared_ptr<VActor>& va);
    static void playerLeavingSector(const std::shared_ptr<VActor>& va);
};
