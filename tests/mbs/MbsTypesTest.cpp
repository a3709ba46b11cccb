// Record types, field offsets and the engine's typedef set.
#include <gtest/gtest.h>

#include <string>

#include "com/quorbel/io/mbs/MbsActorInstance.h"
#include "com/quorbel/io/mbs/MbsCircle.h"
#include "com/quorbel/io/mbs/MbsCorners.h"
#include "com/quorbel/io/mbs/MbsPolyRegion.h"
#include "com/quorbel/io/mbs/MbsScene.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/io/mbs/MbsStickJoint.h"
#include "com/quorbel/io/mbs/MbsTileset.h"
#include "com/quorbel/io/mbs/MbsWireframe.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "mbs/core/MbsTypes.h"
#include "mbs/core/header/MbsHeader.h"

using namespace com::quorbel::io::mbs;
using mbs::core::ComposedType;
using mbs::core::MbsTypes;
using mbs::core::MbsTypedefSet;
using mbs::core::header::MbsHeader;
using platform::core::Error;

namespace {

// Every engine record type: typecode, name, parent, size.
struct TypeRow {
    // The number the set must give this type in both directions: getType(code) has to find it and
    // getTypecode has to return it. Rows begin at 9 because codes 0 to 8 belong to the basic and
    // header types.
    int code;
    const char* name;
    // An empty string stands for no parent; the test puts "" in place of the name when getParent()
    // is null.
    const char* parent;
    // Size in bytes with the parent's part included: MbsStickJoint's 25 are the 17 of MbsJoint
    // plus two 4-byte floats.
    int size;
};
// The rows run from 9 to 54 without a gap, 46 in number, which with the nine types before them
// gives the 55 the test expects. A new record type needs a row here and a new count there. Sizes
// are not rounded up to a multiple of four, as 51 and 113 show.
const TypeRow ENGINE_TYPES[] = {
    {9, "MbsResource", "", 16},           {10, "MbsBackground", "MbsResource", 51},
    {11, "MbsCustomBlock", "MbsResource", 49}, {12, "MbsBlank", "", 8},
    {13, "MbsFont", "MbsResource", 34},   {14, "MbsMusic", "MbsResource", 30},
    {15, "MbsActorType", "MbsResource", 70}, {16, "MbsSprite", "MbsResource", 33},
    {17, "MbsAnimation", "", 50},         {18, "MbsAnimShape", "", 33},
    {19, "MbsGame", "", 24},              {20, "MbsAtlas", "", 13},
    {21, "MbsCollisionShape", "", 8},     {22, "MbsCollisionGroup", "", 8},
    {23, "MbsCollisionPair", "", 8},      {24, "MbsSceneHeader", "", 16},
    {25, "MbsTileset", "MbsResource", 37}, {26, "MbsTile", "", 32},
    {27, "MbsScene", "", 113},            {28, "MbsActorInstance", "", 45},
    {29, "MbsColorBackground", "", 4},    {30, "MbsGradientBackground", "", 8},
    {31, "MbsLayer", "", 30},             {32, "MbsInteractiveLayer", "MbsLayer", 34},
    {33, "MbsImageBackground", "MbsLayer", 35}, {34, "MbsJoint", "", 17},
    {35, "MbsStickJoint", "MbsJoint", 25}, {36, "MbsHingeJoint", "MbsJoint", 35},
    {37, "MbsSlidingJoint", "MbsJoint", 43}, {38, "MbsRegion", "", 28},
    {39, "MbsTerrainRegion", "MbsRegion", 32}, {40, "MbsPoint", "", 8},
    {41, "MbsShape", "", 0},              {42, "MbsCircle", "MbsShape", 12},
    {43, "MbsPolygon", "MbsShape", 4},    {44, "MbsPolyRegion", "MbsPolygon", 12},
    {45, "MbsWireframe", "MbsPolygon", 12}, {46, "MbsSnippetDef", "", 50},
    {47, "MbsAttributeDef", "", 37},      {48, "MbsBlock", "", 12},
    {49, "MbsEvent", "", 18},             {50, "MbsSnippet", "", 9},
    {51, "MbsAttribute", "", 16},         {52, "MbsMapElement", "", 12},
    {53, "MbsAutotileFormat", "", 24},    {54, "MbsCorners", "", 32},
};

}  // namespace

