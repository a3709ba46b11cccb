// The isometric engine's scripting facade: the one static class through which scenes, behaviours,
// event sheets and the boot console reach the isometric engine, directly and by name. Nearly
// every member forwards one call and hands back its result; the facade keeps six variables and no
// other state. Main thread only.
//
// Conventions of every family:
// - Arguments by name cross by the registry's conversions (a null or fractional number to an int
//   cut toward zero, null to false, an object of another class to null); members with more than
//   five parameters also take their arguments as one list.
// - A null actor, type, map, sector, light or wall where the member needs one does nothing,
//   traces one line naming the member and gives the member's neutral result (0, false, "", null);
//   it is not an engine error.
// - The facade's own faults go through `OrvintIsometric.orvintError`, "FD01" to "FD09": a null
//   image type (FD01 makeActorIsometric, FD02 setImageActor, FD04 setImageActor2, FD03
//   setLightActor), no VActor type of the name (FD05 makeVActor), the brains' start-up failing
//   (FD06 bootup), no player VActor (FD07 playerRebirth), no edited map (FD08 buildWalls), a map
//   file name that is not a plain one (FD09 saveMapAs). Each member that reports one holds its
//   exact text.
//
// Sources, one per family: OrvintEngine.cpp (the variables and the registration by name),
// OrvintEngineFrame.cpp, OrvintEngineMessages.cpp, OrvintEnginePlayer.cpp,
// OrvintEngineActors.cpp, OrvintEngineConversions.cpp, OrvintEngineDiagnostics.cpp.
#pragma once

#include "isometric/core/VThreadPool.h"

#include <cstdint>
#include <memory>
#include <optional>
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
class MapNode;
class VLabel;
class VPrompt;

class OrvintEngine {
public:
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;
    using ActorTypePtr = std::shared_ptr<com::quorbel::models::actor::ActorType>;
    using GroupPtr = std::shared_ptr<com::quorbel::models::actor::Group>;
    using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;

    // The six variables, all reachable by name; nothing else of the facade is state.
    struct State {
        // Counter of the drawing tests; only drawtest2 writes it.
        std::int32_t r17calls = 0;
        // The wall and the subsector whose outlines were drawn last.
        std::int32_t current_wall_id = 0;
        std::int32_t current_sub_id = 0;
        // The engine's worker pool: eight records, no thread started, never given a task here.
        std::shared_ptr<VThreadPool> tp = std::make_shared<VThreadPool>(8);
        // Scratch image of the drawing tests.
        BitmapPtr DLit;
        // Whole megabytes in use, as updateramusage stored them.
        double memused = 0;
    };
    static State& state();
    static void resetStatics();

    // ---- frame: lifecycle, errors, world queries (OrvintEngineFrame.cpp) ----
    // AIHandler.bootup; FD06 when it answers false.
    static void bootup();
    // Empties every asset registry for a fresh read.
    static void restart();
    // OrvintIsometric.engineInitialize with the scene's own tile size.
    static void newIsometricScene(std::int32_t gridDepth, std::int32_t tileDepth, std::int32_t conversionMode);
    static std::string getStartMap(const std::string& name);
    static bool beginGame(const std::string& name);
    // One step of the current world; nothing before a game has begun.
    static void worldUpdate();
    static void gravityIteration();
    static void velocityIteration();
    static void MDSUpdate();
    static void renderScene();
    // The error queue. errors() is a copy: a list read before resetErrors keeps its entries.
    static bool errorState();
    static bool hasErrors();
    static std::vector<std::string> errors();
    // The first four codes joined by blanks, then " ... (n more)" counting every later report,
    // the ones past the kept thousand included.
    static std::string errorCodes();
    static void resetErrors();
    static void userError(const std::string& code, const std::string& message);
    static std::shared_ptr<MapNode> currentMap();
    static std::int32_t drawStackPopulation();
    // Kinds 0-2 the grid's extents, 3-5 in cells, 6 strips across the scene; -1 for any other.
    static std::int32_t getDimension(std::int32_t kind);
    // Kinds 0 and 1 the tile size, 2 the tile depth; -1 for any other.
    static std::int32_t getTileDimension(std::int32_t kind);

