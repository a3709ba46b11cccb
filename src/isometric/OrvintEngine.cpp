// `OrvintEngine`: its variables and its registration by name, one block with a section per
// family (the families still to come have their sections ready).
#include "isometric/OrvintEngine.h"

#include "isometric/character/Player.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraph.h"
#include "isometric/ui/VLabel.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/VObject.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/display/BitmapData.h"

#include <tuple>
#include <type_traits>

using platform::core::Dynamic;
using platform::core::DynamicArray;

// The one home of the class's variables. The State is built on the first call, so code that runs
// during static initialisation, such as a registration, can ask for it without depending on the
// order in which source files are initialised.
OrvintEngine::State& OrvintEngine::state() {
    static State s;
    return s;
}

// Overwrites the contents and keeps the object. The registration below hands out addresses of
// single members, such as &s.tp, and those must stay valid across a reset; swapping in a newly
// allocated State would leave them pointing at the old one. Each member returns to the value a
// fresh State gives it.
void OrvintEngine::resetStatics() { state() = State{}; }

ORVINT_STATIC_STATE(OrvintEngine, "OrvintEngine");

namespace {

using Builder = platform::core::ClassBuilder<OrvintEngine>;

// Fn is a plain function type, because add takes its argument as Fn*; the star is put back here to
// get the function pointer type that Callable is asked about. The result is a tuple of the
// parameter types, which the size and first-element tests below read at compile time.
template <class Fn>
using ArgsOf = typename platform::core::detail::Callable<Fn*>::Args;

// Members with more than five parameters also take them as one list, the way long calls by name
// arrive from the event sheets; a member whose first parameter is a list keeps the plain road.
template <class Args>
constexpr bool takesOneList() {
    // The limit is strict: five parameters give false, six go on to the next test. This must be an
    // if constexpr around the second test, not one condition joined with &&, because
    // tuple_element_t<0> does not compile for an empty parameter list and has to stay
    // uninstantiated there.
    if constexpr (std::tuple_size_v<Args> > 5) {
        // With a list as first parameter, a single list argument could mean either that parameter
        // or the whole call. Such members are therefore left out, however many parameters they
        // have.
        return !platform::core::IsVector<std::tuple_element_t<0, Args>>::value;
    } else {
        return false;
    }
}

// Binds one function under a name and picks the road at compile time from the signature alone.
// Giving a five-parameter member a sixth therefore changes how it may be called by name, with no
// edit in the registration block. The argument must be a real function pointer: a lambda needs a
// leading plus to become one, since Fn cannot be deduced from a closure, and an overloaded name
// cannot be deduced either.
template <class Fn>
void add(Builder& c, const char* name, Fn* fn) {
    using Args = ArgsOf<Fn>;
    if constexpr (takesOneList<Args>()) {
        // The lambda keeps a copy of the function pointer, so it stays usable after add has
        // returned. It receives the arguments unconverted, which is what lets it look at their
        // shape first.
        c.rawStaticMethod(name, [fn](DynamicArray& args) {
            // Both conditions are needed. Six separate arguments have size 6 and skip the
            // unpacking even when the first is a list; one argument that is not a list also skips
            // it and goes to the ordinary conversion as a call with a single argument.
            if (args.size() == 1 && args[0].isArray()) {
                // Unpacks one level only. A call with the single argument ["torch", 10, 20, 0, 1,
                // [2, 3]] has args.size() 1 and becomes six arguments, the last still the list [2,
                // 3]. The array is copied, so replacing or adding slots during the conversion does
                // not alter the caller's list.
                DynamicArray spread = *args[0].getArray();
                return platform::core::detail::invokeConverted<Args>(fn, spread);
            }
            // The ordinary call with separate arguments; Args supplies the target type for each
            // position, as it does for the unpacked list.
            return platform::core::detail::invokeConverted<Args>(fn, args);
        });
    } else {
        // Reached with five parameters or fewer, or with a list as first parameter. A single list
        // argument is then just the first argument and is not unpacked.
        c.staticMethod(name, fn);
    }
}

}  // namespace

