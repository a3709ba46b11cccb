// Each content model type beside the engine record type it becomes, as one table of
// (conversion, model member, record accessor). The record writer (RecordWriter.cpp) and the
// game-directory reader (GameReader.cpp) expand the same tables, so a member is paired with its
// record field once; a new kind of record is one table here plus whatever it has outside a table.
//
//   #define GAMEDATA_GROUP(F) F(SAME, id, Id) F(SAME, name, Name)
//   GAMEDATA_RECORD(Group, MbsCollisionGroup, GAMEDATA_GROUP)
//
// makes putFields(RecordOut&, MbsCollisionGroup&, const Group&), which calls setId, setName, and
// getFields(RecordIn&, MbsCollisionGroup&, Group&), which calls getId, getName. Conversions:
//   SAME     the member has the field's type (int, bool, text)
//   SINGLE   a float member of a FLOAT field (the record keeps a double)
//   INTS     std::vector<int32_t> of an INT_LIST field
//   POINTS   std::vector<Point> of a LIST(MbsPoint) field
//   POINT    Point of an INLINE(MbsPoint) field
//   VALUE    Value of a DYNAMIC field
//   RECORDS  a vector of another table's model, of a LIST field of that table's record type
// GAMEDATA_RECORD_TABLE makes putTable/getTable only, for a type that also has members outside a
// table (references with their "none" values, recipes, the kinds of layers, joints and regions):
// its putFields/getFields are written by hand, call the table, and are declared below.
#pragma once

#include "Content.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "com/quorbel/io/mbs/MbsActorType.h"
#include "com/quorbel/io/mbs/MbsAnimShape.h"
#include "com/quorbel/io/mbs/MbsAnimation.h"
#include "com/quorbel/io/mbs/MbsAtlas.h"
#include "com/quorbel/io/mbs/MbsAttribute.h"
#include "com/quorbel/io/mbs/MbsAttributeDef.h"
#include "com/quorbel/io/mbs/MbsAutotileFormat.h"
#include "com/quorbel/io/mbs/MbsBackground.h"
#include "com/quorbel/io/mbs/MbsBlock.h"
#include "com/quorbel/io/mbs/MbsCircle.h"
#include "com/quorbel/io/mbs/MbsCollisionGroup.h"
#include "com/quorbel/io/mbs/MbsCollisionPair.h"
#include "com/quorbel/io/mbs/MbsCollisionShape.h"
#include "com/quorbel/io/mbs/MbsColorBackground.h"
#include "com/quorbel/io/mbs/MbsCorners.h"
#include "com/quorbel/io/mbs/MbsEvent.h"
#include "com/quorbel/io/mbs/MbsFont.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsGradientBackground.h"
#include "com/quorbel/io/mbs/MbsHingeJoint.h"
#include "com/quorbel/io/mbs/MbsImageBackground.h"
#include "com/quorbel/io/mbs/MbsInteractiveLayer.h"
#include "com/quorbel/io/mbs/MbsMapElement.h"
#include "com/quorbel/io/mbs/MbsMusic.h"
#include "com/quorbel/io/mbs/MbsPolyRegion.h"
#include "com/quorbel/io/mbs/MbsPolygon.h"
#include "com/quorbel/io/mbs/MbsScene.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsSlidingJoint.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/io/mbs/MbsSprite.h"
#include "com/quorbel/io/mbs/MbsStickJoint.h"
#include "com/quorbel/io/mbs/MbsTerrainRegion.h"
#include "com/quorbel/io/mbs/MbsTile.h"
#include "com/quorbel/io/mbs/MbsTileset.h"
#include "com/quorbel/io/mbs/MbsWireframe.h"
#include "mbs/io/MbsWriter.h"