// Compares the engine's set with the two tables, then works out the offsets again from the field
// lists, so a wrong size and a wrongly placed field show up separately.
TEST(MbsTypes, EngineSetNumbersEveryTypeWithItsSizeAndParent) {
    Typedefs* set = Typedefs::get();
    ASSERT_EQ(set->getTypes().size(), 55u);
    // The position in this array is the typecode, so its order must follow the set's; basicSizes
    // runs parallel to it.
    const char* basic[] = {"boolean", "integer", "float", "string", "list", "dynamic",
                           "MbsHeader", "MbsTypeInfo", "MbsFieldInfo"};
    const int basicSizes[] = {1, 4, 4, 4, 4, 8, 24, 16, 12};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(set->getType(i)->getName(), basic[i]);
        EXPECT_EQ(set->getType(i)->getSize(), basicSizes[i]) << basic[i];
    }
    for (const TypeRow& row : ENGINE_TYPES) {
        // The cast gives null for a missing code and for a type that has no fields, and the
        // assertion then ends the test before the pointer is used.
        auto* type = dynamic_cast<ComposedType*>(set->getType(row.code));
        ASSERT_NE(type, nullptr) << row.code;
        EXPECT_EQ(type->getName(), row.name);
        EXPECT_EQ(type->getSize(), row.size) << row.name;
        EXPECT_EQ(type->getParent() ? type->getParent()->getName() : "", row.parent) << row.name;
        EXPECT_EQ(set->getTypecode(type), row.code);
        // Offsets are running sums over the parent's bytes and the own fields.
        int end = type->getParent() ? type->getParent()->getSize() : 0;
        // There is no padding between fields: in MbsScene the one-byte retainAtlases at 0 puts
        // depth at 1. A nested record counts with its full size, so in MbsCircle the 8-byte
        // position puts radius at 8 and the end at 12.
        for (auto* f : type->getFields()) {
            EXPECT_EQ(f->getAddress(), end) << row.name << "." << f->getName();
            end += f->getType()->getSize();
        }
        // Catches a field that is missing from the list although its bytes are counted in the
        // size, which the offset checks alone would let through if it came last.
        EXPECT_EQ(end, row.size) << row.name;
    }
    // 55 is the first code past the end. A code outside the range gives null on either side and
    // does not raise.
    EXPECT_EQ(set->getType(55), nullptr);
    EXPECT_EQ(set->getType(-1), nullptr);
    // In hex this is 0x576A7678, the four bytes that follow the version in a written file.
    // Changing it makes canRead refuse files that carry the old value.
    EXPECT_EQ(set->getHash(), 1466594936);
    EXPECT_EQ(Typedefs::get(), set);
}

// Fixed numbers for a sample of fields, independent of the summing in the test above. The set is
// fetched first because the static type and field pointers used here are set when the record types
// are initialised.
TEST(MbsTypes, WorkedOffsets) {
    Typedefs::get();
    EXPECT_EQ(MbsScene::retainAtlases->getAddress(), 0);
    EXPECT_EQ(MbsScene::depth->getAddress(), 1);
    EXPECT_EQ(MbsScene::actorInstances->getAddress(), 81);
    // The last field of the scene: a 4-byte list pointer at 109 ends at 113, the record's size.
    EXPECT_EQ(MbsScene::terrainRegions->getAddress(), 109);
    EXPECT_EQ(MbsCorners::topLeft->getAddress(), 0);
    EXPECT_EQ(MbsCorners::topRight->getAddress(), 8);
    EXPECT_EQ(MbsCorners::bottomLeft->getAddress(), 16);
    EXPECT_EQ(MbsCorners::bottomRight->getAddress(), 24);
    EXPECT_EQ(MbsCorners::MBS_CORNERS->getSize(), 32);
    EXPECT_EQ(MbsCircle::position->getAddress(), 0);
    EXPECT_EQ(MbsCircle::radius->getAddress(), 8);
    // The parent MbsPolygon takes the first 4 bytes, so the own field starts at 4 and its 8 bytes
    // end at 12.
    EXPECT_EQ(MbsWireframe::position->getAddress(), 4);
    EXPECT_EQ(MbsPolyRegion::width->getAddress(), 4);
    EXPECT_EQ(MbsStickJoint::damping->getAddress(), 17);
    EXPECT_EQ(MbsStickJoint::frequency->getAddress(), 21);
    EXPECT_EQ(MbsTileset::tileWidth->getAddress(), 25);
    EXPECT_EQ(MbsActorInstance::snippets->getAddress(), 41);
    // An empty parent adds no bytes, which is why MbsCircle's first field can sit at 0 although it
    // has a parent.
    EXPECT_EQ(MbsShape::MBS_SHAPE->getSize(), 0);
    EXPECT_EQ(MbsShape::MBS_SHAPE->getFields().size(), 0u);
    // Own fields only; the parent's are reached through the parent.
    ASSERT_EQ(MbsWireframe::MBS_WIREFRAME->getFields().size(), 1u);
    // The second field is the list inherited from MbsPolygon.
    EXPECT_EQ(MbsWireframe::MBS_WIREFRAME->getAllFields().size(), 2u);
    EXPECT_EQ(MbsCircle::position->getType(), MbsPoint::MBS_POINT);
}

