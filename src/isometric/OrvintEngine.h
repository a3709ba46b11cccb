// The isometric engine's scripting facade: the one static class through which scenes, behaviours,
// event sheets and the boot console reach the isometric engine, directly and by name. Nearly
// every member forwards one call and hands back its result; the facade keeps six variables, the
// light it added last, and no other state. Main thread only.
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
// OrvintEngineAssets.cpp, OrvintEngineActors.cpp, OrvintEngineLighting.cpp,
// OrvintEngineSectors.cpp, OrvintEngineConversions.cpp, OrvintEngineDiagnostics.cpp.
#pragma once

#include "isometric/core/VThreadPool.h"
#include "platform/core/Dynamic.h"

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
namespace platform::core {
class Dynamic;
}
namespace platform::display {
class BitmapData;
}
class MapNode;
class Sector;
class VGraph;
class VLabel;
class VLight;
class VObject;
class VPrompt;
class Wall;

class OrvintEngine {
public:
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;
    using ActorTypePtr = std::shared_ptr<com::quorbel::models::actor::ActorType>;
    using GroupPtr = std::shared_ptr<com::quorbel::models::actor::Group>;
    using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;
    using ObjectPtr = std::shared_ptr<VObject>;
    using MapPtr = std::shared_ptr<MapNode>;
    using SectorPtr = std::shared_ptr<Sector>;
    using LightPtr = std::shared_ptr<VLight>;