namespace gamedata {

namespace rec = com::quorbel::io::mbs;

// Writing: dynamic values become new lists of the writer.
struct RecordOut {
    ::mbs::io::MbsWriter& writer;
    // Hands `v` to `set` as a primitive or as the view of a new list.
    void value(const Value& v, const std::function<void(const ::mbs::io::MbsDynamicHelper::Value&)>& primitive,
               const std::function<void(const ::mbs::core::MbsObject&)>& view);
};

// Reading: faults name the file.
struct RecordIn {
    const std::string& path;
    Value value(const ::mbs::io::MbsDynamicHelper::Value& v, int depth = 0) const;
};

void putInts(::mbs::io::MbsIntList& list, const std::vector<int32_t>& values);
std::vector<int32_t> getInts(::mbs::io::MbsIntList& list);
void putPoint(rec::MbsPoint& p, const Point& v);
Point getPoint(rec::MbsPoint& p);
void putPoints(::mbs::io::MbsRecordList<rec::MbsPoint>& list, const std::vector<Point>& points);
std::vector<Point> getPoints(::mbs::io::MbsRecordList<rec::MbsPoint>& list);

template <class V>
int lengthOf(const V& v) {
    return static_cast<int>(v.size());
}

// clang-format off
#define GAMEDATA_PUT_SAME(m, N)    r.set##N(x.m);
#define GAMEDATA_GET_SAME(m, N)    x.m = r.get##N();
#define GAMEDATA_PUT_SINGLE(m, N)  r.set##N(x.m);
#define GAMEDATA_GET_SINGLE(m, N)  x.m = static_cast<float>(r.get##N());
#define GAMEDATA_PUT_INTS(m, N)    putInts(r.create##N(lengthOf(x.m)), x.m);
#define GAMEDATA_GET_INTS(m, N)    x.m = getInts(r.get##N());
#define GAMEDATA_PUT_POINTS(m, N)  putPoints(r.create##N(lengthOf(x.m)), x.m);
#define GAMEDATA_GET_POINTS(m, N)  x.m = getPoints(r.get##N());
#define GAMEDATA_PUT_POINT(m, N)   putPoint(r.get##N(), x.m);
#define GAMEDATA_GET_POINT(m, N)   x.m = getPoint(r.get##N());
#define GAMEDATA_PUT_VALUE(m, N)                                                          \
    out.value(x.m, [&](const ::mbs::io::MbsDynamicHelper::Value& v) { r.set##N(v); }, \
              [&](const ::mbs::core::MbsObject& v) { r.set##N(v); });
#define GAMEDATA_GET_VALUE(m, N)   x.m = in.value(r.get##N());
#define GAMEDATA_PUT_RECORDS(m, N)                                      \
    {                                                                   \
        auto& list = r.create##N(lengthOf(x.m));                        \
        for (auto& e : x.m) putFields(out, *list.getNextObject(), e);   \
    }
#define GAMEDATA_GET_RECORDS(m, N)                                      \
    {                                                                   \
        auto& list = r.get##N();                                        \
        x.m.clear();                                                    \
        for (int k = 0, n = list.length(); k < n; ++k) {                \
            typename std::decay_t<decltype(x.m)>::value_type e;         \
            getFields(in, *list.getNextObject(), e);                    \
            x.m.push_back(std::move(e));                                \
        }                                                               \
    }
#define GAMEDATA_PUT(K, m, N) GAMEDATA_PUT_##K(m, N)
#define GAMEDATA_GET(K, m, N) GAMEDATA_GET_##K(m, N)
// clang-format on

#define GAMEDATA_RECORD_TABLE(Model, Record, TABLE)                        \
    inline void putTable(RecordOut& out, Record& r, const Model& x) {      \
        (void)out;                                                         \
        TABLE(GAMEDATA_PUT)                                                \
    }                                                                      \
    inline void getTable(RecordIn& in, Record& r, Model& x) {              \
        (void)in;                                                          \
        TABLE(GAMEDATA_GET)                                                \
    }

#define GAMEDATA_RECORD(Model, Record, TABLE)                                                   \
    GAMEDATA_RECORD_TABLE(Model, Record, TABLE)                                                 \
    inline void putFields(RecordOut& out, Record& r, const Model& x) { putTable(out, r, x); }   \
    inline void getFields(RecordIn& in, Record& r, Model& x) { getTable(in, r, x); }

// Declares the hand-written pair of a type with members outside its table.
#define GAMEDATA_RECORD_BY_HAND(Model, Record)                  \
    void putFields(RecordOut& out, Record& r, const Model& x); \
    void getFields(RecordIn& in, Record& r, Model& x);

// ---------------------------------------------------------------------------------------------
// game.mbs

#define GAMEDATA_COLLISION_SHAPE(F) F(SAME, id, Id) F(POINTS, points, Points)
GAMEDATA_RECORD(CollisionShape, rec::MbsCollisionShape, GAMEDATA_COLLISION_SHAPE)

#define GAMEDATA_ATLAS(F) F(SAME, id, Id) F(SAME, name, Name) F(SAME, allScenes, AllScenes)
GAMEDATA_RECORD_TABLE(Atlas, rec::MbsAtlas, GAMEDATA_ATLAS)
GAMEDATA_RECORD_BY_HAND(Atlas, rec::MbsAtlas)   // members: references by id

#define GAMEDATA_CORNERS(F) \
    F(POINT, topLeft, TopLeft) F(POINT, topRight, TopRight) F(POINT, bottomLeft, BottomLeft) F(POINT, bottomRight, BottomRight)
GAMEDATA_RECORD(Corners, rec::MbsCorners, GAMEDATA_CORNERS)

#define GAMEDATA_AUTOTILE_FORMAT(F)                                                                  \
    F(SAME, id, Id) F(SAME, name, Name) F(SAME, across, Across) F(SAME, down, Down) \
    F(RECORDS, corners, Corners) F(INTS, flags, Flags)
GAMEDATA_RECORD(AutotileFormat, rec::MbsAutotileFormat, GAMEDATA_AUTOTILE_FORMAT)

#define GAMEDATA_GROUP(F) F(SAME, id, Id) F(SAME, name, Name)
GAMEDATA_RECORD(Group, rec::MbsCollisionGroup, GAMEDATA_GROUP)

GAMEDATA_RECORD_BY_HAND(Pair, rec::MbsCollisionPair)   // two references by id

#define GAMEDATA_GAME(F)                                                                              \
    F(RECORDS, shapes, Shapes) F(RECORDS, atlases, Atlases) F(RECORDS, autotileFormats, AutotileFormats) \
    F(RECORDS, groups, Groups) F(RECORDS, pairs, Cgroups)
GAMEDATA_RECORD_TABLE(GameSettings, rec::MbsGame, GAMEDATA_GAME)
GAMEDATA_RECORD_BY_HAND(GameSettings, rec::MbsGame)   // attributes: a map of values

// ---------------------------------------------------------------------------------------------
// behaviors.mbs

#define GAMEDATA_ATTRIBUTE_DEF(F)                                                                     \
    F(SAME, type, Type) F(VALUE, defaultValue, DefaultValue) F(SAME, description, Description)        \
    F(SAME, dropdown, Dropdown) F(SAME, fullname, Fullname) F(SAME, hidden, Hidden) F(SAME, id, Id) \
    F(SAME, name, Name) F(SAME, order, Order)
GAMEDATA_RECORD(AttributeDef, rec::MbsAttributeDef, GAMEDATA_ATTRIBUTE_DEF)

#define GAMEDATA_BLOCK(F) F(SAME, type, Type) F(SAME, id, Id) F(SAME, blockID, BlockID)
GAMEDATA_RECORD(BlockDef, rec::MbsBlock, GAMEDATA_BLOCK)

#define GAMEDATA_EVENT(F)                                                                  \
    F(SAME, displayName, DisplayName) F(SAME, enabled, Enabled) F(SAME, id, Id) \
    F(SAME, name, Name) F(SAME, order, Order) F(SAME, repeats, Repeats)
GAMEDATA_RECORD(EventDef, rec::MbsEvent, GAMEDATA_EVENT)

#define GAMEDATA_BEHAVIOR(F)                                                                          \
    F(SAME, event, AttachedEvent) F(SAME, actorID, ActorID) F(SAME, classname, Classname)             \
    F(SAME, description, Description) F(SAME, design, Design) F(SAME, drawOrder, DrawOrder)          \
    F(SAME, id, Id) F(SAME, name, Name) F(SAME, packageName, PackageName) F(SAME, sceneID, SceneID) \
    F(SAME, type, Type) F(RECORDS, attributes, Attributes) F(RECORDS, blocks, Blocks)                \
    F(RECORDS, events, Events)
GAMEDATA_RECORD(Behavior, rec::MbsSnippetDef, GAMEDATA_BEHAVIOR)

// A behaviour attached to an actor type, a placed actor or a scene.
GAMEDATA_RECORD_BY_HAND(Attachment, rec::MbsSnippet)

// ---------------------------------------------------------------------------------------------
// resources.mbs. The resource head and the recipe in the description are written by hand.

#define GAMEDATA_ANIM_SHAPE(F)                                                                   \
    F(SINGLE, density, Density) F(SINGLE, friction, Friction) F(SAME, groupId, GroupID)          \
    F(SAME, id, Id) F(SAME, name, Name) F(SINGLE, restitution, Restitution) F(SAME, sensor, Sensor)
GAMEDATA_RECORD_TABLE(AnimShape, rec::MbsAnimShape, GAMEDATA_ANIM_SHAPE)
GAMEDATA_RECORD_BY_HAND(AnimShape, rec::MbsAnimShape)   // the shape: a circle or a polygon record

#define GAMEDATA_ANIMATION(F)                                                                     \
    F(SAME, across, Across) F(SAME, down, Down) F(INTS, durations, Durations) F(SAME, id, Id)    \
    F(SAME, loop, Loop) F(SAME, name, Name) F(SAME, frames, NumFrames) F(SAME, originX, OriginX) \
    F(SAME, originY, OriginY) F(SAME, sync, Sync) F(SAME, version, Version)                       \
    F(RECORDS, shapes, Shapes)
GAMEDATA_RECORD_TABLE(Animation, rec::MbsAnimation, GAMEDATA_ANIMATION)
GAMEDATA_RECORD_BY_HAND(Animation, rec::MbsAnimation)   // the sheet's size from the frame size

#define GAMEDATA_SPRITE(F) \
    F(SAME, defaultAnimationId, DefaultAnimation) F(SAME, readableImages, ReadableImages) F(RECORDS, animations, Animations)
GAMEDATA_RECORD_TABLE(Sprite, rec::MbsSprite, GAMEDATA_SPRITE)

#define GAMEDATA_ACTOR_TYPE(F)                                                                        \
    F(SINGLE, angularDamping, AngularDamping) F(SAME, autoScale, AutoScale) F(SAME, bodyType, BodyType) \
    F(SAME, continuous, Continuous) F(SAME, eventSheetId, EventSnippetID)                              \
    F(SAME, fixedRotation, FixedRotation) F(SINGLE, friction, Friction) F(SAME, groupId, GroupID)     \
    F(SAME, ignoreGravity, IgnoreGravity) F(SINGLE, inertia, Inertia)                                  \
    F(SINGLE, linearDamping, LinearDamping) F(SINGLE, mass, Mass) F(SAME, pausable, Pausable)         \
    F(SAME, physicsMode, PhysicsMode) F(SINGLE, restitution, Restitution) F(SAME, spriteId, Sprite)   \
    F(SAME, isStatic, IsStatic) F(RECORDS, behaviors, Snippets)
GAMEDATA_RECORD_TABLE(ActorType, rec::MbsActorType, GAMEDATA_ACTOR_TYPE)

#define GAMEDATA_TILE(F)                                                                              \
    F(SAME, collision, Collision) F(SAME, metadata, Metadata) F(INTS, durations, Durations)           \
    F(SAME, frame, Frames) F(SAME, id, Id) F(SAME, order, Order) F(SAME, autotileId, Autotile)        \
    F(INTS, merge, AutotileMerge)
GAMEDATA_RECORD_TABLE(Tile, rec::MbsTile, GAMEDATA_TILE)
GAMEDATA_RECORD_BY_HAND(Tile, rec::MbsTile)   // autotile: a reference, -1 for none

#define GAMEDATA_TILESET(F)                                                                      \
    F(SAME, across, Across) F(SAME, down, Down) F(SAME, readableImages, ReadableImages)          \
    F(SAME, tileWidth, TileWidth) F(SAME, tileHeight, TileHeight) F(RECORDS, tiles, Tiles)
GAMEDATA_RECORD_TABLE(Tileset, rec::MbsTileset, GAMEDATA_TILESET)

#define GAMEDATA_BACKGROUND(F)                                                                        \
    F(SAME, readableImages, ReadableImages) F(SAME, height, Height) F(SAME, repeats, Repeats)          \
    F(SAME, resized, Resized) F(SAME, width, Width) F(SINGLE, parallaxX, XParallaxFactor)            \
    F(SINGLE, velocityX, XVelocity) F(SINGLE, parallaxY, YParallaxFactor) F(SINGLE, velocityY, YVelocity)
GAMEDATA_RECORD_TABLE(Background, rec::MbsBackground, GAMEDATA_BACKGROUND)

#define GAMEDATA_SOUND(F) \
    F(SAME, loop, Loop) F(SAME, pan, Pan) F(SAME, stream, Stream) F(SAME, type, Type) F(SAME, volume, Volume)
GAMEDATA_RECORD_TABLE(Sound, rec::MbsMusic, GAMEDATA_SOUND)

// ---------------------------------------------------------------------------------------------
// scenes.mbs and scene-<id>.mbs

// Nothing in the engine reads a scene header's description: it keeps the scene's source file.
#define GAMEDATA_SCENE_HEADER(F) F(SAME, id, Id) F(SAME, name, Name) F(SAME, file, Description)
GAMEDATA_RECORD(Scene, rec::MbsSceneHeader, GAMEDATA_SCENE_HEADER)

#define GAMEDATA_PLACEMENT(F)                                                                        \
    F(SINGLE, angle, Angle) F(SAME, aid, Aid) F(SAME, customized, Customized) F(SAME, groupId, GroupID) \
    F(SAME, typeId, Id) F(SAME, name, Name) F(SINGLE, scaleX, ScaleX) F(SINGLE, scaleY, ScaleY)       \
    F(SAME, x, X) F(SAME, y, Y) F(SAME, layerId, Z)
GAMEDATA_RECORD_TABLE(Placement, rec::MbsActorInstance, GAMEDATA_PLACEMENT)
GAMEDATA_RECORD_BY_HAND(Placement, rec::MbsActorInstance)   // behaviours only when customized

// The members every tile and image layer shares; the kinds add theirs by hand.
#define GAMEDATA_LAYER(F)                                                                           \
    F(SAME, id, Id) F(SAME, name, Name) F(SAME, order, Order) F(SAME, opacity, Opacity)             \
    F(SAME, blend, Blendmode) F(SINGLE, scrollX, ScrollFactorX) F(SINGLE, scrollY, ScrollFactorY) \
    F(SAME, visible, Visible) F(SAME, locked, Locked)
GAMEDATA_RECORD_TABLE(Layer, rec::MbsLayer, GAMEDATA_LAYER)

#define GAMEDATA_JOINT(F) \
    F(SAME, id, Id) F(SAME, name, Name) F(SAME, actor1, Actor1) F(SAME, actor2, Actor2) F(SAME, collide, Collide)
GAMEDATA_RECORD_TABLE(Joint, rec::MbsJoint, GAMEDATA_JOINT)
#define GAMEDATA_STICK_JOINT(F) F(SINGLE, damping, Damping) F(SINGLE, frequency, Frequency)
GAMEDATA_RECORD_TABLE(Joint, rec::MbsStickJoint, GAMEDATA_STICK_JOINT)
#define GAMEDATA_HINGE_JOINT(F)                                                                 \
    F(SAME, limit, Limit) F(SAME, motor, Motor) F(SINGLE, lower, Lower) F(SINGLE, upper, Upper) \
    F(SINGLE, torque, Torque) F(SINGLE, speed, Speed)
GAMEDATA_RECORD_TABLE(Joint, rec::MbsHingeJoint, GAMEDATA_HINGE_JOINT)
#define GAMEDATA_SLIDING_JOINT(F)                                                               \
    F(SAME, limit, Limit) F(SAME, motor, Motor) F(SINGLE, lower, Lower) F(SINGLE, upper, Upper) \
    F(SINGLE, force, Force) F(SINGLE, speed, Speed) F(SINGLE, axisX, X) F(SINGLE, axisY, Y)
GAMEDATA_RECORD_TABLE(Joint, rec::MbsSlidingJoint, GAMEDATA_SLIDING_JOINT)

#define GAMEDATA_REGION(F) F(SAME, color, Color) F(SAME, id, Id) F(SAME, name, Name) F(SAME, x, X) F(SAME, y, Y)
GAMEDATA_RECORD_TABLE(Region, rec::MbsRegion, GAMEDATA_REGION)

#define GAMEDATA_WIREFRAME(F) F(POINTS, points, Points) F(POINT, position, Position)
GAMEDATA_RECORD(Wireframe, rec::MbsWireframe, GAMEDATA_WIREFRAME)

#define GAMEDATA_SCENE(F)                                                                              \
    F(SAME, retainAtlases, RetainAtlases) F(SAME, eventSheetId, EventSnippetID)                        \
    F(SINGLE, gravityX, GravityX) F(SINGLE, gravityY, GravityY) F(SAME, height, Height) F(SAME, id, Id) \
    F(SAME, name, Name) F(SAME, tileHeight, TileHeight) F(SAME, tileWidth, TileWidth)                  \
    F(SAME, width, Width) F(RECORDS, actors, ActorInstances) F(INTS, atlasIds, AtlasMembers)
GAMEDATA_RECORD_TABLE(Scene, rec::MbsScene, GAMEDATA_SCENE)

}  // namespace gamedata
