// A running action of a map special. This file holds the sector entry and exit calls the
// isometric actors make; the actions themselves come with the characters work.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <memory>

class VActor;
class VGraphNode;

class ActiveAction : public platform::core::Object {
public:
    explicit ActiveAction(const std::shared_ptr<VGraphNode>& owner = nullptr) : owner(owner) {}

    std::weak_ptr<VGraphNode> owner;  // the cell lists its actions
    platform::core::Dynamic action;   // a callable without arguments
    bool active = false;

    // One world step: calls `action` while active; AA00 when active without one.
    void do_action();

    // Every active action of va's map in va's sector hears "enter-sector" / "exit-sector".
    static void playerEnteringSector(const std::shared_ptr<VActor>& va);
    static void playerLeavingSector(const std::shared_ptr<VActor>& va);
};
