// What the isometric engine keeps on engine actors, read and written in one place: the registry of
// isometric actors, making an actor isometric (with an image actor or raw), grid and engine
// positions, draw buckets, image actors, sector membership, meta data, lighting fields and light
// slots, and the z-filtered collision listeners. Static state only; main thread. Called by the
// scripting facade, the draw stacks, the lighting pass, the asset loader and the world set-up.
//
// Every operation takes the engine actor first. A null actor does nothing, traces one line naming
// the operation and gives 0, false or null. Sources: IsometricActor.cpp (registry, making,
// positions, buckets, plain fields), IsometricActorImages.cpp (image actors, sectors, meta data),
// IsometricActorLighting.cpp (light sources, lit actors, light slots), IsometricActorCollision.cpp
// (the z-filtered collision listeners).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models {
class Actor;
namespace actor {
class ActorType;
class Group;
}  // namespace actor
}  // namespace com::quorbel::models
namespace platform::display {
class BitmapData;
}
class MetaActor;

class IsometricActor {
public:
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;
    using ActorTypePtr = std::shared_ptr<com::quorbel::models::actor::ActorType>;
    using GroupPtr = std::shared_ptr<com::quorbel::models::actor::Group>;
    using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;

    struct State {
        // Every actor made isometric, in the order it was made so; the draw stack, the lighting
        // and the vertical physics walk it by index.
        std::vector<ActorPtr> isometricRegistry;
    };
    static State& state();
    static void resetStatics();

    // ---- registry and making isometric (IsometricActor.cpp) ----
    // Fresh per-sector lists (100 false entries each), 18 light slots and an empty sector list.
    static void initializeArrays(const ActorPtr& actor);
    // With an image type the actor gets an image actor of that type, without one it is a raw
    // actor drawn from its diffuse image. An actor that still carries the removal listener of an
    // earlier call is re-registered: its old entry, listener and separate image and light actors
    // go first. The flag is accepted and not used.
    static void makeIsometric(const ActorPtr& actor, std::int32_t isometricType, const ActorTypePtr& imageType,
                              bool flag);
    static void makeIsometricRaw(const ActorPtr& actor, std::int32_t isometricType, const std::string& diffuseName);
    static bool usesRaw(const ActorPtr& actor);
    static BitmapPtr getDiffuse(const ActorPtr& actor);
    // IA60 when no image resource has the name; `diffuse` then keeps its value.
    static void setDiffuse(const ActorPtr& actor, const std::string& name);
    // A new empty registry; the old list is left to whoever still holds it.
    static void resetRegistry();

    // Type tests, each false for an actor not made isometric.
    static bool isIsometric(const ActorPtr& actor);
    static bool isIsometricActor(const ActorPtr& actor);
    static bool isIsometricWall(const ActorPtr& actor);
    static bool isIsometricFloor(const ActorPtr& actor);
    static std::int32_t getIsometricType(const ActorPtr& actor);
    static void setIsometricType(const ActorPtr& actor, std::int32_t type);
    static void setIsometric(const ActorPtr& actor, bool flag);

    // Grid position: x within the actor's level strip, y, z = gridZ. The setters keep the strip
    // (x), move by whole strips when the level changes (z), and re-bucket walls, floors and
    // actors not made isometric at once.
    static double gridActorX(const ActorPtr& actor);
    static double gridActorY(const ActorPtr& actor);
    static double gridActorZ(const ActorPtr& actor);
    static void setGridActorX(const ActorPtr& actor, double x);
    static void setGridActorY(const ActorPtr& actor, double y);
    static void setGridActorZ(const ActorPtr& actor, double z);
    static double gridActorWidth(const ActorPtr& actor);
    static double gridActorHeight(const ActorPtr& actor);
    static double gridActorDepth(const ActorPtr& actor);

    static double getOriginX(const ActorPtr& actor);
    static double getOriginY(const ActorPtr& actor);
    static void setOriginX(const ActorPtr& actor, double x);
    static void setOriginY(const ActorPtr& actor, double y);

    static double gridActorVelocityX(const ActorPtr& actor);
    static double gridActorVelocityY(const ActorPtr& actor);
    static double gridActorVelocityZ(const ActorPtr& actor);
    static void setGridActorVelocityX(const ActorPtr& actor, double v);
    static void setGridActorVelocityY(const ActorPtr& actor, double v);
    static void setGridActorVelocityZ(const ActorPtr& actor, double v);

