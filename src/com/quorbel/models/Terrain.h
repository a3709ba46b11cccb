// A terrain region: a solid, motionless area of a scene with its own collision group and a fill
// colour, a static Box2D body of one circle or the convex pieces of one outline. Normal physics
// only. Made by the engine's terrain-region operations (EngineRegions.cpp); never stepped: Box2D
// alone uses its body. One a scene's source colours gets a picture of its shapes in that colour
// when the scene loads (EngineRegions.cpp); the terrain itself draws nothing.
#pragma once

#include "com/quorbel/models/Actor.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class b2Shape;

namespace com::quorbel::models {

using ShapeList = std::vector<std::shared_ptr<b2Shape>>;

// The area shapes of a region or terrain region, as their construction takes them.
namespace area {
// Raises a text ScriptError naming `who` when the list mixes kinds (polygons only, or one
// circle), before anything is stored.
void checkKinds(std::string_view who, const ShapeList& shapes);
// The shapes Box2D can take: polygons of 3 to 8 finite vertices wound counter-clockwise with an
// area, circles of a finite radius of 0 or more. Each other one is traced and left out.
ShapeList usable(std::string_view who, const ShapeList& shapes);
// The size in whole scene pixels of the shapes' bounding box with the identity transform.
void polygonExtent(const ShapeList& shapes, double& width, double& height);
// A positive, finite size that makes a box Box2D accepts; else traced.
bool checkSize(std::string_view who, double width, double height, bool circle);
// Puts one box (or circle) of width x height physics units in place of the body's fixtures, and
// the size in pixels into `regionWidth`/`regionHeight` and the actor's cached size. False when
// the world is stepping (traced, nothing changed).
bool resizeBody(Actor& actor, std::string_view who, double width, double height, bool circle, bool sensor,
                double& regionWidth, double& regionHeight);
}  // namespace area

class Terrain : public Actor {
public:
    static constexpr std::int32_t UNSET_ID = -1;
    static constexpr std::string_view CLASS_NAME = "com.quorbel.models.Terrain";

    // `shapes` in physics units, centred on the body origin placed at (x, y) in physics units.
    Terrain(Engine* engine, double x, double y, const ShapeList& shapes, std::int32_t groupID,
            std::int32_t fillColor = 0);
    // A bare terrain region: the fixed state only, no engine and no body. For tests.
    Terrain();

    bool isCircle = false;
    std::int32_t fillColor = 0;
    std::shared_ptr<b2Shape> copy;
    double originalWidth = 0;
    double originalHeight = 0;
    double regionWidth = 0;
    double regionHeight = 0;

    std::int32_t getFillColor() const { return fillColor; }
    double getWidth() override { return regionWidth; }
    double getHeight() override { return regionHeight; }
    // The top-left corner goes to (x, y): the body's origin is the terrain's centre.
    void setLocation(double x, double y) override;
    void follow(const ActorPtr& other) override;
    // Replaces every fixture with one box (or circle) of that size in scene pixels, keeping the
    // top-left corner.
    void setRegionSize(double width, double height);
    void setRegionDiameter(double diameter) { setRegionSize(diameter, diameter); }
    void resetSize() { setRegionSize(originalWidth, originalHeight); }
};

}  // namespace com::quorbel::models
