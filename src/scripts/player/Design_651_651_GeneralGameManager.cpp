/*
 * Drives the isometric world and answers where actors stand. Each update passes through step to
 * the world update. Camera Follow asks _customBlock_GMM_Sector for its actor's sector and, when
 * the camera has settled, shouts UpdatePlayerSector to the scene; the handler here passes that on
 * as CheckPlayerSector to the actors of three groups, the message on which a spikeball post starts
 * or stops its orbit. The sector query also leaves the cell it found in _row, _col and _level, so
 * these describe the last actor asked about.
 */
#include "scripts/player/Design_651_651_GeneralGameManager.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/VActor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <utility>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using GGM = Design_651_651_GeneralGameManager;

// Both arguments are ignored, and the factory below passes 0 and null for them. The constructor
// only fills the table from display names to member names.
GGM::Design_651_651_GeneralGameManager(std::int32_t, com::quorbel::Engine*) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"row", "_row"},
        {"col", "_col"},
        {"level", "_level"},
        {"Player", "_Player"},
        {"Graph Name", "_GraphName"},
        {"Sectors Wide", "SectorsWide"},
        {"Sectors High", "SectorsHigh"},
        {"r sector", "_rsector"},
        {"c sector", "_csector"},
        {"l sector", "_lsector"},
        {"Tiles Width", "_TilesWidth"},
        {"Tiles Height", "_TilesHeight"},
        {"Tiles Depth", "_TilesDepth"},
        {"Level Maps", "_LevelMaps"},
        {"Node Count", "_NodeCount"},
        {"Connection Count", "_ConnectionCount"},
        {"d", "_d"},
        {"r", "_r"},
        {"c", "_c"},
        {"r2", "_r2"},
        {"c2", "_c2"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void GGM::init() {
    // The listener must not own the manager, so it locks a weak pointer on each update and does
    // nothing when the manager is gone.
    std::weak_ptr<GGM> weak = std::static_pointer_cast<GGM>(shared_from_this());
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->step();
                               return Dynamic();
                           }));
}

void GGM::forwardMessage(const std::string&) {}

void GGM::step() {
    // Nothing else in this class advances the world, so disabling this behaviour stops the updates
    // it gives.
    if (wrapperEnabled()) OrvintEngine::worldUpdate();
}

double GGM::_customBlock_GMM_Sector(const Dyn& value) {
    const auto actor = platform::core::fromDynamic<com::quorbel::ActorPtr>(value);
    // Returns before the cell fields are touched, so they keep the values of the last valid query.
    // Camera Follow takes the negative answer as no sector.
    if (!actor) {
        TRACE("General Game Manager.GMM_Sector: no actor");
        return -1;
    }
    using platform::core::floorTo;
    std::int32_t row = 0, col = 0, level = 0;
    // The order of the three cases matters: an isometric actor is asked for its own grid position
    // (axis 0 is x, 1 is y, 2 is z), and only one that is not is tried as a VActor.
    if (OrvintEngine::isIsometric(actor)) {
        row = OrvintEngine::rowAtGridY(OrvintEngine::gridActorPosition(1, actor));
        col = OrvintEngine::columnAtGridX(OrvintEngine::gridActorPosition(0, actor));
        level = OrvintEngine::levelAtGridZ(OrvintEngine::gridActorPosition(2, actor));
    } else if (const auto va = std::dynamic_pointer_cast<VActor>(actor->orvintData)) {
        // A VActor's owner stands where it is drawn, not on its level's strip: its own grid
        // point names the cell.
        row = OrvintEngine::rowAtGridY(va->gy);
        col = OrvintEngine::columnAtGridX(va->gx);
        level = OrvintEngine::levelAtGridZ(va->gz);
    } else {
        // Plain actors are placed by scene position, where x carries both level and column because
        // the levels stand side by side, each one map width wide.
        const double x = actor->getX();
        const double y = actor->getY();
        const double width = OrvintEngine::getDimension(0);
        const double tileW = OrvintEngine::getTileDimension(0);
        const double tileH = OrvintEngine::getTileDimension(1);
        // A map of no size (none shown) divides by 0: floorTo takes the infinities and NaN to
        // the int range and 0.
        row = floorTo<std::int32_t>(y / tileH);
        // With a width of 640 and tiles of 32, x = 1500 gives level 2, and 1500 - 1280 = 220 gives
        // column 6. Level has to come first, as the column is measured from the start of its
        // strip.
        level = floorTo<std::int32_t>(x / width);
        col = floorTo<std::int32_t>((x - width * level) / tileW);
    }
    _row = row;
    _col = col;
    _level = level;
    // Row, column and level are passed as whole numbers, and the result is handed on without a
    // check, so callers test for a negative sector themselves.
    return OrvintEngine::sectorAt(row, col, level);
}

void GGM::_customEvent_UpdatePlayerSector() {
    TRACE("UpdatePlayerSector");
    for (const std::int32_t id : SECTOR_GROUPS) {
        // Without an engine, or when a group does not exist, that id is skipped and the others are
        // still served.
        const auto group = Script::engine() ? Script::getActorGroup(id) : nullptr;
        if (!group) continue;
        // The length is read again after each shout: one that joins meanwhile is reached too.
        for (std::size_t i = 0; i < group->list.size(); ++i) {
            // The element is copied out because the shout runs other behaviours, which may change
            // the list; an index and a copy stay usable where an iterator or reference into a
            // grown list might not.
            const auto a = group->list[i];
            // Dead and recycled actors can still be listed, and are not told.
            if (a && !a->dead && !a->recycled) a->shout("_customEvent_CheckPlayerSector", Dynamic());
        }
    }
}

}  // namespace scripts

using scripts::Design_651_651_GeneralGameManager;

ORVINT_REGISTER_CLASS(Design_651_651_GeneralGameManager, "scripts.Design_651_651_GeneralGameManager",
                      com::quorbel::behavior::SceneScript) {
    using G = Design_651_651_GeneralGameManager;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<G>(0, nullptr); });
    // Other behaviours reach these members by string, as Camera Follow does with
    // "_customBlock_GMM_Sector", so renaming one here breaks such callers without a compile error.
    c.field("_row", &G::_row)
        .field("_col", &G::_col)
        .field("_level", &G::_level)
        .field("_Player", &G::_Player)
        .field("_GraphName", &G::_GraphName)
        .field("SectorsWide", &G::SectorsWide)
        .field("SectorsHigh", &G::SectorsHigh)
        .field("_rsector", &G::_rsector)
        .field("_csector", &G::_csector)
        .field("_lsector", &G::_lsector)
        .field("_TilesWidth", &G::_TilesWidth)
        .field("_TilesHeight", &G::_TilesHeight)
        .field("_TilesDepth", &G::_TilesDepth)
        .field("_LevelMaps", &G::_LevelMaps)
        .field("_NodeCount", &G::_NodeCount)
        .field("_ConnectionCount", &G::_ConnectionCount)
        .field("_d", &G::_d)
        .field("_r", &G::_r)
        .field("_c", &G::_c)
        .field("_r2", &G::_r2)
        .field("_c2", &G::_c2)
        .method("_customEvent_UpdatePlayerSector", &G::_customEvent_UpdatePlayerSector)
        .method("_customBlock_GMM_Sector", &G::_customBlock_GMM_Sector);
}