    // The stored bucket of an isometric actor that is in no bucket: just made isometric, or
    // removed. Bucket operations ignore an index outside the bucket array.
    static constexpr std::int32_t UNFILED = -1;

    // Files the image actors under the bucket of the grid position and `dsOffset` (off the grid:
    // the nearest end bucket; the draw walk's view box culls it); nothing when it is the stored
    // one; IA50 for an actor not made isometric.
    static void updateBucket(const ActorPtr& actor);
    static std::int32_t getActorBucket(const ActorPtr& actor);
    static void setActorBucket(const ActorPtr& actor, std::int32_t bucket);
    static std::int32_t getDrawStackOffset(const ActorPtr& actor);
    static void setDrawStackOffset(const ActorPtr& actor, std::int32_t offset);

    // Plain fields.
    static ActorPtr getOwner(const ActorPtr& actor);
    static std::int32_t getPlane(const ActorPtr& actor);
    static bool getRedrawFlag(const ActorPtr& actor);
    static void setRedrawFlag(const ActorPtr& actor, bool flag);
    static bool getWallBit(const ActorPtr& actor);
    static void setWallBit(const ActorPtr& actor, bool flag);
    static bool isVisible(const ActorPtr& actor);
    static void setVisibility(const ActorPtr& actor, bool flag);
    static double zMinBound(const ActorPtr& actor);
    static void setZMinBound(const ActorPtr& actor, double z);
    static double zMaxBound(const ActorPtr& actor);
    static void setZMaxBound(const ActorPtr& actor, double z);
    static bool isOnFloor(const ActorPtr& actor);
    static void setFloorBit(const ActorPtr& actor, bool flag);
    static bool tempFloorBit(const ActorPtr& actor);
    static void setFloorTemp(const ActorPtr& actor, bool flag);
    static bool zGravity(const ActorPtr& actor);
    static void setZGravity(const ActorPtr& actor, bool flag);
    static bool zFloor(const ActorPtr& actor);
    static void setZFloor(const ActorPtr& actor, bool flag);
    static std::int32_t getXOffset(const ActorPtr& actor);
    static void setXOffset(const ActorPtr& actor, std::int32_t offset);
    static std::int32_t getYOffset(const ActorPtr& actor);
    static void setYOffset(const ActorPtr& actor, std::int32_t offset);

    // ---- image actors, sectors, meta data (IsometricActorImages.cpp) ----
    // Replaces the image actor (on a raw actor: makes a separate one and recycles nothing).
    static void setImageActor(const ActorPtr& actor, const ActorTypePtr& type);
    // Replaces the second image actor; a null type only stops counting it.
    static void setImageActor2(const ActorPtr& actor, const ActorTypePtr& type);
    static ActorPtr getImageActor(const ActorPtr& actor);
    static ActorPtr getImageActor2(const ActorPtr& actor);
    static bool usesSecondaryImage(const ActorPtr& actor);
    static std::string imageActorAnimation(const ActorPtr& actor);
    static void setImageActorAnimation(const ActorPtr& actor, const std::string& name);
    // The actor's own sector list (null without an actor or before its arrays exist).
    static std::vector<std::int32_t>* getSectors(const ActorPtr& actor);
    static void addSector(const ActorPtr& actor, std::int32_t sector);
    static void deleteSector(const ActorPtr& actor, std::int32_t sector);
    static bool hasSector(const ActorPtr& actor, std::int32_t sector);
    // A copy of the list becomes the actor's; a non-empty one hides the actor in the sector view.
    static void setSectorData(const ActorPtr& actor, const std::vector<std::int32_t>& sectors);
    // Only while the actor has sectors.
    static void setSectorVisible(const ActorPtr& actor, bool flag);
    static bool isSectorVisible(const ActorPtr& actor);
    static void setSectorRedrawFlag(const ActorPtr& actor, std::int32_t sector, bool flag);
    static bool getSectorRedrawFlag(const ActorPtr& actor, std::int32_t sector);
    // Faces: 0 XY, 1 XZ, 2 YZ; any other face reads false and writes nothing.
    static bool hasSectorFace(const ActorPtr& actor, std::int32_t face, std::int32_t sector);
    static void setSectorFace(const ActorPtr& actor, std::int32_t face, std::int32_t sector, bool flag);
    // IA0A when no meta actor has the name.
    static void setDataFromMeta(const ActorPtr& actor, const std::string& assetName, const std::string& eventName);
    // Applies the nodes in order; IA0B at the first behaviour the actor lacks, which ends it with
    // no event.
    static void setDataFromMeta2(const ActorPtr& actor, const std::shared_ptr<MetaActor>& meta,
                                 const std::string& eventName);

