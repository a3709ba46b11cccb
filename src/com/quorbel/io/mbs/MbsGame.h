// The root of the game-settings file: collision shapes, atlases, autotile formats, groups,
// colliding group pairs and the initial game attributes.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsAtlas.h"
#include "com/quorbel/io/mbs/MbsAutotileFormat.h"
#include "com/quorbel/io/mbs/MbsCollisionGroup.h"
#include "com/quorbel/io/mbs/MbsCollisionPair.h"
#include "com/quorbel/io/mbs/MbsCollisionShape.h"
#include "com/quorbel/io/mbs/MbsMapElement.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_GAME_FIELDS(F) \
    F(LIST, shapes, Shapes, MbsCollisionShape) \
    F(LIST, atlases, Atlases, MbsAtlas) \
    F(LIST, autotileFormats, AutotileFormats, MbsAutotileFormat) \
    F(LIST, groups, Groups, MbsCollisionGroup) \
    F(LIST, cgroups, Cgroups, MbsCollisionPair) \
    F(LIST, gameAttributes, GameAttributes, MbsMapElement)

class MbsGame : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsGame, ::mbs::core::MbsObject, MBS_GAME, MBS_GAME_FIELDS)
};

}  // namespace com::quorbel::io::mbs
