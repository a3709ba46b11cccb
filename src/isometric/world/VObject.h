// A game object of a map or an inventory (a chest, a potion, a lamp, a door): its definition, its
// own copies of the definition's statistics, its grid position, what it contains and what holds
// it, its gate or switch, and its isometric actor once it is dropped into a loaded map. Made by
// the map reader, the inventory and the object actions (`VObject.make`); main thread.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VActor;
class VObjectData;
class Statistic;
class MapNode;
class PGate;
class PSwitch;

class VObject : public platform::core::Object {
public:
    // An object of no definition, registered nowhere (the registry's factory and the tests).
    VObject() = default;
    // A new object of the definition: empty contents, each statistic of the definition copied in
    // order. It is not registered: use make.
    explicit VObject(const std::shared_ptr<VObjectData>& data);
    // The object and its registration: with registerNow false it waits for the next world
    // (World.registerObject_0), with true it joins the current world (or waits when there is none).
    static std::shared_ptr<VObject> make(const std::shared_ptr<VObjectData>& data, bool registerNow = false);
    std::string toString() const override;

    // ---- fields ----
    std::shared_ptr<VObjectData> index;
    double gx = 0;
    double gy = 0;
    double gz = 0;
    std::vector<std::shared_ptr<VObject>> contents;
    std::weak_ptr<VObject> contained_in;  // the container owns this object through `contents`
    std::shared_ptr<PGate> gateControl;
    std::shared_ptr<PSwitch> switchControl;
    std::shared_ptr<VActor> vactor;
    bool equipped = false;
    std::vector<std::shared_ptr<Statistic>> statistics;

    // ---- place ----
    // Appends the object to the sector of the map it stands in (Sector.addObject); nothing
    // without a map or outside every sector.
    void putInMap(const std::shared_ptr<MapNode>& map);
    // Grid position (col x tileSize, row x tileSize, level x tileDepth) of that map, then putInMap.
    void putInMapRCL(const std::shared_ptr<MapNode>& map, std::int32_t row, std::int32_t col, std::int32_t level);
    // Creates the object's engine actor (its definition's template) and isometric actor (its
    // vatname) in the current map, at its point plus the type's grid origin; with a gate the gate
    // then places the actor and makes it a sensor while open. An object whose actor is alive
    // keeps it; a missing map, template or type is traced and the object stays without one.
    void drop();
    // Appends this object to the container's contents and records the container.
    void putInObject(const std::shared_ptr<VObject>& container);
    // One world step: its gate's step when it has one.
    void update();
    // Operates the object's switch: "gate" and "goat" switches; another type is OB87.
    void useSwitch();
    // The object's states (idle and those of its definition); defined with the states.
    void makeStates();

    // ---- statistics (first of that name) ----
    std::shared_ptr<Statistic> getStatistic(const std::string& name) const;
    bool hasStatistic(const std::string& name) const;
    // The value; OB82 and null when there is none.
    platform::core::Dynamic getStatisticValue(const std::string& name) const;
    // Sets the first of that name, or appends a new one (not hidden).
    void setStatistic(const std::string& name, const platform::core::Dynamic& value);

    // ---- display ----
    // The definition's display name ("" without a definition).
    std::string displayName() const;
    // The 13-column display row: name, icon name, icon template, count 1, description, actions,
    // type, equipped, statistics as [name, value, hidden], display name, the object, has
    // contents, display type.
    platform::core::Dynamic objectAsList();
    // True when it holds nothing, or only objects of type "utility".
    bool isEmpty() const;
};