// Builds the table by which the class is reached by name. The six variables are bound as fields,
// by address; everything after them is bound as a callable function. The quoted strings are the
// names callers use, and the compiler checks only the C++ identifiers beside them, so a misspelt
// string still builds and shows up only when somebody calls it.
ORVINT_REGISTER_STATICS(OrvintEngine, "OrvintEngine") {
    // A reference, not a copy: the field bindings take addresses inside it, and a local copy would
    // be gone when this block ends.
    auto& s = OrvintEngine::state();
    using E = OrvintEngine;

    // ---- variables ----
    c.staticField("r17calls", &s.r17calls)
        .staticField("current_wall_id", &s.current_wall_id)
        .staticField("current_sub_id", &s.current_sub_id)
        .staticField("tp", &s.tp)
        .staticField("DLit", &s.DLit)
        .staticField("memused", &s.memused);

    // ---- frame: lifecycle, errors, world queries ----
    add(c, "bootup", &E::bootup);
    // Each of these lines hands over a function without running it, so their order is no order of
    // calls: restart standing after bootup does not make one follow the other.
    add(c, "restart", &E::restart);
    add(c, "newIsometricScene", &E::newIsometricScene);
    add(c, "getStartMap", &E::getStartMap);
    add(c, "beginGame", &E::beginGame);
    add(c, "worldUpdate", &E::worldUpdate);
    add(c, "gravityIteration", &E::gravityIteration);
    add(c, "velocityIteration", &E::velocityIteration);
    add(c, "MDSUpdate", &E::MDSUpdate);
    add(c, "renderScene", &E::renderScene);
    add(c, "errorState", &E::errorState);
    // A member that only answers a question is bound as a function too, so by name it has to be
    // called, not read like the variables at the top.
    add(c, "hasErrors", &E::hasErrors);
    add(c, "errors", &E::errors);
    add(c, "errorCodes", &E::errorCodes);
    add(c, "resetErrors", &E::resetErrors);
    add(c, "userError", &E::userError);
    add(c, "currentMap", &E::currentMap);
    add(c, "drawStackPopulation", &E::drawStackPopulation);
    add(c, "getDimension", &E::getDimension);
    add(c, "getTileDimension", &E::getTileDimension);

    // ---- messages, prompt and sound ----
    add(c, "clearMessages", &E::clearMessages);
    add(c, "updateMessages", &E::updateMessages);
    add(c, "getMessages", &E::getMessages);
    add(c, "clearPrompt", &E::clearPrompt);
    add(c, "updatePrompt", &E::updatePrompt);
    add(c, "getPrompt", &E::getPrompt);
    add(c, "send_to_char", &E::send_to_char);
    // A name stands for exactly one function. send_to_char and send_to_char_gb are separate
    // entries, and neither the number nor the type of the arguments makes a call to one reach the
    // other.
    add(c, "send_to_char_gb", &E::send_to_char_gb);
    add(c, "promptSize", &E::promptSize);
    add(c, "jukebox_enableClock", &E::jukebox_enableClock);
    add(c, "jukebox_reset", &E::jukebox_reset);
    add(c, "vjbPlay", &E::vjbPlay);
    add(c, "soundEvent", &E::soundEvent);
    add(c, "setCurrentSound", &E::setCurrentSound);
    add(c, "vsedit_numTracks", &E::vsedit_numTracks);
    add(c, "vsedit_setCoefficient", &E::vsedit_setCoefficient);
    add(c, "vsedit_getCoefficient", &E::vsedit_getCoefficient);
    add(c, "vsedit_getFilename", &E::vsedit_getFilename);
    add(c, "vsedit_playVS", &E::vsedit_playVS);
    add(c, "vsedit_export", &E::vsedit_export);
    add(c, "updateBar_hp", &E::updateBar_hp);
    add(c, "updateBar_mv", &E::updateBar_mv);

    // ---- map editor ----
    add(c, "setCurrentMap", &E::setCurrentMap);
    // The editor's entries go through the same helper as the game's and sit in the same class, so
    // nothing in this block keeps them from being called outside the editor; any such condition
    // has to be in the functions themselves.
    add(c, "closeMap", &E::closeMap);
    add(c, "mapEditorLoadLevel", &E::mapEditorLoadLevel);
    add(c, "mapEditorLastAlert", &E::mapEditorLastAlert);
    add(c, "mapEditorHasAlerts", &E::mapEditorHasAlerts);
    add(c, "mapEditorClearAlerts", &E::mapEditorClearAlerts);
    add(c, "setMapEditorRenderingLayer", &E::setMapEditorRenderingLayer);
    add(c, "setMapEditorSpriteLayer", &E::setMapEditorSpriteLayer);
    add(c, "setMapEditorfxLayer", &E::setMapEditorfxLayer);
    add(c, "setMapEditorCursorLayer", &E::setMapEditorCursorLayer);
    add(c, "setMapEditorGridLayer", &E::setMapEditorGridLayer);
    add(c, "initMapDrawingLayer", &E::initMapDrawingLayer);
    add(c, "toggleGridDisplay", &E::toggleGridDisplay);
    add(c, "cycleSectorGridTypes", &E::cycleSectorGridTypes);
    add(c, "toggleSectorView", &E::toggleSectorView);
    add(c, "toggleFollowSector", &E::toggleFollowSector);
    add(c, "toggleShowDoors", &E::toggleShowDoors);
    // The toggles and their queries are bound separately. Adding a toggle here gives callers no
    // way to read its state unless a query is bound as well.
    add(c, "isGridDisplay", &E::isGridDisplay);
    add(c, "isSectorView", &E::isSectorView);
    add(c, "isFollowSector", &E::isFollowSector);
    add(c, "moveCursorTo", &E::moveCursorTo);
    add(c, "moveCursorBy", &E::moveCursorBy);
    add(c, "mapCursorRow", &E::mapCursorRow);
    add(c, "mapCursorCol", &E::mapCursorCol);
    add(c, "mapCursorLvl", &E::mapCursorLvl);
    add(c, "mapCursorSector", &E::mapCursorSector);
    add(c, "beginHighlight", &E::beginHighlight);
    add(c, "endHighlight", &E::endHighlight);
    add(c, "setPaletteByDescription", &E::setPaletteByDescription);
    add(c, "currentPaletteName", &E::currentPaletteName);
    add(c, "currentPaletteDesc", &E::currentPaletteDesc);
    add(c, "setTileByName", &E::setTileByName);
    add(c, "currentTileName", &E::currentTileName);
    add(c, "getTileDatas", &E::getTileDatas);
    add(c, "mapSetTile", &E::mapSetTile);
    add(c, "mapDeleteTile", &E::mapDeleteTile);
    add(c, "canConfigureTile", &E::canConfigureTile);
    add(c, "canConfigureSprite", &E::canConfigureSprite);
    add(c, "makeInvisibleWalls", &E::makeInvisibleWalls);
    add(c, "deleteInvisibleWalls", &E::deleteInvisibleWalls);
    add(c, "makeAirTiles", &E::makeAirTiles);
    add(c, "deleteAirTiles", &E::deleteAirTiles);
    add(c, "mapSectorTally", &E::mapSectorTally);
    add(c, "mapSectorNumber", &E::mapSectorNumber);
    add(c, "getSectorSID", &E::getSectorSID);
    add(c, "getSectorDatas", &E::getSectorDatas);
    add(c, "mapAddSector", &E::mapAddSector);
    add(c, "mapAddTileSector", &E::mapAddTileSector);
    add(c, "mapDeleteTileSector", &E::mapDeleteTileSector);
    add(c, "moveSectorUp", &E::moveSectorUp);
    add(c, "moveSectorDown", &E::moveSectorDown);
    add(c, "configureSectorData", &E::configureSectorData);
    // The import variant is a separate entry from configureSectorData. Whether either takes its
    // values as one list depends on its own signature, tested by takesOneList, and not on its
    // name.
    add(c, "importConfigureSectorData", &E::importConfigureSectorData);
    add(c, "autoSizeSector", &E::autoSizeSector);
    add(c, "setSectorAmbient", &E::setSectorAmbient);
    add(c, "getSectorAmbientBase", &E::getSectorAmbientBase);
    add(c, "getSectorAmbientMult", &E::getSectorAmbientMult);
    add(c, "getSectorLightDatas", &E::getSectorLightDatas);
    add(c, "addSectorLight", &E::addSectorLight);
    add(c, "setSectorLightData", &E::setSectorLightData);
    add(c, "deleteSectorLightData", &E::deleteSectorLightData);
    add(c, "lightDataString", &E::lightDataString);
    add(c, "getMapExitDatas", &E::getMapExitDatas);
    add(c, "addMapExit", &E::addMapExit);
    add(c, "removeMapExit", &E::removeMapExit);
    add(c, "importConfigureExitData", &E::importConfigureExitData);
    add(c, "mapExitDataString", &E::mapExitDataString);
    add(c, "getTileSpecialData", &E::getTileSpecialData);
    add(c, "setTileSpecialData", &E::setTileSpecialData);
    add(c, "getSpriteSpecialData", &E::getSpriteSpecialData);
    add(c, "setSpriteSpecialData", &E::setSpriteSpecialData);
    add(c, "findDoorways", &E::findDoorways);
    add(c, "buildWalls", &E::buildWalls);
    add(c, "buildSectorGraph", &E::buildSectorGraph);
    add(c, "buildInSectorGraph", &E::buildInSectorGraph);
    add(c, "showSectorGraph", &E::showSectorGraph);
    add(c, "ssgWidth", &E::ssgWidth);
    add(c, "ssgHeight", &E::ssgHeight);
    add(c, "showInSectorGraph", &E::showInSectorGraph);
    add(c, "isssgWidth", &E::isssgWidth);
    add(c, "isssgHeight", &E::isssgHeight);
    add(c, "setMapName", &E::setMapName);
    add(c, "getMapName", &E::getMapName);
    add(c, "getMapDisplayName", &E::getMapDisplayName);
    add(c, "setMapDimensions", &E::setMapDimensions);
    // The combined setter and the setters for single dimensions are independent bindings; this
    // block does not build one from the others, so a change to how sizes are set has to be checked
    // in each function.
    add(c, "setMapWidth", &E::setMapWidth);
    add(c, "setMapHeight", &E::setMapHeight);
    add(c, "setMapDepth", &E::setMapDepth);
    add(c, "setTileDimensions", &E::setTileDimensions);
    add(c, "setMapInit", &E::setMapInit);
    add(c, "setShortDesc", &E::setShortDesc);
    add(c, "setDescription", &E::setDescription);
    add(c, "saveMapAs", &E::saveMapAs);
    add(c, "saveMap", &E::saveMap);

    // ---- navigation graphs ----
    add(c, "createGraph", &E::createGraph);
    add(c, "deleteGraph", &E::deleteGraph);
    add(c, "getGraph", &E::getGraph);
    add(c, "graphDefined", &E::graphDefined);
    add(c, "graphList", &E::graphList);
    // This addNode belongs to OrvintEngine. MetaActor registers a method of the same name on its
    // own class, and the two do not clash because each name is looked up within its class.
    add(c, "addNode", &E::addNode);
    add(c, "deleteNode", &E::deleteNode);
    add(c, "connectNode", &E::connectNode);
    add(c, "deleteConnection", &E::deleteConnection);
    add(c, "isConnectionAt", &E::isConnectionAt);
    add(c, "getConnectionName", &E::getConnectionName);
    add(c, "setConnectionName", &E::setConnectionName);
    add(c, "setConnectionCost", &E::setConnectionCost);
    add(c, "isNodeAt", &E::isNodeAt);
    add(c, "getNodeName", &E::getNodeName);
    add(c, "setNodeName", &E::setNodeName);
    // Results travel back through the same binding as arguments, so a new return type here must be
    // one the class builder can convert.
    add(c, "findPath", &E::findPath);
    add(c, "pathCost", &E::pathCost);
    add(c, "mergePath", &E::mergePath);
    add(c, "setNorm", &E::setNorm);
    add(c, "exportGraph", &E::exportGraph);
    add(c, "exportNode", &E::exportNode);
    add(c, "growingSquarePartitionTest", &E::growingSquarePartitionTest);
    add(c, "getNodeColor", &E::getNodeColor);

    // ---- player, inventory and objects ----
    add(c, "makeVActor", &E::makeVActor);
    // The number is part of the name. Both variants must stay bound for as long as scripts use
    // either, since a call to one does not fall back to the other.
    add(c, "makeVActor2", &E::makeVActor2);
    add(c, "flagPlayer", &E::flagPlayer);
    add(c, "reloadPlayer", &E::reloadPlayer);
    add(c, "reloadPlayerX", &E::reloadPlayerX);
    add(c, "reloadPlayerY", &E::reloadPlayerY);
    add(c, "playerRebirth", &E::playerRebirth);
    add(c, "player_hp", &E::player_hp);
    add(c, "player_max_hp", &E::player_max_hp);
    add(c, "player_mv", &E::player_mv);
    add(c, "player_max_mv", &E::player_max_mv);
    add(c, "player_armor", &E::player_armor);
    add(c, "player_experience", &E::player_experience);
    add(c, "player_earned_exp", &E::player_earned_exp);
    add(c, "player_gold", &E::player_gold);
    add(c, "playerSkillLevel", &E::playerSkillLevel);
    add(c, "playerSkillList", &E::playerSkillList);
    add(c, "object_heal", &E::object_heal);
    add(c, "objectAction", &E::objectAction);
    add(c, "takeAllFrom", &E::takeAllFrom);
    add(c, "objectDataAsList", &E::objectDataAsList);
    add(c, "objectDisplayName", &E::objectDisplayName);
    add(c, "isNearObject", &E::isNearObject);
    add(c, "nearObjectType", &E::nearObjectType);
    add(c, "nearObjectSwitch", &E::nearObjectSwitch);
    add(c, "nearObjectDisplayName", &E::nearObjectDisplayName);
    add(c, "nearObjectName", &E::nearObjectName);
    add(c, "nearObjectAsList", &E::nearObjectAsList);
    add(c, "nearObjectEmpty", &E::nearObjectEmpty);
    // The name gains "Player" here because the bound function is just initialize, which would say
    // little as a member of OrvintEngine. From this line to the lantern entries, the functions
    // belong to Player but are called by name on OrvintEngine, so a change to one of their
    // signatures in Player also changes what scripts may pass.
    add(c, "initializePlayer", &Player::initialize);
    // The player's blow; it lands only while the player is in "attack".
    add(c, "do_strike", &Player::do_strike);
    // The inventory's forwarders: the player's operations of the same names.
    add(c, "equip", &Player::equip);
    // These are bound straight to the Player functions with no wrapper between, so argument checks
    // and the handling of unknown items are whatever Player does.
    add(c, "unequip", &Player::unequip);
    add(c, "typeIsEquipped", &Player::typeIsEquipped);
    add(c, "firstTypeEquipped", &Player::firstTypeEquipped);
    add(c, "addInventory", &Player::addInventory);
    // The scripts add by name and never hold the new object: nothing comes back.
    add(c, "addInventoryByName", +[](const std::string& name) { Player::addInventoryByName(name); });
    // Unlike addInventoryByName just above, the removals are bound directly, so whatever they
    // return does reach the caller.
    add(c, "removeInventory", &Player::removeInventory);
    add(c, "removeInventoryByName", &Player::removeInventoryByName);
    add(c, "hasInventory", &Player::hasInventory);
    add(c, "hasInventoryByName", &Player::hasInventoryByName);
    add(c, "countInventory", &Player::countInventory);
    add(c, "countInventoryByName", &Player::countInventoryByName);
    // Bound on the builder itself because add has no way to pass default values. The empty Dynamic
    // stands in for an omitted argument, so the list can be asked for with none. This also
    // bypasses the one-list test, so a list passed here is an ordinary argument.
    c.staticMethod("getInventoryDisplayList", &Player::getInventoryDisplayList, {Dynamic()});
    add(c, "getInventoryDisplayListFilteredByType", &Player::getInventoryDisplayListFilteredByType);
    add(c, "inventoryAsList", &Player::inventoryAsList);
    add(c, "savableInventoryAsList", &Player::savableInventoryAsList);
    add(c, "setInventoryFromList", &Player::setInventoryFromList);
    add(c, "zapInventory", &Player::zapInventory);
    add(c, "getStatFromInventory", &Player::getStatFromInventory);
    add(c, "setStatFromInventory", &Player::setStatFromInventory);
    // The lantern, as the HUD reads it.
    add(c, "player_light_equipped", &Player::light_equipped);
    // The names exposed here carry a player_ prefix that the functions in Player lack, so
    // searching the sources for the name a HUD uses finds this line, not the function.
    add(c, "player_max_light", &Player::max_light);
    // The function behind this name is current_light: player_light is the present amount, next to
    // player_max_light above.
    add(c, "player_light", &Player::current_light);

    // ---- assets, map processing and scene loading ----
    add(c, "readIndex", &E::readIndex);
    add(c, "readAssets", &E::readAssets);
    add(c, "latestAssets", &E::latestAssets);
    add(c, "listResources", &E::listResources);
    add(c, "listMetaActors", &E::listMetaActors);
    add(c, "listGames", &E::listGames);
    add(c, "listImages", &E::listImages);
    add(c, "listMaps", &E::listMaps);
    add(c, "listNormals", &E::listNormals);
    add(c, "listNPCs", &E::listNPCs);
    add(c, "listObjects", &E::listObjects);
    add(c, "listPalettes", &E::listPalettes);
    add(c, "listPaletteDescriptions", &E::listPaletteDescriptions);
    add(c, "listProjectileTypes", &E::listProjectileTypes);
    add(c, "listSounds", &E::listSounds);
    add(c, "listSpritePlanes", &E::listSpritePlanes);
    add(c, "listTexts", &E::listTexts);
    add(c, "listTilesets", &E::listTilesets);
    add(c, "listVActorTypes", &E::listVActorTypes);
    add(c, "getImageFromResource", &E::getImageFromResource);
    add(c, "startMapProcessing", &E::startMapProcessing);
    add(c, "processNextMap", &E::processNextMap);
    add(c, "mapCount", &E::mapCount);
    add(c, "loadSceneFromMeta", &E::loadSceneFromMeta);
    // The suffixed loaders are separate entries, and this block does not chain them: binding "1"
    // before "2" imposes no sequence, and a caller that needs several has to call each by its full
    // name.
    add(c, "loadSceneFromMeta1", &E::loadSceneFromMeta1);
    add(c, "loadSceneFromMeta2", &E::loadSceneFromMeta2);
    add(c, "loadSceneFromMeta2B", &E::loadSceneFromMeta2B);
    add(c, "loadSceneFromMeta3", &E::loadSceneFromMeta3);
    add(c, "loadSceneFromMeta4", &E::loadSceneFromMeta4);
    add(c, "loadSceneIndex", &E::loadSceneIndex);
    add(c, "loadSceneMax", &E::loadSceneMax);
    add(c, "loadSightIndex", &E::loadSightIndex);
    add(c, "optimizeSectorIndex", &E::optimizeSectorIndex);
    add(c, "optimizeSectorMax", &E::optimizeSectorMax);
    add(c, "mapSize", &E::mapSize);
    add(c, "startLoadingSequence", &E::startLoadingSequence);
    // Starting the sequence, loading a chunk and the two counts are four separate calls. Nothing
    // here drives the loop; the caller by name has to.
    add(c, "loadNextChunk", &E::loadNextChunk);
    add(c, "chunksToLoad", &E::chunksToLoad);
    add(c, "chunksLoaded", &E::chunksLoaded);
    add(c, "setDataFromMeta", &E::setDataFromMeta);
    // By name the flag counts when its whole part is not 0, so 0.5 leaves the sectors unused.
    add(c, "createActorFromMeta",
        +[](const std::string& templateName, double x, double y, double z, std::int32_t useSectors,
            const std::vector<std::int32_t>& sectors) {
            // The flag arrives as a whole number and becomes a bool here: 1 and 2 count, and so
            // does -1, since only 0 means false. The sector list is passed on in either case. The
            // wrapper has six parameters and starts with a string, so it takes six arguments or
            // one list of six.
            return E::createActorFromMeta(templateName, x, y, z, useSectors != 0, sectors);
        });
    add(c, "getLightData", &E::getLightData);
    add(c, "saveLightData", &E::saveLightData);

    // ---- isometric actors ----
    add(c, "isIsometric", &E::isIsometric);
    add(c, "makeActorIsometric", &E::makeActorIsometric);
    // As with the other numbered names, this is an entry of its own, not an overload that would be
    // chosen by the arguments.
    add(c, "makeActorIsometric2", &E::makeActorIsometric2);
    add(c, "setWallBit", &E::setWallBit);
    add(c, "getDiffuse", &E::getDiffuse);
    // Reading and writing are two functions, not one field, so a write by name runs setDiffuse's
    // code. Binding such a value with staticField would let callers change it without that code.
    add(c, "setDiffuse", &E::setDiffuse);
    add(c, "setImageActor", &E::setImageActor);
    add(c, "getImageActor", &E::getImageActor);
    add(c, "setImageActor2", &E::setImageActor2);
    add(c, "getImageActor2", &E::getImageActor2);
    add(c, "setImageActorAnimation", &E::setImageActorAnimation);
    add(c, "getImageActorAnimation", &E::getImageActorAnimation);
    add(c, "gridActorPosition", &E::gridActorPosition);
    add(c, "setActorPosition", &E::setActorPosition);
    add(c, "gridActorVelocity", &E::gridActorVelocity);
    add(c, "setActorVelocity", &E::setActorVelocity);
    add(c, "getIsometricGravity", &E::getIsometricGravity);
    add(c, "setIsometricGravity", &E::setIsometricGravity);
    add(c, "zzCollision", &E::zzCollision);
    add(c, "newZCollisionListenerAC", &E::newZCollisionListenerAC);
    // The last letters tell three distinct listeners apart; a call must spell the one it wants.
    add(c, "newZCollisionListenerAT", &E::newZCollisionListenerAT);
    add(c, "newZCollisionListenerAG", &E::newZCollisionListenerAG);
    add(c, "zMinBound", &E::zMinBound);
    add(c, "zMaxBound", &E::zMaxBound);
    add(c, "setZMinBound", &E::setZMinBound);
    add(c, "setZMaxBound", &E::setZMaxBound);
    add(c, "isOnFloor", &E::isOnFloor);
    add(c, "zGravity", &E::zGravity);
    add(c, "setZGravity", &E::setZGravity);
    add(c, "zFloor", &E::zFloor);
    add(c, "setZFloor", &E::setZFloor);
    add(c, "setVisibility", &E::setVisibility);
    add(c, "setLightBlocker", &E::setLightBlocker);
    add(c, "isLightBlocker", &E::isLightBlocker);
    add(c, "getOffset", &E::getOffset);
    add(c, "setOffset", &E::setOffset);
    add(c, "setDrawStackOffset", &E::setDrawStackOffset);
    add(c, "getDrawStackOffset", &E::getDrawStackOffset);
    add(c, "getOriginX", &E::getOriginX);
    add(c, "getOriginY", &E::getOriginY);
    add(c, "setOriginX", &E::setOriginX);
    add(c, "setOriginY", &E::setOriginY);
    add(c, "setFloor", &E::setFloor);
    add(c, "getFloor", &E::getFloor);
    add(c, "setSloped", &E::setSloped);
    add(c, "setSlopeX", &E::setSlopeX);
    add(c, "setSlopeY", &E::setSlopeY);
    add(c, "setIntX", &E::setIntX);
    add(c, "setIntY", &E::setIntY);
    add(c, "firstFloorBelow", &E::firstFloorBelow);
    add(c, "layerToFloor", &E::layerToFloor);

    // ---- actor lighting ----
    add(c, "setLightActor", &E::setLightActor);
    add(c, "setLightImage", &E::setLightImage);
    add(c, "deleteLightActor", &E::deleteLightActor);
    add(c, "registerLightF", &E::registerLightF);
    add(c, "registerLightD", &E::registerLightD);
    add(c, "removeLight", &E::removeLight);
    add(c, "registerIlluminable", &E::registerIlluminable);
    // Seven names share this stem and each is bound to its own function. A caller with more
    // arguments does not slide from one to the next. Those whose signature has more than five
    // parameters, the first not a list, also accept one list, so two neighbours here can differ in
    // the forms of call they take.
    add(c, "registerIlluminableK", &E::registerIlluminableK);
    add(c, "registerIlluminableT", &E::registerIlluminableT);
    add(c, "registerIlluminable32", &E::registerIlluminable32);
    add(c, "registerIlluminable33", &E::registerIlluminable33);
    add(c, "registerIlluminable34", &E::registerIlluminable34);
    add(c, "registerIlluminable35", &E::registerIlluminable35);
    add(c, "removeIlluminable", &E::removeIlluminable);
    add(c, "isLight", &E::isLight);
    add(c, "isIlluminable", &E::isIlluminable);
    add(c, "setShadowMultiplier", &E::setShadowMultiplier);
    add(c, "getShadowMultiplier", &E::getShadowMultiplier);
    add(c, "setActorLightReach", &E::setActorLightReach);
    add(c, "getActorLightReach", &E::getActorLightReach);
    add(c, "setActorLightSpecularity", &E::setActorLightSpecularity);
    add(c, "getActorLightSpecularity", &E::getActorLightSpecularity);
    add(c, "setActorLightPower", &E::setActorLightPower);
    add(c, "getActorLightPower", &E::getActorLightPower);
    add(c, "setActorAmbientLight", &E::setActorAmbientLight);
    add(c, "getActorAmbientLight", &E::getActorAmbientLight);
    add(c, "setActorLightLevel", &E::setActorLightLevel);
    add(c, "getActorLightLevel", &E::getActorLightLevel);
    add(c, "setActorLightDirX", &E::setActorLightDirX);
    add(c, "getActorLightDirX", &E::getActorLightDirX);
    add(c, "setActorLightDirY", &E::setActorLightDirY);
    add(c, "getActorLightDirY", &E::getActorLightDirY);
    add(c, "setActorLightDirZ", &E::setActorLightDirZ);
    add(c, "getActorLightDirZ", &E::getActorLightDirZ);
    add(c, "setActorLightDirA", &E::setActorLightDirA);
    add(c, "getActorLightDirA", &E::getActorLightDirA);
    add(c, "setGridLightOffsetX", &E::setGridLightOffsetX);
    // Here the reading side has no "get" in front, unlike the direction members above, and the
    // strings follow the C++ names exactly. Making them uniform would break callers that use the
    // present names.
    add(c, "gridLightOffsetX", &E::gridLightOffsetX);
    add(c, "setGridLightOffsetY", &E::setGridLightOffsetY);
    add(c, "gridLightOffsetY", &E::gridLightOffsetY);
    add(c, "setGridLightOffsetZ", &E::setGridLightOffsetZ);
    add(c, "gridLightOffsetZ", &E::gridLightOffsetZ);
    add(c, "gridActorLX", &E::gridActorLX);
    add(c, "gridActorLY", &E::gridActorLY);
    add(c, "gridActorLZ", &E::gridActorLZ);
    add(c, "setLightReach", &E::setLightReach);
    add(c, "updateAllLights", &E::updateAllLights);
    add(c, "updateViewboxLights", &E::updateViewboxLights);
    add(c, "forceLightUpdate", &E::forceLightUpdate);
    add(c, "setMinimumAmbient", &E::setMinimumAmbient);

    // ---- sectors, camera and line of sight ----
    // By name the actor's list comes as a list of its entries, empty for none.
    c.rawStaticMethod("getSectors", [](DynamicArray& args) -> Dynamic {
        // This binding sees the raw arguments, so it has to guard against an empty list itself;
        // args[0] would otherwise read past the end. A missing argument becomes a null actor,
        // which is passed on to getSectors.
        auto actor = args.empty() ? nullptr : args[0].getObjectAs<com::quorbel::models::Actor>();
        // The result is a pointer to a list and may be null, which is why this member does not go
        // through add.
        auto* list = OrvintEngine::getSectors(actor);
        // Null turns into an empty list, so a caller by name can loop over the result or take its
        // length without testing for null first. A list with the entries 3 and 5 comes back as
        // those two entries.
        return list ? platform::core::toDynamic(*list) : Dynamic::array({});
    });
    add(c, "addSector", &E::addSector);
    add(c, "deleteSector", &E::deleteSector);
    add(c, "isSectorVisible", &E::isSectorVisible);
    // sectorFor and sectorAt, like sameSector and sameSectorAs below, are bound as different
    // functions and are not aliases of one another here.
    add(c, "sectorFor", &E::sectorFor);
    add(c, "sectorAt", &E::sectorAt);
    add(c, "sameSector", &E::sameSector);
    add(c, "sameSectorAs", &E::sameSectorAs);
    add(c, "updateSector", &E::updateSector);
    add(c, "showAllSectors", &E::showAllSectors);
    add(c, "hideAllSectors", &E::hideAllSectors);
    add(c, "showSector", &E::showSector);
    add(c, "hideSector", &E::hideSector);
    add(c, "showXORSector", &E::showXORSector);
    add(c, "hideXORSector", &E::hideXORSector);
    add(c, "aCanSeeb", &E::aCanSeeb);
    add(c, "xyzCanSeexyz", &E::xyzCanSeexyz);
    add(c, "getTileSightRadius", &E::getTileSightRadius);
    add(c, "exportSightMap", &E::exportSightMap);
    add(c, "forceRegenerate", &E::forceRegenerate);
    add(c, "isMovingCamera", &E::isMovingCamera);
    add(c, "getCameraSector", &E::getCameraSector);
    // The camera's sector and its coordinates have separate setters, and no entry in this block
    // ties them together.
    add(c, "setCameraSector", &E::setCameraSector);
    add(c, "getCameraSectorX", &E::getCameraSectorX);
    add(c, "getCameraSectorY", &E::getCameraSectorY);
    add(c, "getCameraSectorZ", &E::getCameraSectorZ);
    add(c, "getCameraX", &E::getCameraX);
    add(c, "getCameraY", &E::getCameraY);
    add(c, "getCameraZ", &E::getCameraZ);
    add(c, "setCameraX", &E::setCameraX);
    add(c, "setCameraY", &E::setCameraY);
    add(c, "setCameraZ", &E::setCameraZ);
    add(c, "moveCameraToXYZ", &E::moveCameraToXYZ);
    // The plain and the numbered move are both kept reachable; which form of call each accepts
    // follows from its own parameter count.
    add(c, "moveCameraToXYZ2", &E::moveCameraToXYZ2);
    add(c, "getViewWidth", &E::getViewWidth);
    add(c, "getViewHeight", &E::getViewHeight);
    add(c, "getViewDepth", &E::getViewDepth);
    add(c, "setViewWidth", &E::setViewWidth);
    add(c, "setViewHeight", &E::setViewHeight);
    add(c, "setViewDepth", &E::setViewDepth);
    add(c, "setDrawFrame", &E::setDrawFrame);
    add(c, "setFrameColor", &E::setFrameColor);
    add(c, "drawActorX", &E::drawActorX);
    add(c, "drawActorY", &E::drawActorY);
    add(c, "updatePlayerPosition", &E::updatePlayerPosition);
    add(c, "initializePlayerPosition", &E::initializePlayerPosition);
    add(c, "optimizeWalls", &E::optimizeWalls);

    // ---- coordinate conversions and geometry ----
    add(c, "xSceneAtRC", &E::xSceneAtRC);
    add(c, "ySceneAtRC", &E::ySceneAtRC);
    add(c, "xSceneAtGridXYZ", &E::xSceneAtGridXYZ);
    add(c, "ySceneAtGridXYZ", &E::ySceneAtGridXYZ);
    add(c, "xGridAtSceneXYZ", &E::xGridAtSceneXYZ);
    add(c, "yGridAtSceneXYZ", &E::yGridAtSceneXYZ);
    add(c, "columnAtSceneXY", &E::columnAtSceneXY);
    add(c, "rowAtSceneXY", &E::rowAtSceneXY);
    add(c, "columnAtGridX", &E::columnAtGridX);
    add(c, "rowAtGridY", &E::rowAtGridY);
    add(c, "levelAtGridZ", &E::levelAtGridZ);
    add(c, "sceneAngleToGrid", &E::sceneAngleToGrid);
    add(c, "gridAngleToScene", &E::gridAngleToScene);
    // Every parameter counts separately towards the limit of five. A function taking two line
    // segments as eight plain numbers would thus accept eight arguments or one list of eight, in
    // the order of its parameters.
    add(c, "linesIntersect", &E::linesIntersect);
    add(c, "intersect_s", &E::intersect_s);
    add(c, "intersect_t", &E::intersect_t);
    add(c, "pointInQuadrilateral", &E::pointInQuadrilateral);
    add(c, "clipQuadrilateralAsArray", &E::clipQuadrilateralAsArray);
    add(c, "bsCover", &E::bsCover);
    // A function whose first parameter is a list stays on the plain road even with six or more
    // parameters, so its list argument is handed over whole.
    add(c, "bsCoverList", &E::bsCoverList);
    add(c, "randomNormal", &E::randomNormal);

    // ---- map, sector, light and wall inspection ----
    add(c, "getMapNodeByName", &E::getMapNodeByName);
    add(c, "getSectorByID", &E::getSectorByID);
    add(c, "getMapWidth", &E::getMapWidth);
    add(c, "getMapHeight", &E::getMapHeight);
    add(c, "getMapDepth", &E::getMapDepth);
    add(c, "addVLight", &E::addVLight);
    add(c, "addVLightByName", &E::addVLightByName);
    add(c, "moveVLight", &E::moveVLight);
    add(c, "doRecast", &E::doRecast);
    add(c, "castShadows", &E::castShadows);
    // The variant by name is bound beside doRecast as its own entry, the same pattern as addVLight
    // and addVLightByName.
    add(c, "doRecastByName", &E::doRecastByName);
    add(c, "setLightColor", &E::setLightColor);
    add(c, "setLightRadius", &E::setLightRadius);
    add(c, "setLightFRadius", &E::setLightFRadius);
    add(c, "setLightambient", &E::setLightambient);
    add(c, "setLightSpot", &E::setLightSpot);
    add(c, "getSectorImage", &E::getSectorImage);
    add(c, "getOVCount", &E::getOVCount);
    add(c, "getOVX", &E::getOVX);
    add(c, "getOVY", &E::getOVY);
    add(c, "getOVWidth", &E::getOVWidth);
    add(c, "getOVHeight", &E::getOVHeight);
    add(c, "getOVFloorID", &E::getOVFloorID);
    add(c, "getOVImage", &E::getOVImage);
    add(c, "getWallCount", &E::getWallCount);
    add(c, "getWallX", &E::getWallX);
    add(c, "getWallY", &E::getWallY);
    add(c, "getWallID", &E::getWallID);
    add(c, "getWallWidth", &E::getWallWidth);
    add(c, "getWallHeight", &E::getWallHeight);
    add(c, "getSRLayer", &E::getSRLayer);
    add(c, "getWallVisible", &E::getWallVisible);
    // The variable current_wall_id is also bound as a field at the top. Reading the field goes
    // straight to the stored value, while this entry runs the function.
    add(c, "getCurrentWallId", &E::getCurrentWallId);
    add(c, "getWallImage", &E::getWallImage);
    add(c, "getWallImageWithShadow", &E::getWallImageWithShadow);
    add(c, "getWallFaceCount", &E::getWallFaceCount);
    add(c, "getWallFaceX", &E::getWallFaceX);
    add(c, "getWallFaceY", &E::getWallFaceY);
    add(c, "getWallFaceWidth", &E::getWallFaceWidth);
    add(c, "getWallFaceHeight", &E::getWallFaceHeight);
    add(c, "getWallFaceImage", &E::getWallFaceImage);
    // A function that returns an image needs the full type of that image for the conversion of its
    // result, which a forward declaration would not give.
    add(c, "getWallFaceShadow", &E::getWallFaceShadow);

    // ---- diagnostics ----
    add(c, "updateramusage", &E::updateramusage);
    add(c, "ramusage", &E::ramusage);
    add(c, "rammb", &E::rammb);
    add(c, "ncomma", &E::ncomma);
    add(c, "printStuff", &E::printStuff);
    // The test and trace functions are bound like the rest, with no build condition around them,
    // so they can be called by name in every build that contains this block.
    add(c, "traceSDW", &E::traceSDW);
    add(c, "traceSectorGraph", &E::traceSectorGraph);
    add(c, "settempimage", &E::settempimage);
    add(c, "drawtest", &E::drawtest);
    add(c, "drawtest2", &E::drawtest2);
    add(c, "draw_wall", &E::draw_wall);
    add(c, "polygonFunctionsTest", &E::polygonFunctionsTest);
    add(c, "quadCoverTest", &E::quadCoverTest);
    add(c, "graphTest", &E::graphTest);
    add(c, "soundTest", &E::soundTest);
    add(c, "testAITarget", &E::testAITarget);
    add(c, "gcmemtest", &E::gcmemtest);
    // A function added after this one needs only another add line, unless it has default values,
    // may return a null list or should have its result dropped; for those, follow the special
    // bindings above.
    add(c, "onFinish", &E::onFinish);
}