    // ---- lighting (IsometricActorLighting.cpp) ----
    static bool isLightBlocker(const ActorPtr& actor);
    static void setLightBlocker(const ActorPtr& actor, bool flag);
    static bool isXYLit(const ActorPtr& actor);
    static bool isXYPlaneLit(const ActorPtr& actor);
    static void setXYLit(const ActorPtr& actor, bool flag);
    static bool isXZLit(const ActorPtr& actor);
    static bool isXZPlaneLit(const ActorPtr& actor);
    static void setXZLit(const ActorPtr& actor, bool flag);
    static bool isYZLit(const ActorPtr& actor);
    static bool isYZPlaneLit(const ActorPtr& actor);
    static void setYZLit(const ActorPtr& actor, bool flag);
    // Face numbering: 0 XY, 1 XZ, 2 YZ.
    static bool isFaceLit(const ActorPtr& actor, std::int32_t face);
    static void setFaceLit(const ActorPtr& actor, std::int32_t face, bool flag);
    // Plane numbering (the light slots'): 0 XZ, 1 YZ, 2 XY.
    static bool isPlaneLit(const ActorPtr& actor, std::int32_t plane);
    static bool isPlaneLit2(const ActorPtr& actor, std::int32_t plane);
    static void setPlaneLit(const ActorPtr& actor, std::int32_t plane, bool flag);
    static bool getLightUpdateFlag(const ActorPtr& actor);
    static void setLightUpdateFlag(const ActorPtr& actor, bool flag);
    static std::int32_t illuminableMode(const ActorPtr& actor);
    static bool isIlluminable(const ActorPtr& actor);
    static bool isLight(const ActorPtr& actor);
    static bool isDirectionalLight(const ActorPtr& actor);
    static bool isLit(const ActorPtr& actor);

    static double getShadowMultiplier(const ActorPtr& actor);
    static void setShadowMultiplier(const ActorPtr& actor, double v);
    static double getActorLightReach(const ActorPtr& actor);
    static void setActorLightReach(const ActorPtr& actor, double v);
    static double getActorLightSpecularity(const ActorPtr& actor);
    static void setActorLightSpecularity(const ActorPtr& actor, double v);
    static double getActorLightPower(const ActorPtr& actor);
    static void setActorLightPower(const ActorPtr& actor, double v);
    static double getActorAmbientLight(const ActorPtr& actor);
    static void setActorAmbientLight(const ActorPtr& actor, double v);
    static double getActorLightLevel(const ActorPtr& actor);
    static void setActorLightLevel(const ActorPtr& actor, double v);
    static double getActorLightDirX(const ActorPtr& actor);
    static double getActorLightDirY(const ActorPtr& actor);
    static double getActorLightDirZ(const ActorPtr& actor);
    static double getActorLightDirA(const ActorPtr& actor);
    static void setActorLightDirX(const ActorPtr& actor, double v);
    static void setActorLightDirY(const ActorPtr& actor, double v);
    static void setActorLightDirZ(const ActorPtr& actor, double v);
    static void setActorLightDirA(const ActorPtr& actor, double v);
    static double gridLightOffsetX(const ActorPtr& actor);
    static double gridLightOffsetY(const ActorPtr& actor);
    static double gridLightOffsetZ(const ActorPtr& actor);
    static void setGridLightOffsetX(const ActorPtr& actor, double v);
    static void setGridLightOffsetY(const ActorPtr& actor, double v);
    static void setGridLightOffsetZ(const ActorPtr& actor, double v);
    // The light point: grid position plus the light offset.
    static double gridActorLX(const ActorPtr& actor);
    static double gridActorLY(const ActorPtr& actor);
    static double gridActorLZ(const ActorPtr& actor);

