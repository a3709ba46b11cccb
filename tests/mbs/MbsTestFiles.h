// Small record files for the record-format tests, made with the project's own writer.
#pragma once

#include <cstdint>
#include <vector>

#include "com/quorbel/io/mbs/MbsScene.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsStickJoint.h"
#include "com/quorbel/io/mbs/MbsColorBackground.h"
#include "com/quorbel/io/mbs/MbsCircle.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "mbs/io/MbsWriter.h"

namespace mbs_test {

using namespace com::quorbel::io::mbs;

// A scene with two placed actors, a layer, a joint and a circular region.
inline std::vector<uint8_t> smallScene() {
    mbs::io::MbsWriter w(Typedefs::get());
    auto scene = w.create<MbsScene>();
    scene->setRetainAtlases(true);
    scene->setDepth(3);
    scene->setName("Hall");
    scene->setGravityY(9.5);
    scene->setWidth(640);
    auto& actors = scene->createActorInstances(2);
    for (int i = 0; i < 2; ++i) {
        MbsActorInstance* a = actors.getNextObject();
        a->setAid(10 + i);
        a->setName(i == 0 ? "door" : "chest");
        a->setScaleX(0.5 * (i + 1));
    }
    auto& atlases = scene->createAtlasMembers(3);
    for (int v : {7, -1, 9}) atlases.writeInt(v);
    auto background = w.create<MbsColorBackground>();
    background->setColor(0x123456);
    auto joint = w.create<MbsStickJoint>();
    joint->setId(4);
    joint->setDamping(0.25);
    auto& layers = scene->createLayers(1);
    layers.writeObject(*background);
    auto& joints = scene->createJoints(1);
    joints.writeObject(*joint);
    auto& regions = scene->createRegions(1);
    auto circle = w.create<MbsCircle>();
    circle->setRadius(12);
    circle->getPosition().setX(3);
    MbsRegion* region = regions.getNextObject();
    region->setName("pit");
    region->setShape(*circle);
    w.setRoot(*scene);
    return w.getBytes();
}

}  // namespace mbs_test

// Typed reads of a dynamic value that fail the test on another kind, where getInt() would give 0.
#include <gtest/gtest.h>

inline int32_t intOf(const platform::core::Dynamic& v) {
    EXPECT_TRUE(v.isInt()) << v.toString();
    return v.getInt();
}
inline bool boolOf(const platform::core::Dynamic& v) {
    EXPECT_TRUE(v.isBool()) << v.toString();
    return v.getBool();
}
inline double floatOf(const platform::core::Dynamic& v) {
    EXPECT_TRUE(v.isFloat()) << v.toString();
    return v.getFloat();
}
inline std::string stringOf(const platform::core::Dynamic& v) {
    EXPECT_TRUE(v.isString()) << v.toString();
    return v.getString();
}
