// The root of a scene file: its size, gravity and tiles, and the lists of placed actors, layers,
// joints, regions, behaviours, terrain and terrain regions.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsActorInstance.h"
#include "com/quorbel/io/mbs/MbsRegion.h"
#include "com/quorbel/io/mbs/MbsSnippet.h"
#include "com/quorbel/io/mbs/MbsTerrainRegion.h"
#include "com/quorbel/io/mbs/MbsWireframe.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_SCENE_FIELDS(F) \
    F(BOOL, retainAtlases, RetainAtlases, _) \
    F(INT, depth, Depth, _) \
    F(STRING, description, Description, _) \
    F(INT, eventSnippetID, EventSnippetID, _) \
    F(INT, extendedHeight, ExtendedHeight, _) \
    F(INT, extendedWidth, ExtendedWidth, _) \
    F(INT, extendedX, ExtendedX, _) \
    F(INT, extendedY, ExtendedY, _) \
    F(STRING, format, Format, _) \
    F(FLOAT, gravityX, GravityX, _) \
    F(FLOAT, gravityY, GravityY, _) \
    F(INT, height, Height, _) \
    F(INT, id, Id, _) \
    F(STRING, name, Name, _) \
    F(STRING, revision, Revision, _) \
    F(INT, savecount, Savecount, _) \
    F(INT, tileDepth, TileDepth, _) \
    F(INT, tileHeight, TileHeight, _) \
    F(INT, tileWidth, TileWidth, _) \
    F(STRING, type, Type, _) \
    F(INT, width, Width, _) \
    F(LIST, actorInstances, ActorInstances, MbsActorInstance) \
    F(INT_LIST, atlasMembers, AtlasMembers, _) \
    F(DYNAMIC_LIST, layers, Layers, _) \
    F(DYNAMIC_LIST, joints, Joints, _) \
    F(LIST, regions, Regions, MbsRegion) \
    F(LIST, snippets, Snippets, MbsSnippet) \
    F(LIST, terrain, Terrain, MbsWireframe) \
    F(LIST, terrainRegions, TerrainRegions, MbsTerrainRegion)

class MbsScene : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsScene, ::mbs::core::MbsObject, MBS_SCENE, MBS_SCENE_FIELDS)
};

}  // namespace com::quorbel::io::mbs