    // ---- messages, prompt and sound (OrvintEngineMessages.cpp) ----
    static void clearMessages();
    static void updateMessages();
    static const std::vector<std::shared_ptr<VLabel>>& getMessages();
    static void clearPrompt();
    static void updatePrompt();
    static const std::vector<std::shared_ptr<VPrompt>>& getPrompt();
    // The character channel shows nothing; the prompt channel appends a line of type 0.
    static void send_to_char(const std::string& text);
    static void send_to_char_gb(const std::string& text);
    static std::int32_t promptSize();
    static void jukebox_enableClock();
    static void jukebox_reset();
    // Every track of the named composite sound at once, one volume each; false for an unknown
    // sound, a missing or wrongly sized list, or when the jukebox starts nothing. A missing or
    // null expiry is -1, maxRepeats 0.
    static bool vjbPlay(const std::string& name, const std::vector<double>& volumes,
                        std::optional<double> expiry = std::nullopt, std::optional<double> maxRepeats = std::nullopt);
    // Says "_customEvent_SFX_" + name to the scene's "Jukebox".
    static void soundEvent(const std::string& name);
    // The sound editor works on the registered sound itself; false (editor unchanged) for none.
    static bool setCurrentSound(const std::string& name);
    static std::int32_t vsedit_numTracks();
    static bool vsedit_setCoefficient(const std::string& letter, std::int32_t track, double value);
    static double vsedit_getCoefficient(const std::string& letter, std::int32_t track);
    static std::string vsedit_getFilename(std::int32_t track);
    static void vsedit_playVS(double distance);
    static void vsedit_export(const std::string& fileName);
    // Say "_customEvent_" + HP_BAR_EVENT (MV_BAR_EVENT) to the scene's "HUD Behavior", which
    // reads the player's points back through player_hp and player_mv before this returns.
    static void updateBar_hp();
    static void updateBar_mv();

    // ---- map editor (later) ----

    // ---- navigation graphs (later) ----

    // ---- player, inventory and objects (OrvintEnginePlayer.cpp; the rest later) ----
    // hp and en of the player's data; 0 without one.
    static std::int32_t player_hp();
    static std::int32_t player_mv();
    static std::int32_t playerSkillLevel(const std::string& name);
    // Heals the player n + max_hp x fraction (cut toward zero) and says whether it felt it; ""
    // and nothing changed without the player's actor or data.
    static std::string object_heal(std::int32_t n, double fraction);
    // Operates the switch of the object in the player's reach; nothing without one.
    static void nearObjectSwitch();

    // ---- assets, map processing and scene loading (later) ----

    // ---- isometric actors (OrvintEngineActors.cpp) ----
    // Axes: 0 x, 1 y, 2 z (positions, velocities, gravity) and 1 x, 2 y (image offsets); another
    // axis reads 0 and writes nothing. A null image type is FD01, FD02 or FD04 and changes nothing.
    static bool isIsometric(const ActorPtr& actor);
    // The flag is accepted and has no effect.
    static void makeActorIsometric(const ActorPtr& actor, std::int32_t isometricType, const ActorTypePtr& imageType,
                                   bool flag);
    static void makeActorIsometric2(const ActorPtr& actor, std::int32_t isometricType, const std::string& imageName);
    static void setWallBit(const ActorPtr& actor, bool flag);
    static BitmapPtr getDiffuse(const ActorPtr& actor);
    static void setDiffuse(const ActorPtr& actor, const std::string& imageName);
    static void setImageActor(const ActorPtr& actor, const ActorTypePtr& type);
    static ActorPtr getImageActor(const ActorPtr& actor);
    static void setImageActor2(const ActorPtr& actor, const ActorTypePtr& type);
    static ActorPtr getImageActor2(const ActorPtr& actor);
    static void setImageActorAnimation(const ActorPtr& actor, const std::string& animation);
    static std::string getImageActorAnimation(const ActorPtr& actor);
    // Grid x takes off the level strip of the engine x (whole pixels) before adding the origin.
    static double gridActorPosition(std::int32_t axis, const ActorPtr& actor);
    static void setActorPosition(std::int32_t axis, const ActorPtr& actor, double value);
    static double gridActorVelocity(std::int32_t axis, const ActorPtr& actor);
    static void setActorVelocity(std::int32_t axis, const ActorPtr& actor, double value);
    static double getIsometricGravity(std::int32_t axis);
    static void setIsometricGravity(double x, double y, double z);
    // The two z extents overlap, touching included.
    static bool zzCollision(const ActorPtr& a, const ActorPtr& b);
    // While their z extents overlap, a collision makes the actor say "_customEvent_" + eventName
    // to its behaviour of that name: with that actor, with actors of that type (or group), or of
    // that group.
    static void newZCollisionListenerAC(const ActorPtr& actor, const ActorPtr& other, const std::string& eventName,
                                        const std::string& behaviorName);
    static void newZCollisionListenerAT(const ActorPtr& actor, const ActorTypePtr& type, const std::string& eventName,
                                        const std::string& behaviorName);
    static void newZCollisionListenerAG(const ActorPtr& actor, const GroupPtr& group, const std::string& eventName,
                                        const std::string& behaviorName);
    static double zMinBound(const ActorPtr& actor);
    static double zMaxBound(const ActorPtr& actor);
    static void setZMinBound(const ActorPtr& actor, double value);
    static void setZMaxBound(const ActorPtr& actor, double value);
    static bool isOnFloor(const ActorPtr& actor);
    static bool zGravity(const ActorPtr& actor);
    static void setZGravity(const ActorPtr& actor, bool flag);
    static bool zFloor(const ActorPtr& actor);
    static void setZFloor(const ActorPtr& actor, bool flag);
    static void setVisibility(const ActorPtr& actor, bool flag);
    static void setLightBlocker(const ActorPtr& actor, bool flag);
    static bool isLightBlocker(const ActorPtr& actor);
    static std::int32_t getOffset(std::int32_t axis, const ActorPtr& actor);
    static void setOffset(std::int32_t axis, std::int32_t offset, const ActorPtr& actor);
    static void setDrawStackOffset(const ActorPtr& actor, std::int32_t offset);
    static std::int32_t getDrawStackOffset(const ActorPtr& actor);
    static double getOriginX(const ActorPtr& actor);
    static double getOriginY(const ActorPtr& actor);
    // Wall and floor pieces (and actors never made isometric) move to the bucket of their new
    // grid position at once; free actors only take the value.
    static void setOriginX(const ActorPtr& actor, double value);
    static void setOriginY(const ActorPtr& actor, double value);
    // Floor cells of the current scene's grid.
    static void setFloor(std::int32_t row, std::int32_t column, std::int32_t level, bool flag);
    static bool getFloor(std::int32_t row, std::int32_t column, std::int32_t level);
    static void setSloped(std::int32_t row, std::int32_t column, std::int32_t level, bool flag);
    static void setSlopeX(std::int32_t row, std::int32_t column, std::int32_t level, double value);
    static void setSlopeY(std::int32_t row, std::int32_t column, std::int32_t level, double value);
    static void setIntX(std::int32_t row, std::int32_t column, std::int32_t level, double value);
    static void setIntY(std::int32_t row, std::int32_t column, std::int32_t level, double value);
    static double firstFloorBelow(double x, double y, double z);
    // The second number is passed on and not used.
    static void layerToFloor(std::int32_t level, std::int32_t unused, const std::string& layer);