// Fields, child types and typedef sets refer to these objects by pointer, so a repeated
// initialisation must leave the existing ones in place; new objects would no longer match what
// those hold.
TEST(MbsTypes, InitializeTypeTwiceKeepsTheSameObjects) {
    Typedefs::get();
    auto* type = MbsScene::MBS_SCENE;
    auto* depth = MbsScene::depth;
    MbsScene::initializeType();
    MbsStickJoint::initializeType();  // runs its parent's initialisation again
    EXPECT_EQ(MbsScene::MBS_SCENE, type);
    EXPECT_EQ(MbsScene::depth, depth);
    EXPECT_EQ(MbsStickJoint::MBS_STICK_JOINT->getParent(), MbsJoint::MBS_JOINT);
}

// A set built directly from MbsTypedefSet has the nine types with codes 0 to 8 and hash 0, without
// the engine's records.
TEST(MbsTypes, BaseSetAndLookups) {
    MbsTypedefSet base;
    EXPECT_EQ(base.getTypes().size(), 9u);
    EXPECT_EQ(base.getHash(), 0);
    EXPECT_EQ(base.getType(6), MbsHeader::MBS_HEADER);
    EXPECT_EQ(base.getTypecode(MbsHeader::MBS_HEADER), 6);
    // Two sets share the type objects.
    EXPECT_EQ(base.getType(0), Typedefs::get()->getType(0));
    // A type no set registered answers -1, never the boolean's 0.
    EXPECT_EQ(base.getTypecode(MbsScene::recordType()), -1);
    // Lookup of a typecode goes by registration: a type object made on the spot has no code even
    // in the full engine set.
    ComposedType stray("Stray");
    EXPECT_EQ(Typedefs::get()->getTypecode(&stray), -1);
}

TEST(MbsTypes, TextsAndInstances) {
    EXPECT_EQ(MbsTypes::FLOAT->toString(), "MbsType [name=float]");
    EXPECT_EQ(MbsScene::recordType()->toString(), "MbsType [name=MbsScene]");
    // FAIL() is reached only if nothing was raised; it returns from the test, so the handler is
    // entered just for a real Error.
    try {
        MbsTypes::LIST->createInstance(nullptr);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Can't create an instance of type list");
    }
    ComposedType bare("Bare");
    EXPECT_THROW(bare.createInstance(nullptr), Error);
    // A view can be made with no reader or writer behind it: it starts at address 0 and knows its
    // type, as neither needs a buffer.
    auto view = MbsScene::recordType()->createInstance(nullptr);
    ASSERT_NE(dynamic_cast<MbsScene*>(view.get()), nullptr);
    EXPECT_EQ(view->getAddress(), 0);
    EXPECT_EQ(view->getMbsType(), MbsScene::MBS_SCENE);
    // The base class has no record type of its own, so asking a plain object for one raises.
    mbs::core::MbsObject plain(nullptr);
    try {
        plain.getMbsType();
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Must override getMbsType in MbsObject subclasses");
    }
}