    // Light slots: slot = plane * 6 + direction (18). A slot outside the list reads 0 or null.
    static double getLightOpacity(const ActorPtr& actor, std::int32_t plane, std::int32_t direction);
    static double getLightOpacity2(const ActorPtr& actor, std::int32_t slot);
    // Past the end the list grows up to the slot; a negative slot stores nothing.
    static void setLightOpacity(const ActorPtr& actor, std::int32_t plane, std::int32_t direction, double value);
    static ActorPtr getLightActor(const ActorPtr& actor, std::int32_t plane, std::int32_t direction);
    static ActorPtr getLightActor2(const ActorPtr& actor, std::int32_t slot);
    static BitmapPtr getLightImage(const ActorPtr& actor, std::int32_t plane, std::int32_t direction);
    static BitmapPtr getLightImage2(const ActorPtr& actor, std::int32_t slot);
    // The plane is lit when one of its six slots holds a light actor or image; written and returned.
    static bool setLightBoolean(const ActorPtr& actor, std::int32_t plane);
    // All three planes, then `Lit`.
    static void setLightBooleans(const ActorPtr& actor);
    // On an image or light actor of a lit actor of modes 3 to 6: switches it to the animation named
    // by the step of `value` among the owner's `lightLevels`.
    static void setLightOpacityA(const ActorPtr& actor, double value);
    // IA40 on a raw actor; otherwise a light actor of the type replaces the slot's.
    static void setLightActor(const ActorPtr& actor, const ActorTypePtr& type, std::int32_t plane,
                              std::int32_t direction);
    static void deleteLightActor(const ActorPtr& actor, std::int32_t plane, std::int32_t direction);
    // Recycles every light actor and empties its slot, then recomputes the plane flags.
    static void flushLights(const ActorPtr& actor);
    // IA41 when the name loads no image.
    static void setLightImage(const ActorPtr& actor, const std::string& name, std::int32_t plane,
                              std::int32_t direction);

    static void registerLightF(const ActorPtr& actor);
    static void registerLightD(const ActorPtr& actor);
    static void removeLight(const ActorPtr& actor);
    static void registerIlluminable(const ActorPtr& actor);
    static void registerIlluminableK(const ActorPtr& actor);
    static void registerIlluminableT(const ActorPtr& actor);
    static void registerIlluminable32(const ActorPtr& actor);
    static void registerIlluminable33(const ActorPtr& actor);
    static void registerIlluminable34(const ActorPtr& actor);
    static void registerIlluminable35(const ActorPtr& actor);
    static void removeIlluminable(const ActorPtr& actor);

    // ---- z-filtered collision listeners (IsometricActorCollision.cpp) ----
    // Each adds a collision listener to the actor that, for a collision with the matching other
    // actor (that actor, an actor of that type, of that group) overlapping it in height, calls
    // the custom event `eventName` of the actor's behaviour `behaviorName`.
    static void zCollisionListenerAC(const ActorPtr& actor, const ActorPtr& other, const std::string& eventName,
                                     const std::string& behaviorName);
    static void zCollisionListenerAT(const ActorPtr& actor, const ActorTypePtr& type, const std::string& eventName,
                                     const std::string& behaviorName);
    static void zCollisionListenerAG(const ActorPtr& actor, const GroupPtr& group, const std::string& eventName,
                                     const std::string& behaviorName);

private:
    // The removal listener of makeIsometric: the registry entry, the bucket, the image actors and
    // the lighting go; the actor itself is never recycled here.
    static void removeIsometric(const ActorPtr& actor);
    // The lighting part of the removal listener.
    static void lightingCleanUp(const ActorPtr& actor);
    // Recycles every light actor of the slots and empties them; the plane flags stay.
    static void releaseLightActors(const ActorPtr& actor);
    // True when the actor is there; otherwise traces "IsometricActor.<operation>: no actor".
    static bool present(const ActorPtr& actor, const char* operation);
    // `bucket` recomputed as updateBucket does it.
    static std::int32_t computedBucket(const ActorPtr& actor);
    // A new image actor of the type owned by the actor, on the back layer with its own drawing off.
    static ActorPtr newImageActor(const ActorPtr& actor, const ActorTypePtr& type, std::int32_t plane);
    friend struct IsometricActorRemoval;
};