    // ---- actor lighting (later) ----

    // ---- sectors, camera and line of sight (later) ----

    // ---- coordinate conversions and geometry (OrvintEngineConversions.cpp) ----
    static double xSceneAtRC(std::int32_t row, std::int32_t column, std::int32_t level);
    static double ySceneAtRC(std::int32_t row, std::int32_t column, std::int32_t level);
    static double xSceneAtGridXYZ(double x, double y, double z);
    static double ySceneAtGridXYZ(double x, double y, double z);
    // In the stacked layout the scene x carries the strip of z's level, taken off first.
    static double xGridAtSceneXYZ(double sceneX, double sceneY, double z);
    static double yGridAtSceneXYZ(double sceneX, double sceneY, double z);
    static std::int32_t columnAtSceneXY(double sceneX, double sceneY, double z);
    static std::int32_t rowAtSceneXY(double sceneX, double sceneY, double z);
    // Floored, so -0.5 lies in cell -1.
    static std::int32_t columnAtGridX(double x);
    static std::int32_t rowAtGridY(double y);
    static std::int32_t levelAtGridZ(double z);
    // Radians in, degrees out.
    static double sceneAngleToGrid(double angle);
    static double gridAngleToScene(double angle);
    static bool linesIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    // The positions along the two segments of the latest intersection test anyone ran.
    static double intersect_s();
    static double intersect_t();
    static bool pointInQuadrilateral(double px, double py, double x1, double y1, double x2, double y2, double x3,
                                     double y3, double x4, double y4);
    // The first quadrilateral clipped by the second, as its corners [x, y] in order.
    static std::vector<std::vector<double>> clipQuadrilateralAsArray(double ax1, double ay1, double ax2, double ay2,
                                                                     double ax3, double ay3, double ax4, double ay4,
                                                                     double bx1, double by1, double bx2, double by2,
                                                                     double bx3, double by3, double bx4, double by4);
    // The cell walk over the shown map; true without one (nothing there blocks).
    static bool bsCover(std::int32_t row0, std::int32_t column0, std::int32_t row1, std::int32_t column1);
    static std::vector<std::vector<std::int32_t>> bsCoverList(std::int32_t row0, std::int32_t column0,
                                                              std::int32_t row1, std::int32_t column1);
    static double randomNormal(double mean, double sd);

    // ---- map, sector, light and wall inspection (later) ----

    // ---- diagnostics (OrvintEngineDiagnostics.cpp; the rest later) ----
    // The memory in use in whole megabytes (the figure / 1024 / 1024, truncated).
    static double rammb();
    static std::string ncomma(std::int32_t n);
    // The cover index of a sub polygon (8 numbers) under quads (8 numbers each), truncated; -1
    // for a list under 16 numbers or not a multiple of 8.
    static std::int32_t quadCoverTest(const std::vector<double>& numbers);
};
