// A region: a non-solid actor standing for an area of a scene that reports the actors coming
// into it and going out of it, to its enter and exit listeners, from its own logic step. Normal
// physics: a body of sensor fixtures, fed by the world's contact listener (addActor,
// removeActor). Simple physics: a hitbox in group -2, entered through the other actors' sweeps
// and left when the hitboxes stop overlapping. Made and stepped by the engine
// (EngineRegions.cpp, the logic step), never drawn.
#pragma once

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Terrain.h"
#include "com/quorbel/utils/KeyedTable.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace com::quorbel::models {

class Region : public Actor {
public:
    static constexpr std::int32_t UNSET_ID = -1;
    static constexpr std::string_view CLASS_NAME = "com.quorbel.models.Region";

    // Normal physics reads `shapes` (physics units, a body origin at (x, y) that is the centre);
    // without physics `simpleBounds` (pixels, its top-left at (x, y)).
    Region(Engine* engine, double x, double y, const ShapeList& shapes,
           std::optional<platform::geom::Rectangle> simpleBounds);
    // A bare region: the fixed state only, no engine, body or mask. For tests.
    Region();

    bool isCircle = false;
    // Actor ID to actor ID, exactly the actors inside.
    utils::IntTablePtr<std::int32_t> containedActors = std::make_shared<utils::IntTable<std::int32_t>>();
    std::shared_ptr<b2Shape> copy;
    std::optional<platform::geom::Rectangle> simpleBounds;
    double regionWidth = 0;
    double regionHeight = 0;
    double originalWidth = 0;
    double originalHeight = 0;
    ListenerList whenActorEntersListeners = Dyn::array();
    ListenerList whenActorExitsListeners = Dyn::array();
    std::vector<ActorPtr> justAdded;
    std::vector<ActorPtr> justRemoved;

    bool containsActor(const ActorPtr& actor) const;
    utils::IntTablePtr<std::int32_t> getContainedActors() const { return containedActors; }
    // Queue an enter or an exit for the next logic step; unregistered (ID -1) and null actors
    // are ignored.
    void addActor(const ActorPtr& actor);
    void removeActor(const ActorPtr& actor);

    // Sizes in scene pixels. With a body, every fixture is replaced by one box (or circle);
    // without, the hitbox takes the size. The top-left corner stays.
    void setRegionSize(double width, double height);
    void setRegionDiameter(double diameter) { setRegionSize(diameter, diameter); }
    void resetSize() { setRegionSize(originalWidth, originalHeight); }

    double getWidth() override { return regionWidth; }
    double getHeight() override { return regionHeight; }
    // Left and top edges inside, right and bottom outside.
    bool isMouseOver() override;
    // The top-left corner goes to (x, y).
    void setLocation(double x, double y) override;
    void follow(const ActorPtr& other) override;
    // Simple-physics exits, then every queued enter, then every queued exit (the last queued
    // first), then the mouse. Both arguments are ignored.
    void innerUpdate(double elapsed, bool ordinaryOnly) override;
};

}  // namespace com::quorbel::models