    // The six variables, all reachable by name, and the light the setters tune; nothing else of
    // the facade is state.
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
        // The light addVLight made last, which the five light setters tune: a shadow cast makes
        // copies of the sector's lights, each of which becomes VLight's lastLightCreated. Not a
        // variable by name.
        LightPtr lastLightAdded;
    };
    static State& state();
    static void resetStatics();

    // ---- frame: lifecycle, errors, world queries (OrvintEngineFrame.cpp) ----
    // AIHandler.bootup; FD06 when it answers false.
    static void bootup();
    // Empties every asset registry, and the maps' draw stacks, for a fresh read.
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

    // ---- map editor (OrvintEngineMapEditor.cpp) ----
    // The editor's script vocabulary: nearly every member forwards to the `MapEditor` operation
    // of the same meaning (its "ME" errors, alerts and neutral results are its own) or reads its
    // statics. Rows (sector, light, exit, special) are lists read by position and passed unchanged.
    using EditorRow = platform::core::Dynamic;
    // "new" and "NEW" start a new map called "Untitled"; any other name opens that loaded map.
    static bool setCurrentMap(const std::string& name);
    static bool closeMap(bool flag);
    // Leaving the editor now would lose edits made since the map was opened or last saved.
    static bool mapHasUnsavedChanges();
    static std::int32_t mapEditorLoadLevel();
    static std::string mapEditorLastAlert();
    // The alert list exists and holds a text; clearing replaces only a list that does.
    static bool mapEditorHasAlerts();
    static void mapEditorClearAlerts();
    static void setMapEditorRenderingLayer(std::int32_t id);
    static void setMapEditorSpriteLayer(std::int32_t id);
    static void setMapEditorfxLayer(std::int32_t id);
    static void setMapEditorCursorLayer(std::int32_t id);
    static void setMapEditorGridLayer(std::int32_t id);
    static void initMapDrawingLayer();
    static void toggleGridDisplay();
    static void cycleSectorGridTypes();
    static void toggleSectorView();
    static void toggleFollowSector();
    static void toggleShowDoors();
    static bool isGridDisplay();
    static bool isSectorView();
    static bool isFollowSector();
    static bool moveCursorTo(std::int32_t row, std::int32_t column, std::int32_t level);
    static bool moveCursorBy(std::int32_t rows, std::int32_t columns, std::int32_t levels);
    static std::int32_t mapCursorRow();
    static std::int32_t mapCursorCol();
    static std::int32_t mapCursorLvl();
    // The sector id of the cursor cell as text, "-" for none, off the map or without an edited map.
    static std::string mapCursorSector();
    static bool beginHighlight();
    static bool endHighlight();
    static bool setPaletteByDescription(const std::string& description);
    // "" without a palette or tile.
    static std::string currentPaletteName();
    static std::string currentPaletteDesc();
    static bool setTileByName(const std::string& name);
    static std::string currentTileName();
    static EditorRow getTileDatas();
    static bool mapSetTile();
    static bool mapDeleteTile();
    static std::string canConfigureTile();
    static std::string canConfigureSprite();
    static void makeInvisibleWalls();
    static void deleteInvisibleWalls();
    static void makeAirTiles();
    static void deleteAirTiles();
    // -1 without an edited map; the selected sector's id, -1 for none.
    static std::int32_t mapSectorTally();
    static std::int32_t mapSectorNumber();
    static std::int32_t getSectorSID();
    static EditorRow getSectorDatas();
    static void mapAddSector(const std::string& referenceName, const std::string& displayName);
    // Without a selected sector: the alert "No sector selected." and true, the model not called.
    static bool mapAddTileSector();
    static bool mapDeleteTileSector();
    static bool moveSectorUp();
    static bool moveSectorDown();
    static EditorRow configureSectorData();
    static bool importConfigureSectorData(const EditorRow& row);
    // The selected sector's box and camera from its cells; false without a selection or cells.
    static bool autoSizeSector();
    static void setSectorAmbient(std::int32_t index, double base, double mult);
    static double getSectorAmbientBase(std::int32_t index);
    static double getSectorAmbientMult(std::int32_t index);
    static EditorRow getSectorLightDatas(std::int32_t index);
    static EditorRow addSectorLight(std::int32_t index);
    static bool setSectorLightData(const EditorRow& row);
    static bool deleteSectorLightData(const EditorRow& row);
    static std::string lightDataString(const EditorRow& row, bool wholeNumbers);
    static EditorRow getMapExitDatas(std::int32_t index);
    static EditorRow addMapExit(std::int32_t index);
    static bool importConfigureExitData(const EditorRow& row);
    static bool removeMapExit(const EditorRow& row);
    static std::string mapExitDataString(const EditorRow& row, bool flag);
    static EditorRow getTileSpecialData(bool create, const std::string& kind);
    static bool setTileSpecialData(const EditorRow& row);
    static EditorRow getSpriteSpecialData(bool create, const std::string& kind);
    static bool setSpriteSpecialData(const EditorRow& row);
    static void findDoorways();
    // FD08 without an edited map.
    static void buildWalls();
    static bool buildSectorGraph();
    static bool buildInSectorGraph();
    static BitmapPtr showSectorGraph();
    static std::int32_t ssgWidth();
    static std::int32_t ssgHeight();
    static BitmapPtr showInSectorGraph();
    static std::int32_t isssgWidth();
    static std::int32_t isssgHeight();
    static bool setMapName(const std::string& name);
    static std::string getMapName();
    // The game scene's map (not the edited one): its short description, else its name; "" for none.
    static std::string getMapDisplayName();
    static bool setMapDimensions(std::int32_t rows, std::int32_t columns, std::int32_t levels);
    static bool setMapWidth(std::int32_t columns);
    static bool setMapHeight(std::int32_t rows);
    static bool setMapDepth(std::int32_t levels);
    static bool setTileDimensions(std::int32_t size, std::int32_t depth);
    static bool setMapInit();
    static bool setShortDesc(const std::string& text);
    static bool setDescription(const std::string& text);
    // Under "./assets/data/"; a name that is not a plain file name is FD09 and writes nothing.
    static bool saveMapAs(const std::string& fileName);
    // saveMapAs with the edited map's name + ".xml"; nothing without an edited map.
    static bool saveMap();


    // ---- navigation graphs (OrvintEngineGraphs.cpp) ----
    // The named graphs of VGraphTools over map cells (row, column), each member the one call of
    // the same name (findPath: findPath2), its reports and neutral results the graph tools'. A map
    // registers its own graph as "VG" + its name. By name the four members of six or seven
    // parameters also take their arguments as one list.
    static std::shared_ptr<VGraph> createGraph(const std::string& name, bool force);
    static void deleteGraph(const std::string& name);
    // Null, unreported, for no graph of that name.
    static std::shared_ptr<VGraph> getGraph(const std::string& name);
    static bool graphDefined(const std::string& name);
    static std::vector<std::string> graphList();
    static void addNode(const std::string& name, std::int32_t row, std::int32_t column);
    static void deleteNode(const std::string& name, std::int32_t row, std::int32_t column);
    // One way: a second call connects back.
    static void connectNode(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                            std::int32_t column2, double cost, std::int32_t connectType);
    static void deleteConnection(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                                 std::int32_t column2);
    static bool isConnectionAt(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                               std::int32_t column2);
    static std::string getConnectionName(const std::string& name, std::int32_t row, std::int32_t column,
                                         std::int32_t row2, std::int32_t column2);
    static void setConnectionName(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                                  std::int32_t column2, const std::string& connectionName);
    static void setConnectionCost(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                                  std::int32_t column2, double cost);
    static bool isNodeAt(const std::string& name, std::int32_t row, std::int32_t column);
    static std::string getNodeName(const std::string& name, std::int32_t row, std::int32_t column);
    static void setNodeName(const std::string& name, std::int32_t row, std::int32_t column,
                            const std::string& nodeName);
    // Steps [row, column, node name, connection name, cost], the first [row, column, name,
    // "start"]; relative: differences from the step before, no start step. Empty when the goal
    // cannot be reached, null without the graph.
    static platform::core::Dynamic findPath(const std::string& name, std::int32_t row, std::int32_t column,
                                            std::int32_t goalRow, std::int32_t goalColumn, bool relative);
    // The sum of each step's cost (position 4).
    static double pathCost(const platform::core::Dynamic& path);
    // The first step, each step where the direction turns, and the last, as positions 0 to 3.
    static platform::core::Dynamic mergePath(const platform::core::Dynamic& path);
    // 2 Euclidean, 1 Manhattan, 0 none, -1 the larger difference; any other reports VG37 at each
    // estimate, which counts 0.
    static void setNorm(const std::string& name, std::int32_t norm);
    static platform::core::Dynamic exportGraph(const std::string& name);
    static platform::core::Dynamic exportNode(const std::string& name, std::int32_t row, std::int32_t column);
    // Uncolours the rectangle's nodes, then colours them block by block from 0.
    static void growingSquarePartitionTest(const std::string& name, std::int32_t firstRow, std::int32_t firstColumn,
                                           std::int32_t lastRow, std::int32_t lastColumn);
    // -1 before any partition and on any failure.
    static std::int32_t getNodeColor(const std::string& name, std::int32_t row, std::int32_t column);

    // ---- player, inventory and objects (OrvintEnginePlayer.cpp) ----
    // The inventory, equipment, lantern, strike and initializePlayer are registered by name
    // straight onto `Player`.
    // Wraps the actor in an isometric actor of the named type at grid point (x, y, z) on the
    // current map; FD05 when no type has that name.
    static void makeVActor(const ActorPtr& actor, double x, double y, double z, const std::string& typeName);
    // The same from a scene position, its level strip giving z; an actor already isometric is
    // left alone.
    static void makeVActor2(const ActorPtr& actor, double sceneX, double sceneY, const std::string& typeName);
    // The actor's isometric actor becomes the map's and the game's player; unless a map change
    // carries the player over, its sector is re-homed and the camera follows.
    static void flagPlayer(const ActorPtr& actor);
    static bool reloadPlayer();
    // The scene position kept across a map change (x with its level strip on the current map).
    static double reloadPlayerX();
    static double reloadPlayerY();
    // Restores the kept direction and state on the player's actor and ends the carry-over; FD07
    // without a player actor. The argument is not used.
    static void playerRebirth(const ActorPtr& unused);
    // The seven statistic readers: 0 until an actor is marked as the player; hit and move points
    // are never below 0, the maxima never clamped.
    static std::int32_t player_hp();
    static std::int32_t player_max_hp();
    static std::int32_t player_mv();
    static std::int32_t player_max_mv();
    static std::int32_t player_armor();
    static std::int32_t player_experience();
    static std::int32_t player_earned_exp();
    static std::int32_t player_gold();
    static std::int32_t playerSkillLevel(const std::string& name);
    // The names of the player's skills in order, whatever the argument.
    static std::vector<std::string> playerSkillList(const std::string& unused);
    // Heals the player n + max_hp x fraction (cut toward zero) and says whether it felt it; ""
    // and nothing changed without the player's actor or data.
    static std::string object_heal(std::int32_t n, double fraction);
    // "" for a null object.
    static std::string objectAction(const ObjectPtr& object, const std::string& action);
    // The player takes everything the object's container holds; nothing outside a container.
    static void takeAllFrom(const ObjectPtr& object);
    static platform::core::Dynamic objectDataAsList(const std::string& name);
    // The display name of the first definition of that name, else the name itself (null stays
    // null).
    static std::optional<std::string> objectDisplayName(const std::optional<std::string>& name);
    // The object in the player's reach during the last world step. Without one the readers give
    // "", "", "", null and false, and the switch does nothing.
    static bool isNearObject();
    static std::string nearObjectType();
    static void nearObjectSwitch();
    static std::string nearObjectDisplayName();
    static std::string nearObjectName();
    static platform::core::Dynamic nearObjectAsList();
    static bool nearObjectEmpty();

    // ---- assets, map processing and scene loading (OrvintEngineAssets.cpp) ----
    // Each forwards to the asset loader and hands back its result; what is missing (a file, a map,
    // a template) the loader reports with its own code.
    static std::vector<std::string> readIndex(const std::string& fileName);
    static void readAssets(const std::string& fileName);
    // The loader's own list of what the latest readAssets read, not a copy.
    static const std::vector<std::string>& latestAssets();
    // The listing of one kind word ("actor", "game", "image", "map", "normal", "npc", "object",
    // "palette", "projectile", "sound", "spriteplane", "text", "tileset", "vactor"), matched
    // exactly; none for any other word.
    static std::optional<std::vector<std::string>> listResources(const std::string& kind);
    static std::vector<std::string> listMetaActors();
    static std::vector<std::string> listGames();
    static std::vector<std::string> listImages();
    static std::vector<std::string> listMaps();
    static std::vector<std::string> listNormals();
    static std::vector<std::string> listNPCs();
    static std::vector<std::string> listObjects();
    static std::vector<std::string> listPalettes();
    static std::vector<std::string> listPaletteDescriptions();
    static std::vector<std::string> listProjectileTypes();
    static std::vector<std::string> listSounds();
    static std::vector<std::string> listSpritePlanes();
    static std::vector<std::string> listTexts();
    static std::vector<std::string> listTilesets();
    static std::vector<std::string> listVActorTypes();
    // Null for a file no image of that name was loaded from; nothing is reported.
    static BitmapPtr getImageFromResource(const std::string& fileName);
    // Queues every loaded map (again: a second call counts them twice); processNextMap builds one
    // per call and answers true once the queue is empty.
    static void startMapProcessing();
    static bool processNextMap();
    static std::int32_t mapCount();
    // The whole load in one call, or in the five stages 1, 2 (one placement a call), 2B, 3 (one
    // sector id a call) and 4, with the progress readers after them.
    static void loadSceneFromMeta(const std::string& mapName, const std::string& eventName);
    static bool loadSceneFromMeta1(const std::string& mapName, const std::string& eventName);
    static bool loadSceneFromMeta2(const std::string& mapName, const std::string& eventName);
    static bool loadSceneFromMeta2B(const std::string& mapName, const std::string& eventName);
    static bool loadSceneFromMeta3(const std::string& mapName, const std::string& eventName);
    static bool loadSceneFromMeta4(const std::string& mapName, const std::string& eventName);
    static std::int32_t loadSceneIndex();
    static std::int32_t loadSceneMax();
    // No load advances it: 0 throughout.
    static std::int32_t loadSightIndex();
    static std::int32_t optimizeSectorIndex();
    static std::int32_t optimizeSectorMax();
    // Cells of the shown map; 0 without one.
    static std::int32_t mapSize();
    // The chunked load of the world's map: one sector (20 units) or one placement (3) a call.
    // The call that makes the last placement counts nothing, so a map with placements ends 3
    // short of chunksToLoad.
    static bool startLoadingSequence(std::int32_t layerId);
    static bool loadNextChunk();
    static std::int32_t chunksToLoad();
    static std::int32_t chunksLoaded();
    static void setDataFromMeta(const ActorPtr& actor, const std::string& templateName, const std::string& eventName);
    // By name also one list of up to six values; the flag counts when its whole part is not 0.
    static ActorPtr createActorFromMeta(const std::string& templateName, double x, double y, double z, bool useSectors,
                                        const std::vector<std::int32_t>& sectors);
    // The shown map's light data: 0 and nothing stored without a shown map.
    static std::int32_t getLightData(std::int32_t row, std::int32_t column, std::int32_t level);
    static void saveLightData(std::int32_t row, std::int32_t column, std::int32_t level, double value);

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
    // The one floor-contact rule: an isometric actor's z-physics flag, a character a VActor moves
    // its VActor's contact of the latest world step (the controller, the spike floor and the
    // generic jump all ask here).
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

    // ---- actor lighting (OrvintEngineLighting.cpp) ----
    // Slots: plane (0 XZ, 1 YZ, 2 XY) x 6 + direction (0 U, 1 R, 2 D, 3 L, 4 K, 5 F). A null type
    // is FD03 and fills nothing; an actor never made isometric has no slots and gets nothing.
    static void setLightActor(const ActorPtr& actor, const ActorTypePtr& type, std::int32_t plane,
                              std::int32_t direction);
    static void setLightImage(const ActorPtr& actor, const std::string& imageName, std::int32_t plane,
                              std::int32_t direction);
    static void deleteLightActor(const ActorPtr& actor, std::int32_t plane, std::int32_t direction);
    // A light source is listed once; a lit actor once per registration, and a removal takes one
    // entry away.
    static void registerLightF(const ActorPtr& actor);
    // Points straight down, (0, 0, -1), with a cone of 30 degrees.
    static void registerLightD(const ActorPtr& actor);
    static void removeLight(const ActorPtr& actor);
    // Modes 0 to 6; 32 to 35 also set the 32 light steps and the plane flags outright.
    static void registerIlluminable(const ActorPtr& actor);
    static void registerIlluminableK(const ActorPtr& actor);
    static void registerIlluminableT(const ActorPtr& actor);
    static void registerIlluminable32(const ActorPtr& actor);
    static void registerIlluminable33(const ActorPtr& actor);
    static void registerIlluminable34(const ActorPtr& actor);
    static void registerIlluminable35(const ActorPtr& actor);
    static void removeIlluminable(const ActorPtr& actor);
    static bool isLight(const ActorPtr& actor);
    static bool isIlluminable(const ActorPtr& actor);
    // The actor's light parameters; each takes effect at its next light computation. The ambient
    // value is only stored.
    static double getShadowMultiplier(const ActorPtr& actor);
    static void setShadowMultiplier(const ActorPtr& actor, double value);
    static double getActorLightReach(const ActorPtr& actor);
    static void setActorLightReach(const ActorPtr& actor, double value);
    static double getActorLightSpecularity(const ActorPtr& actor);
    static void setActorLightSpecularity(const ActorPtr& actor, double value);
    static double getActorLightPower(const ActorPtr& actor);
    static void setActorLightPower(const ActorPtr& actor, double value);
    static double getActorAmbientLight(const ActorPtr& actor);
    static void setActorAmbientLight(const ActorPtr& actor, double value);
    static double getActorLightLevel(const ActorPtr& actor);
    static void setActorLightLevel(const ActorPtr& actor, double value);
    static double getActorLightDirX(const ActorPtr& actor);
    static void setActorLightDirX(const ActorPtr& actor, double value);
    static double getActorLightDirY(const ActorPtr& actor);
    static void setActorLightDirY(const ActorPtr& actor, double value);
    static double getActorLightDirZ(const ActorPtr& actor);
    static void setActorLightDirZ(const ActorPtr& actor, double value);
    static double getActorLightDirA(const ActorPtr& actor);
    static void setActorLightDirA(const ActorPtr& actor, double value);
    static double gridLightOffsetX(const ActorPtr& actor);
    static void setGridLightOffsetX(const ActorPtr& actor, double value);
    static double gridLightOffsetY(const ActorPtr& actor);
    static void setGridLightOffsetY(const ActorPtr& actor, double value);
    static double gridLightOffsetZ(const ActorPtr& actor);
    static void setGridLightOffsetZ(const ActorPtr& actor, double value);
    // The light point: the actor's grid position plus its light offset.
    static double gridActorLX(const ActorPtr& actor);
    static double gridActorLY(const ActorPtr& actor);
    static double gridActorLZ(const ActorPtr& actor);
    // The scene-wide cap on every light's reach.
    static void setLightReach(double reach);
    // Mark for the next light pass: every lit actor, or those of shown sectors in the view box.
    static void updateAllLights();
    static void updateViewboxLights();
    // Recomputes at once every lit actor with a light slot filled or of mode 3 to 6.
    static void forceLightUpdate();
    // One trace line; the value is ignored.
    static void setMinimumAmbient(double value);

    // ---- sectors, camera and line of sight (OrvintEngineSectors.cpp) ----
    // Sector numbers given as float are cut toward zero (-0.5 is sector 0). The sector list is
    // the actor's own, not a copy (by name a list of its entries); an actor never made isometric
    // has none: null, and the edits do nothing. Edits leave isSectorVisible to the next update.
    static std::vector<std::int32_t>* getSectors(const ActorPtr& actor);
    // Appends, duplicates too.
    static void addSector(const ActorPtr& actor, double n);
    // The first entry of that number only.
    static void deleteSector(const ActorPtr& actor, double n);
    static bool isSectorVisible(const ActorPtr& actor);
    // The sector of the shown map's cell under the actor's grid point (the strip of the whole-pixel
    // engine x taken off); -1 for a cell no sector covers, off the map, or with no map shown.
    static std::int32_t sectorFor(const ActorPtr& actor);
    static std::int32_t sectorAt(std::int32_t row, std::int32_t column, std::int32_t level);
    static bool sameSector(std::int32_t row1, std::int32_t column1, std::int32_t level1, std::int32_t row2,
                           std::int32_t column2, std::int32_t level2);
    // A sector number of a's list stands in b's.
    static bool sameSectorAs(const ActorPtr& a, const ActorPtr& b);
    // Each sets the draw stack's shown flags, then recomputes what is shown; a number outside
    // 0..99 is DS06..DS09 and changes nothing.
    static void updateSector();
    static void showAllSectors();
    static void hideAllSectors();
    static void showSector(double n);
    static void hideSector(double n);
    // Every sector but n shown.
    static void showXORSector(double n);
    // n alone shown.
    static void hideXORSector(double n);
    // Sight and sight radius on the shown map, else on the map being played.
    static bool aCanSeeb(const ActorPtr& a, const ActorPtr& b);
    static bool xyzCanSeexyz(double x1, double y1, double z1, double x2, double y2, double z2);
    // -1 with no map shown or played.
    static std::int32_t getTileSightRadius();
    // Always MN0X and an empty list.
    static std::vector<std::int32_t> exportSightMap();
    // The shown map no longer counts its sight map as taken over from stored data.
    static void forceRegenerate();
    static bool isMovingCamera();
    // The sector of the last setCameraSector that found it; 0 before the first.
    static std::int32_t getCameraSector();
    // DS10 with no map shown, DS11 without the sector; then nothing changes.
    static void setCameraSector(std::int32_t n, double seconds);
    // The sector's camera cell; 0 after DS12..DS17.
    static double getCameraSectorX(std::int32_t n);
    static double getCameraSectorY(std::int32_t n);
    static double getCameraSectorZ(std::int32_t n);
    static std::int32_t getCameraX();
    static std::int32_t getCameraY();
    static std::int32_t getCameraZ();
    // Clamped to the room the view box leaves in the grid.
    static void setCameraX(std::int32_t v);
    static void setCameraY(std::int32_t v);
    static void setCameraZ(std::int32_t v);
    // Under 0.01 s at once, which also ends a glide in progress; otherwise a glide of
    // int(max(1, 60 x seconds)) drawn frames. The two names are one call.
    static void moveCameraToXYZ(std::int32_t x, std::int32_t y, std::int32_t z, double seconds);
    static void moveCameraToXYZ2(std::int32_t x, std::int32_t y, std::int32_t z, double seconds);
    static std::int32_t getViewWidth();
    static std::int32_t getViewHeight();
    static std::int32_t getViewDepth();
    // Clamped to 1..the grid's extent; the depth also becomes the projection's startY, which moves
    // every later scene y.
    static void setViewWidth(std::int32_t v);
    static void setViewHeight(std::int32_t v);
    static void setViewDepth(std::int32_t v);
    // The view box drawn as a wire frame at the end of the bucket pass, in that colour.
    static void setDrawFrame(bool flag);
    static void setFrameColor(std::int32_t colour);
    // A grid point on screen under the current camera; z moves only y.
    static double drawActorX(double x, double y, double z);
    static double drawActorY(double x, double y, double z);
    // The actor's sector re-homed; a new one (or force) takes the camera there, at once with force.
    static void updatePlayerPosition(const ActorPtr& actor, bool force);
    // Does nothing.
    static void initializePlayerPosition(const ActorPtr& actor);
    // The draw stack's wall pass, then one trace line per isometric actor.
    static void optimizeWalls();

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

    // ---- map, sector, light and wall inspection (OrvintEngineInspection.cpp) ----
    // Maps by name and sectors by number are looked up afresh on every call. A miss gives the
    // member's negative code (below), no image, or nothing done; no member reports an error.
    static MapPtr getMapNodeByName(const std::string& name);
    static SectorPtr getSectorByID(const MapPtr& map, std::int32_t id);
    // -1 for no map of that name.
    static std::int32_t getMapWidth(const std::string& name);
    static std::int32_t getMapHeight(const std::string& name);
    static std::int32_t getMapDepth(const std::string& name);
    // A light of the defaults at the grid point, in the map's lights and then the sector's; it
    // names no sector and casts nothing until a recast.
    static LightPtr addVLight(const MapPtr& map, const SectorPtr& sector, double x, double y, double z);
    static void addVLightByName(const std::string& map, std::int32_t sector, double x, double y, double z);
    // Moves the light only; the walls keep their lighting until a recast.
    static void moveVLight(const LightPtr& light, double x, double y, double z);
    static void doRecast(const SectorPtr& sector);
    // The two names are one call.
    static void castShadows(const std::string& map, std::int32_t sector);
    static void doRecastByName(const std::string& map, std::int32_t sector);
    // Tune the light addVLight made last (VLight's lastLightCreated before any); "No lights."
    // traced and nothing changed without either.
    static void setLightColor(double r, double g, double b);
    static void setLightRadius(double value);
    static void setLightFRadius(double value);
    static void setLightambient(double value);
    // The light checks the spot itself (VL00 outside 0..1).
    static void setLightSpot(double spot, double dx, double dy, double dz);
    // Kinds 0, 3, 4 the diffuse image, 1 the ambient, 2 the dark; the sector's own, not a copy.
    static BitmapPtr getSectorImage(const std::string& map, std::int32_t sector, std::int32_t kind);
    // A sector none of whose three images is set gets them composed from its visible walls'
    // faces (nothing else writes them); a recast or a redraw of the sector drops them again.
    static void composeSectorImages(Sector& sector);
    // Subsectors: the count is -1 no map, -2 no sector; the accessors -1 no map or no sector, -3
    // an index outside the list (or a slot without a subsector).
    static std::int32_t getOVCount(const std::string& map, std::int32_t sector);
    static std::int32_t getOVX(const std::string& map, std::int32_t sector, std::int32_t index);
    static std::int32_t getOVY(const std::string& map, std::int32_t sector, std::int32_t index);
    static std::int32_t getOVWidth(const std::string& map, std::int32_t sector, std::int32_t index);
    static std::int32_t getOVHeight(const std::string& map, std::int32_t sector, std::int32_t index);
    static std::int32_t getOVFloorID(const std::string& map, std::int32_t sector, std::int32_t index);
    // Walls: the count is -1 no map, -2 no sector; every accessor -1 for any miss.
    static std::int32_t getWallCount(const std::string& map, std::int32_t sector);
    static std::int32_t getWallX(const std::string& map, std::int32_t sector, std::int32_t index);
    static std::int32_t getWallY(const std::string& map, std::int32_t sector, std::int32_t index);
    static std::int32_t getWallID(const std::string& map, std::int32_t sector, std::int32_t index);
    static std::int32_t getWallWidth(const std::string& map, std::int32_t sector, std::int32_t index);
    static std::int32_t getWallHeight(const std::string& map, std::int32_t sector, std::int32_t index);
    static std::int32_t getSRLayer(const std::string& map, std::int32_t sector, std::int32_t index);
    // 0 hidden, 1 visible, 2 visible and never redrawn.
    static std::int32_t getWallVisible(const std::string& map, std::int32_t sector, std::int32_t index);
    static std::int32_t getCurrentWallId();
    // Outlines: a new transparent image of the sector canvas's size with the polygon of the
    // subsector's six corners (0xF08237 at 0.8) or the wall's four (0.4: 0xB4B400 hidden,
    // 0x00B4B4 visible with faces, 0xB40000 without). getOVImage records the index, getWallImage
    // the wall's id; the "with shadow" outline is the same and records nothing.
    static BitmapPtr getOVImage(const std::string& map, std::int32_t sector, std::int32_t index);
    static BitmapPtr getWallImage(const std::string& map, std::int32_t sector, std::int32_t index);
    static BitmapPtr getWallImageWithShadow(const std::string& map, std::int32_t sector, std::int32_t index);
    // Faces: -1 no map, -2 no sector, -4 no wall at the index, -5 a wall without a face list, -6
    // (accessors) no face at the index.
    static std::int32_t getWallFaceCount(const std::string& map, std::int32_t sector, std::int32_t wall);
    static std::int32_t getWallFaceX(const std::string& map, std::int32_t sector, std::int32_t wall,
                                     std::int32_t face);
    static std::int32_t getWallFaceY(const std::string& map, std::int32_t sector, std::int32_t wall,
                                     std::int32_t face);
    static std::int32_t getWallFaceWidth(const std::string& map, std::int32_t sector, std::int32_t wall,
                                         std::int32_t face);
    static std::int32_t getWallFaceHeight(const std::string& map, std::int32_t sector, std::int32_t wall,
                                          std::int32_t face);
    // Always null.
    static BitmapPtr getWallFaceImage(const std::string& map, std::int32_t sector, std::int32_t wall,
                                      std::int32_t face);
    static BitmapPtr getWallFaceShadow(const std::string& map, std::int32_t sector, std::int32_t index);

    // ---- diagnostics (OrvintEngineDiagnostics.cpp) ----
    // Output is trace lines; each member skips what is missing (map, sector, renderer, world).
    // The memory in use in whole megabytes (the figure / 1024 / 1024, truncated), now or as
    // updateramusage stored it in memused (0 before the first).
    static double rammb();
    static void updateramusage();
    static double ramusage();
    // A 32-bit byte count in whole megabytes, truncated.
    static double wholeMegabytes(std::uint32_t bytes);
    static std::string ncomma(std::int32_t n);
    // The grid positions of the current map's mobiles and objects and of the player, then the
    // player's sector stack flagged for an actor re-sort.
    static void printStuff();
    // The current sector draw stack, a line each.
    static void traceSDW();
    // The nodes and adjacency matrix of the sector's depth-order graph, or the first missing link.
    static void traceSectorGraph(const std::string& mapName, std::int32_t sectorNumber);
    static void settempimage(const BitmapPtr& image);
    // Copies the colour of column i, row j into column j, row i of DLit (i < 384, j < 320), in
    // place; without DLit or under 384 x 384 one trace and nothing drawn.
    static void drawtest();
    // r17calls to 0, then every wall of the sector that has faces draws itself.
    static void drawtest2(const std::string& mapName, std::int32_t sectorNumber);
    static bool draw_wall(const std::shared_ptr<Wall>& wall);
    static void polygonFunctionsTest();
    // The cover index of a sub polygon (8 numbers) under quads (8 numbers each), truncated; -1
    // for a list under 16 numbers or not a multiple of 8.
    static std::int32_t quadCoverTest(const std::vector<double>& numbers);
    // Traces the adjacency list of a fixed six-node graph.
    static void graphTest();
    // Every track of the sound at once, the volumes a text of percentages ("100,50"); false for an
    // unknown sound, a count unlike its tracks', or when the jukebox starts nothing.
    static bool soundTest(const std::string& soundName, const std::string& volumes);
    // Each mobile of the world on the current map with a brain goes to its 1-11 task.
    static void testAITarget();
    // Both do nothing.
    static void gcmemtest();
    static void onFinish(const platform::core::Dynamic& value);
};
