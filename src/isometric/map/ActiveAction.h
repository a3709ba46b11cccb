// A running action of a map special, bound to one map cell: while active it runs once in every
// world step; text messages switch it on and off. This file holds the data, the step, the message
// switch, the sector messages the isometric actors send, and the fire-ball wall that a cell's
// "fbwall" special installs. The wall reaches the projectile types, the sounds and
// `Projectile.makeProjectile` by name through the class registry (core/ByNameCall.h), as the map
// sits below the asset loader and the characters: no include runs upward.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class MapSpecial;
class VActor;
class VGraphNode;

class ActiveAction : public platform::core::Object {
public:
    explicit ActiveAction(const std::shared_ptr<VGraphNode>& owner = nullptr,
                          const std::shared_ptr<MapSpecial>& data = nullptr)
        : owner(owner), data(data) {}

    std::weak_ptr<VGraphNode> owner;  // the cell lists its actions
    std::shared_ptr<MapSpecial> data;  // the special the action serves
    platform::core::Dynamic action;   // a callable without arguments
    std::int32_t delay = 0;
    std::int32_t waitDelay = 0;
    std::int32_t life = 0;
    std::int32_t max_life = 0;
    bool active = false;
    bool checkWaitDelay = false;
    // Null matches no message.
    std::optional<std::string> activateMessage;
    std::optional<std::string> deactivateMessage;

    // One world step: calls `action` while active; AA00 when active without one.
    void do_action();
    // The activate message switches the action on (again: the wait and the life restart), the
    // deactivate message off; any other text is ignored.
    void hearMessage(const std::string& message);
    // The fire-ball wall's step, parameters from `data`: after the activation's wait (10) a
    // projectile of the type named by 3 every (8) + 1 steps, from the cell offset by (0, 1, 2)
    // tiles and levels, at the angle 9 in the grid plane, with the sound named by 4; `max_life`
    // steps when above 0, else until switched off. AA04 with fewer than 11 parameters, AA01
    // without the type, AA03 without the sound; a point where nothing may fly makes nothing.
    void fbwall();
    // Makes `fbwall` this action's `action`. The callable holds the action weakly, so the
    // action and its own callable make no cycle.
    void useFireWall();

    // Each action of each cell of va's map's `activeTiles` (list order) whose sector is va's
    // current sector hears "enter-sector" / "exit-sector". A cell listed twice hears twice.
    static void playerEnteringSector(const std::shared_ptr<VActor>& va);
    static void playerLeavingSector(const std::shared_ptr<VActor>& va);
};
