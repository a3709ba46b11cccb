// The sprite, shape and actor-type readers on records written here with MbsWriter and read back
// the way the game reads its files: which reader takes which record type, animations and their
// frame grids, collision boxes, the vertex lists given to the physics library, outlines of edges,
// body definitions and the behaviours attached to actor types.
#include "../support/TraceRecorder.h"

#include "com/quorbel/behavior/BehaviorInstance.h"
#include "com/quorbel/io/ActorTypeReader.h"
#include "com/quorbel/io/BackgroundReader.h"
#include "com/quorbel/io/FontReader.h"
#include "com/quorbel/io/ShapeReader.h"
#include "com/quorbel/io/SoundReader.h"
#include "com/quorbel/io/SpriteReader.h"
#include "com/quorbel/io/TilesetReader.h"
#include "com/quorbel/io/mbs/MbsActorType.h"
#include "com/quorbel/io/mbs/MbsCircle.h"
#include "com/quorbel/io/mbs/MbsPolygon.h"
#include "com/quorbel/io/mbs/MbsSprite.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/physics/BodyDef.h"
#include "com/quorbel/models/physics/FixtureDef.h"
#include "mbs/io/MbsReader.h"
#include "mbs/io/MbsWriter.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>

using com::quorbel::io::ActorTypeReader;
using com::quorbel::io::ShapeReader;
using com::quorbel::io::SpriteReader;
using com::quorbel::models::actor::ActorType;
using com::quorbel::models::actor::Sprite;
using com::quorbel::models::collision::Hitbox;
using platform::geom::Point;
using namespace com::quorbel::io::mbs;

namespace {

// Used as a coordinate in a written record, so the value has to survive writing and reading before
// the shape code can reject it.
constexpr double shapeNaN = std::numeric_limits<double>::quiet_NaN();
using Vertices = ShapeReader::Vertices;

// ---- Fixtures: records written, then read back ----

using ShapeWriter = std::function<void(MbsAnimShape&, mbs::io::MbsWriter&)>;

// Returns a function because the shape record and the writer exist only later, inside readSprite.
// The points are captured by value, so the braced lists passed by the tests may be gone by then.
ShapeWriter polygon(std::vector<Point> points) {
    return [points](MbsAnimShape& s, mbs::io::MbsWriter& w) {
        auto p = w.create<MbsPolygon>();
        // The list is created with its final length and then filled one element per getNextObject
        // call, so the count must equal the number of points written.
        auto& list = p->createPoints(static_cast<int>(points.size()));
        for (const Point& q : points) {
            auto* v = list.getNextObject();
            v->setX(q.x), v->setY(q.y);
        }
        s.setShape(*p);
    };
}

// x and y are the top-left corner of the circle's bounding box, not its centre: circle(0, 0, 4) is
// read back with its centre at (4, 4) before the image offset.
ShapeWriter circle(double x, double y, double radius) {
    return [=](MbsAnimShape& s, mbs::io::MbsWriter& w) {
        auto c = w.create<MbsCircle>();
        c->getPosition().setX(x), c->getPosition().setY(y);
        c->setRadius(radius);
        s.setShape(*c);
    };
}

// A test usually gives just the ID and the shape; a third value of true makes a sensor. The
// default group 5 is what the collision box test expects to find again.
struct ShapeRecord {
    int id;
    ShapeWriter shape;
    bool sensor = false;
    int group = 5;
};

// The defaults describe a 32 x 16 image of two frames side by side, so one frame is 16 x 16. Shape
// offsets depend on that frame and not on the whole image.
struct AnimationRecord {
    int id = 0;
    int width = 32, height = 16, across = 2, down = 1;
    std::vector<int> durations = {100};
    std::vector<ShapeRecord> shapes;
};

// Writes one sprite with the given animations and returns what SpriteReader makes of its bytes.
// The fixed ID 21 and name Crate reappear in the trace texts that the tests look for.
std::shared_ptr<Sprite> readSprite(const std::vector<AnimationRecord>& animations) {
    mbs::io::MbsWriter w(Typedefs::get());
    auto s = w.create<MbsSprite>();
    s->setId(21), s->setName("Crate"), s->setAtlasID(3), s->setDefaultAnimation(0);
    auto& list = s->createAnimations(static_cast<int>(animations.size()));
    for (const auto& a : animations) {
        auto* r = list.getNextObject();
        r->setId(a.id), r->setName("anim" + std::to_string(a.id));
        r->setWidth(a.width), r->setHeight(a.height), r->setAcross(a.across), r->setDown(a.down);
        // Tests also pass grids of zero or negative size, whose product is no usable frame count;
        // the record then still says one frame.
        r->setNumFrames(std::max(1, a.across * a.down));
        auto& d = r->createDurations(static_cast<int>(a.durations.size()));
        for (int v : a.durations) d.writeInt(v);
        auto& shapes = r->createShapes(static_cast<int>(a.shapes.size()));
        for (const auto& sh : a.shapes) {
            auto* out = shapes.getNextObject();
            out->setId(sh.id), out->setGroupID(sh.group), out->setSensor(sh.sensor);
            out->setDensity(1), out->setFriction(0.5), out->setRestitution(0.1);
            // The stored function runs now that both of its arguments exist, and attaches the
            // polygon or circle to this shape record.
            sh.shape(*out, w);
        }
    }
    // The reader starts from the root, so the sprite must be set as root before the bytes are
    // taken.
    w.setRoot(*s);
    mbs::io::MbsReader reader(Typedefs::get(), false, true);
    reader.readData(w.getBytes());
    return std::dynamic_pointer_cast<Sprite>(SpriteReader().read(*reader.getRoot().getObjectAs<MbsSprite>()));
}

// A behaviour attached to an actor type. A disabled one is written to the record like the others,
// but is expected to be missing from the type that is read back.
struct ShapeSnippet {
    int id;
    bool enabled;
    int values = 0;  // attribute values 1..n, each its own ID times 10
};

// Writes one actor type and reads it back. The fill function sets whatever fields a test cares
// about; eventSheet -1 means no event sheet, while 0 is a real ID.
std::shared_ptr<ActorType> readActorType(const std::function<void(MbsActorType&)>& fill,
                                         const std::vector<ShapeSnippet>& snippets = {}, int eventSheet = -1) {
    mbs::io::MbsWriter w(Typedefs::get());
    auto t = w.create<MbsActorType>();
    t->setId(31), t->setName("Hero"), t->setAtlasID(1), t->setEventSnippetID(eventSheet);
    auto& list = t->createSnippets(static_cast<int>(snippets.size()));
    for (const auto& s : snippets) {
        auto* r = list.getNextObject();
        r->setId(s.id), r->setEnabled(s.enabled);
        auto& props = r->createProperties(s.values);
        for (int k = 1; k <= s.values; ++k) {
            auto* a = props.getNextObject();
            // Attribute k holds 10 x k, so a test can tell a value from its key: attribute 1 must
            // come back as 10.
            a->setId(k), a->setType("number"), a->setValue(platform::core::Dynamic(10 * k));
        }
    }
    // Runs after the common fields and the snippets are written, so a test can still override a
    // common field, and before the record becomes the root.
    fill(*t);
    w.setRoot(*t);
    mbs::io::MbsReader reader(Typedefs::get(), false, true);
    reader.readData(w.getBytes());
    return std::dynamic_pointer_cast<ActorType>(ActorTypeReader().read(*reader.getRoot().getObjectAs<MbsActorType>()));
}

void expectVertices(const Vertices& actual, const Vertices& expected) {
    // A failed ASSERT returns from this helper only, which keeps the loop from indexing past the
    // shorter list; the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-6) << "vertex " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-6) << "vertex " << i;
    }
}

// The library stores floats, and most coordinates are pixels divided by 10, so they are compared
// within a tolerance; the text tells which point of a case failed.
void expectPoint(const b2Vec2& actual, const b2Vec2& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
}

// Looks for a part of a line, so the tests fix the IDs and the reason given in a trace without
// depending on its full wording.
bool anyLineHas(const testsupport::TraceRecorder& t, const std::string& part) {
    for (const auto& l : t.lines) {
        if (l.find(part) != std::string::npos) return true;
    }
    return false;
}

struct Readers : ::testing::Test {
    // The game model is shared between tests, so each one starts from an empty model and sees
    // nothing an earlier test left there.
    void SetUp() override { com::quorbel::models::GameModel::makeEmpty(); }
};

// ---- Which reader takes a record ----

TEST_F(Readers, EachReaderAcceptsExactlyItsOwnTypeName) {
    com::quorbel::io::BackgroundReader background;
    com::quorbel::io::SoundReader sound;
    com::quorbel::io::TilesetReader tileset;
    ActorTypeReader actorType;
    SpriteReader sprite;
    com::quorbel::io::FontReader font;
    // The position in this array is the number used in the reader column below, so the two must be
    // changed together.
    const com::quorbel::io::AbstractReader* readers[] = {&background, &sound, &tileset, &actorType, &sprite, &font};
    struct Case {
        const char* name;
        int reader;  // index into readers, -1 for none
    } cases[] = {
        {"MbsBackground", 0}, {"MbsMusic", 1},     {"MbsTileset", 2},      {"MbsActorType", 3},
        {"MbsSprite", 4},     {"MbsFont", 5},      {"mbssprite", -1},      {"MBSACTORTYPE", -1},
        {"MbsSpriteX", -1},   {"MbsSprit", -1},    {"MbsSprite ", -1},     {" MbsSprite", -1},
        {"MbsActorTypes", -1}, {"MbsActorInstance", -1}, {"MbsAnimation", -1}, {"MbsAnimShape", -1},
        {"MbsTile", -1},      {"Sprite", -1},      {"", -1},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < static_cast<int>(std::size(readers)); ++i) {
            // Each name is put to all six readers, so this also shows that no second reader claims
            // it. For -1 no index matches, and all of them must refuse.
            EXPECT_EQ(readers[i]->accepts(c.name), i == c.reader) << "\"" << c.name << "\", reader " << i;
        }
    }
}

// ---- Sprites: animations and frame grids ----

TEST_F(Readers, AnimationsAreKeyedByTheirIdsLaterOnesWinning) {
    AnimationRecord two, zero, twoAgain;
    // The IDs are out of order, have a gap at 1 and repeat 2. Only the repeated record is 64
    // pixels wide, so the width tells which of the two was kept.
    two.id = 2, zero.id = 0, twoAgain.id = 2;
    twoAgain.width = 64;
    auto sprite = readSprite({two, zero, twoAgain});
    ASSERT_NE(sprite, nullptr);
    std::set<int> keys;
    for (const auto& [id, anim] : sprite->animations) keys.insert(id);
    EXPECT_EQ(keys, (std::set<int>{0, 2})) << "no animation 1 is made up for the gap";
    EXPECT_EQ(sprite->animations.at(2)->imgWidth, 64);
    // The animation must point back to the very sprite object that was returned, not to a
    // temporary one used while reading.
    EXPECT_EQ(sprite->animations.at(0)->parent, sprite.get());
    EXPECT_EQ(sprite->ID, 21);
    EXPECT_EQ(sprite->atlasID, 3);
}

TEST_F(Readers, DurationsComeDownToWholeStepsOfTenMs) {
    AnimationRecord a;
    // 15 becomes 10, 9 becomes 0 and 1999 becomes 1990. The list keeps its six entries although
    // the grid has just two frames.
    a.durations = {15, 9, 100, 0, -5, 1999};
    auto sprite = readSprite({a});
    // floor(v / 10) x 10: toward minus infinity, so -5 gives -10.
    EXPECT_EQ(sprite->animations.at(0)->durations, (std::vector<std::int32_t>{10, 0, 100, 0, -10, 1990}));
}

TEST_F(Readers, ShapesArePlacedAgainstOneFrameOfTheImage) {
    // 100 x 40 in 3 x 2 frames: each 33 x 20 (100 / 3 truncated); the image size stays whole.
    AnimationRecord a;
    a.width = 100, a.height = 40, a.across = 3, a.down = 2;
    // One shape of each kind, because they are placed by different rules: a polygon moves by a
    // truncated half frame, a circle by the exact half.
    a.shapes = {{1, polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}})}, {2, circle(0, 0, 4)}};
    auto sprite = readSprite({a});
    auto& anim = *sprite->animations.at(0);
    EXPECT_EQ(anim.imgWidth, 100);
    EXPECT_EQ(anim.imgHeight, 40);
    EXPECT_EQ(anim.framesAcross, 3);
    EXPECT_EQ(anim.framesDown, 2);
    // The square moves by (-16, -10): -33 / 2 and -20 / 2, truncated toward zero.
    auto* square = dynamic_cast<const b2PolygonShape*>(anim.physicsShapes->at(1)->def.shape);
    ASSERT_NE(square, nullptr);
    ASSERT_EQ(square->m_count, 4);
    // The library may start its corner list at another point than the record does, so the corners
    // are compared as a set.
    std::set<std::pair<float, float>> corners;
    for (int i = 0; i < 4; ++i) {
        // Rounding to tenths brings the stored floats to the same values as the literals below,
        // which the exact set comparison needs.
        corners.insert({std::round(square->m_vertices[i].x * 10) / 10, std::round(square->m_vertices[i].y * 10) / 10});
    }
    // The corner (10, 0) moves by (-16, -10) to (-6, -10) pixels, which is (-0.6, -1.0) at 10
    // pixels to a physics unit.
    const std::set<std::pair<float, float>> expected = {{-1.6f, -1.0f}, {-0.6f, -1.0f}, {-0.6f, 0.0f}, {-1.6f, 0.0f}};
    EXPECT_EQ(corners, expected);
    // The circle's centre (4, 4) against the frame's centre (16.5, 10): exact halves.
    auto* c = dynamic_cast<const b2CircleShape*>(anim.physicsShapes->at(2)->def.shape);
    ASSERT_NE(c, nullptr);
    // (4 - 16.5) / 10 = -1.25 and (4 - 10) / 10 = -0.6. A truncated half of 16 would have given
    // -1.2 for x.
    expectPoint(c->m_p, {-1.25f, -0.6f}, "circle");
}

// ---- Sprites: collision boxes ----

// Boxes span their four points from the minimum corner, whichever point is stored first, with
// extents taken from the points themselves (negative coordinates too).
TEST_F(Readers, FourPointPolygonsGiveBoxesAtTheirMinimumCorner) {
    // When box is false the numbers and the solid flag after it are fillers: the loop leaves the
    // case before it reads them.
    struct Case {
        const char* name;
        ShapeRecord shape;
        bool box;
        int x, y, w, h;
        bool solid;
    } cases[] = {
        {"top-left first", {1, polygon({{2, 3}, {12, 3}, {12, 9}, {2, 9}})}, true, 2, 3, 10, 6, true},
        {"bottom-right first", {1, polygon({{12, 9}, {2, 9}, {2, 3}, {12, 3}})}, true, 2, 3, 10, 6, true},
        {"wound the other way", {1, polygon({{2, 3}, {2, 9}, {12, 9}, {12, 3}})}, true, 2, 3, 10, 6, true},
        {"all negative", {1, polygon({{-8, -8}, {-2, -8}, {-2, -3}, {-8, -3}})}, true, -8, -8, 6, 5, true},
        {"truncated toward zero", {1, polygon({{2.7, -2.7}, {8.9, -2.7}, {8.9, 4.2}, {2.7, 4.2}})}, true, 2, -2, 6,
         6, true},
        {"a sensor", {1, polygon({{2, 3}, {12, 3}, {12, 9}, {2, 9}}), true}, true, 2, 3, 10, 6, false},
        {"a triangle", {1, polygon({{0, 0}, {10, 0}, {5, 8}})}, false, 0, 0, 0, 0, false},
        {"five points", {1, polygon({{0, 0}, {10, 0}, {12, 5}, {10, 10}, {0, 10}})}, false, 0, 0, 0, 0, false},
        {"a circle", {1, circle(0, 0, 4)}, false, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        AnimationRecord a;
        a.shapes = {c.shape};
        auto sprite = readSprite({a});
        auto& anim = *sprite->animations.at(0);
        // Two maps are filled from one list of shapes: physicsShapes gets each shape tried here,
        // simpleShapes only those of four points.
        EXPECT_EQ(anim.physicsShapes->count(1), 1u) << c.name << ": every shape is a fixture";
        ASSERT_EQ(anim.simpleShapes->count(1), c.box ? 1u : 0u) << c.name;
        if (!c.box) continue;
        auto box = std::dynamic_pointer_cast<Hitbox>(anim.simpleShapes->at(1));
        ASSERT_NE(box, nullptr) << c.name;
        // In the truncated case the minimum corner (2.7, -2.7) becomes (2, -2). Rounding down
        // would have given -3 for y.
        EXPECT_EQ(box->get_x(), c.x) << c.name;
        EXPECT_EQ(box->get_y(), c.y) << c.name;
        // The extents lose their fraction too: 8.9 - 2.7 = 6.2 gives a width of 6, and 4.2 + 2.7 =
        // 6.9 gives a height of 6.
        EXPECT_EQ(box->get_width(), c.w) << c.name;
        EXPECT_EQ(box->get_height(), c.h) << c.name;
        EXPECT_EQ(box->solid, c.solid) << c.name;
        EXPECT_EQ(box->groupID, 5) << c.name;
        // Solid on the box and sensor on the fixture are opposites taken from the same record
        // field, so both collision paths must agree.
        EXPECT_EQ(anim.physicsShapes->at(1)->def.isSensor, !c.solid) << c.name;
    }
}

// A grid of no columns or rows would divide the image by zero: it is read as 1, traced.
TEST_F(Readers, GridsBelowOneFrameAreReadAsOne) {
    // frameW and frameH are the frame after the correction: 2 x 0 is read as 2 x 1, so a 32 x 16
    // image has frames of 16 x 16.
    struct Case {
        int across, down;
        double frameW, frameH;
    } cases[] = {{0, 1, 32, 16}, {-4, 1, 32, 16}, {2, 0, 16, 16}, {0, -1, 32, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.across << " x " << c.down);
        AnimationRecord a;
        a.across = c.across, a.down = c.down;
        a.shapes = {{1, circle(0, 0, 2)}};
        testsupport::TraceRecorder trace;
        auto sprite = readSprite({a});
        ASSERT_EQ(sprite->animations.count(0), 1u);
        auto& anim = *sprite->animations.at(0);
        // The corrected count is what the animation stores, so later code that divides by it does
        // not meet the zero or negative value of the record.
        EXPECT_EQ(anim.framesAcross, std::max(c.across, 1));
        EXPECT_EQ(anim.framesDown, std::max(c.down, 1));
        // Each case has one bad count, so a trace is expected every time, and it must name the
        // sprite and the animation concerned.
        EXPECT_TRUE(anyLineHas(trace, "sprite 21,Crate, animation 0"));
        EXPECT_TRUE(anyLineHas(trace, "is read as 1"));
        auto* circle = static_cast<const b2CircleShape*>(anim.physicsShapes->at(1)->def.shape);
        // The circle's centre is at (2, 2) pixels. Against a 32 x 16 frame that gives (2 - 16) /
        // 10 = -1.4 and (2 - 8) / 10 = -0.6.
        const b2Vec2 centre(static_cast<float>((2 - c.frameW / 2) / 10), static_cast<float>((2 - c.frameH / 2) / 10));
        expectPoint(circle->m_p, centre, "circle");
    }
}

// ---- Shapes: circles and the vertex lists of polygons ----

TEST_F(Readers, CirclesArePlacedFromTheImageCentre) {
    // The size -1 needs no formula of its own: centre 5 minus half of -1 is 5.5 pixels, or 0.55
    // units.
    struct Case {
        double radius, x, y, w, h;
        b2Vec2 at;
    } cases[] = {
        {5, 0, 0, 20, 20, {-0.5f, -0.5f}},  // centre (5, 5) against (10, 10)
        {5, 0, 0, -1, -1, {0.55f, 0.55f}},  // no image: moved by (1 + 10) / 2 pixels
        {2, 10, 4, 33, 20, {-0.45f, -0.4f}},  // (12 - 16.5, 6 - 10)
    };
    for (const auto& c : cases) {
        auto shape = ShapeReader::createCircle(c.radius, c.x, c.y, c.w, c.h);
        ASSERT_NE(shape, nullptr);
        // The radius is scaled by 10 like the positions; otherwise the circle would not match its
        // own placement.
        EXPECT_FLOAT_EQ(shape->m_radius, static_cast<float>(c.radius / 10));
        expectPoint(shape->m_p, c.at, "circle of radius " + std::to_string(c.radius));
    }
}

// The list as it goes to the library (its hull comes later): offset by minus half the image,
// truncated toward zero, and wound so that the first turn is positive.
TEST_F(Readers, PolygonVertexListsAreOffsetAndWoundBeforeTheLibrarySeesThem) {
    // Both lists start at the same corner and run in opposite directions, so only the winding
    // differs between the first two cases.
    const std::vector<Point> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<Point> reversed = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    struct Case {
        const char* name;
        std::vector<Point> points;
        int w, h;
        Vertices expected;
        int hull;  // corners the library keeps
    } cases[] = {
        {"square, positive", square, 10, 10, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, 4},
        {"square, reversed", reversed, 10, 10, {{0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}}, 4},
        {"width 33: offset -16", square, 33, 0, {{-1.6f, 0}, {-0.6f, 0}, {-0.6f, 1}, {-1.6f, 1}}, 4},
        {"width -33: offset 16", square, -33, 0, {{1.6f, 0}, {2.6f, 0}, {2.6f, 1}, {1.6f, 1}}, 4},
        {"height 21: offset -10", square, 0, 21, {{0, -1}, {1, -1}, {1, 0}, {0, 0}}, 4},
        // The first triple is collinear; the second turns negative, so the list is reversed.
        {"collinear start", {{0, 0}, {5, 0}, {10, 0}, {10, -10}}, 0, 0, {{1, -1}, {1, 0}, {0.5f, 0}, {0, 0}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the reversed square the first turn is 0 x 0 - 10 x 10 = -100, so the whole list is
        // turned round and now starts with the old last corner, (10, 0), moved to (0.5, -0.5).
        expectVertices(ShapeReader::polygonVertices(c.points, c.w, c.h), c.expected);
        // Both solid kinds make one polygon of those corners.
        for (const char* type : {"MbsPolygon", "MbsPolyRegion"}) {
            auto shapes = ShapeReader::createPolygon(type, c.points, c.w, c.h);
            ASSERT_EQ(shapes.size(), 1u) << type;
            // The library's hull drops corners that lie on a side: the collinear start keeps four
            // points in the vertex list but only three here, as (0.5, 0) lies between its
            // neighbours.
            EXPECT_EQ(static_cast<b2PolygonShape*>(shapes[0].get())->m_count, c.hull) << type;
        }
    }
    // A type name that is no polygon kind gives an empty list even for good points, and so does a
    // name in the wrong case. Callers must expect an empty result.
    EXPECT_TRUE(ShapeReader::createPolygon("MbsCircle", square).empty());
    EXPECT_TRUE(ShapeReader::createPolygon("mbspolygon", square).empty());
}

// What the library would assert on never reaches it: fewer than 3 distinct corners off one line,
// or no area. A sprite's shape that cannot be built is left out, traced with its IDs, and the
// rest of the animation stays.
TEST_F(Readers, SpriteShapesThatCannotBeBuiltAreLeftOutAndTraced) {
    // The last column is a part of the traced reason. Points on one line share the reason of too
    // few distinct points, although the four points there all differ.
    struct Case {
        const char* name;
        ShapeWriter shape;
        const char* why;
    } cases[] = {
        {"no points", polygon({}), "distinct points"},
        {"two points", polygon({{0, 0}, {6, 6}}), "distinct points"},
        {"one point four times", polygon({{3, 3}, {3, 3}, {3, 3}, {3, 3}}), "distinct points"},
        {"in one line", polygon({{0, 0}, {4, 4}, {8, 8}, {2, 2}}), "distinct points"},
        {"a point not a number", polygon({{0, 0}, {shapeNaN, 0}, {6, 6}}), "not a number"},
        {"a circle of radius 0", circle(1, 1, 0), "radius"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationRecord a;
        // The only animation has ID 6 at position 0, so a trace that named the position instead of
        // the ID would fail.
        a.id = 6;
        // The good triangle comes after the bad shape, so finding it shows that reading went on
        // past the failure.
        a.shapes = {{8, c.shape}, {9, polygon({{0, 0}, {8, 0}, {8, 8}})}};
        testsupport::TraceRecorder trace;
        auto sprite = readSprite({a});
        auto& anim = *sprite->animations.at(6);
        EXPECT_EQ(anim.physicsShapes->count(8), 0u);
        EXPECT_EQ(anim.physicsShapes->count(9), 1u);
        // Shown when a check below fails; the test for an empty list keeps the failure message
        // from reading a line that does not exist.
        const std::string first = trace.lines.empty() ? "" : trace.lines[0];
        EXPECT_TRUE(anyLineHas(trace, "sprite 21,Crate, animation 6, shape 8")) << first;
        EXPECT_TRUE(anyLineHas(trace, c.why)) << first;
    }
}

// More than 8 corners: the library takes at most 8, so the reader gives pieces of at most 8 that
// together cover the polygon.
TEST_F(Readers, PolygonsOfManyCornersReachTheLibraryInPiecesOfAtMostEight) {
    // 8 is the largest count that fits in one piece and 9 the smallest that must be split; 12 and
    // 30 need more cutting.
    for (int corners : {8, 9, 12, 30}) {
        SCOPED_TRACE(corners);
        std::vector<Point> ring;
        for (int i = 0; i < corners; ++i) {
            const double a = 2 * M_PI * i / corners;
            ring.push_back({50 * std::cos(a), 50 * std::sin(a)});
        }
        // The vertex list itself is never cut: it keeps all the corners, and the split happens in
        // createPolygon.
        EXPECT_EQ(ShapeReader::polygonVertices(ring).size(), static_cast<std::size_t>(corners));
        auto pieces = ShapeReader::createPolygon("MbsPolygon", ring);
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(pieces.size() == 1, corners <= 8);
        double area = 0;
        for (auto& piece : pieces) {
            auto* p = static_cast<b2PolygonShape*>(piece.get());
            EXPECT_LE(p->m_count, b2_maxPolygonVertices);
            b2MassData md;
            // At density 1 the mass equals the area, so the library itself measures each piece.
            p->ComputeMass(&md, 1);
            area += md.mass;
        }
        // The area of a regular polygon is n / 2 x r x r x sin(2 pi / n), with r = 50 / 10 = 5.
        // For 8 corners that is about 70.71. Missing or overlapping pieces would change the sum.
        EXPECT_NEAR(area, 0.5 * corners * 25 * std::sin(2 * M_PI / corners), 1e-3);
    }
}

// ---- Shapes: outlines ----

TEST_F(Readers, WireframesAreClosedChainsOfTwoSidedEdgesKeepingTheirGhosts) {
    // The ghost before an edge is the point preceding its start, the ghost after it the point
    // following its end, both wrapping round the outline. With three points, both ghosts of an
    // edge are therefore the same third point.
    struct Case {
        const char* name;
        std::vector<Point> points;
        // Per edge: start, end, ghost before, ghost after (physics units).
        std::vector<std::array<b2Vec2, 4>> edges;
    } cases[] = {
        {"three points",
         {{0, 0}, {30, 0}, {30, 20}},
         {{{{0, 0}, {3, 0}, {3, 2}, {3, 2}}}, {{{3, 0}, {3, 2}, {0, 0}, {0, 0}}}, {{{3, 2}, {0, 0}, {3, 0}, {3, 0}}}}},
        {"four points",
         {{0, 0}, {30, 0}, {30, 20}, {0, 20}},
         {{{{0, 0}, {3, 0}, {0, 2}, {3, 2}}},
          {{{3, 0}, {3, 2}, {0, 0}, {0, 2}}},
          {{{3, 2}, {0, 2}, {3, 0}, {0, 0}}},
          {{{0, 2}, {0, 0}, {3, 2}, {3, 0}}}}},
        {"two points: there and back",
         {{0, 0}, {10, 0}},
         {{{{0, 0}, {1, 0}, {1, 0}, {0, 0}}}, {{{1, 0}, {0, 0}, {0, 0}, {1, 0}}}}},
        {"no points", {}, {}},
        // A repeated point would make an edge of no length.
        {"a repeated point",
         {{0, 0}, {30, 0}, {30, 0}, {30, 20}, {0, 0}},
         {{{{0, 0}, {3, 0}, {3, 2}, {3, 2}}}, {{{3, 0}, {3, 2}, {0, 0}, {0, 0}}}, {{{3, 2}, {0, 0}, {3, 0}, {3, 0}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The image size does not move an outline.
        auto edges = ShapeReader::createPolygon("MbsWireframe", c.points, 50, 40);
        // In the repeated-point case five points give three edges: the second (30, 0) is skipped,
        // and the last point equals the first, so closing the chain adds no edge there.
        ASSERT_EQ(edges.size(), c.edges.size());
        for (std::size_t i = 0; i < edges.size(); ++i) {
            auto* e = dynamic_cast<b2EdgeShape*>(edges[i].get());
            ASSERT_NE(e, nullptr);
            const std::string at = "edge " + std::to_string(i);
            // In Box2D, setting ghosts through SetOneSided also makes the edge one-sided. These
            // edges need the ghost points and the cleared flag together.
            EXPECT_FALSE(e->m_oneSided) << at;
            expectPoint(e->m_vertex1, c.edges[i][0], at + " start");
            expectPoint(e->m_vertex2, c.edges[i][1], at + " end");
            expectPoint(e->m_vertex0, c.edges[i][2], at + " ghost before");
            expectPoint(e->m_vertex3, c.edges[i][3], at + " ghost after");
        }
    }
    auto outline = ShapeReader::createWireframe({{10, 5}, {40, 5}, {40, 25}});
    // The size is the extent of the points, not the distance from the origin: 40 - 10 = 30 pixels
    // is 3 units, where 40 alone would give 4.
    EXPECT_DOUBLE_EQ(outline.width, 3);
    EXPECT_DOUBLE_EQ(outline.height, 2);
}

// An outline wound either way stops a falling box from inside and from outside: one-sided edges
// would let it through from behind.
TEST_F(Readers, OutlinesStopBodiesOnBothSides) {
    const std::vector<Point> clockwise = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const std::vector<Point> counter = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    // Each case falls 4.5 units before touching: from 5 to 9.5 inside, and from -5 to -0.5 above,
    // since the box's centre stops half a unit before the edge.
    struct Case {
        const char* name;
        std::vector<Point> outline;
        float startY;  // physics units; the box is 1 unit tall
        float floorY;  // the edge it lands on
    } cases[] = {
        {"inside, clockwise", clockwise, 5, 10},
        {"inside, counter-clockwise", counter, 5, 10},
        {"above, clockwise", clockwise, -5, 0},
        {"above, counter-clockwise", counter, -5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gravity points to positive y, so down is the larger y: the floor inside the outline is
        // the edge at 10, and a box from above lands on the edge at 0.
        b2World world(b2Vec2(0, 10));
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        // CreateFixture copies the shape into the world, so the edges of this temporary outline
        // may be released when the loop ends.
        for (auto& edge : ShapeReader::createWireframe(c.outline).edges) ground->CreateFixture(edge.get(), 0);
        b2BodyDef boxDef;
        boxDef.type = b2_dynamicBody;
        // x = 5 is the middle of the 10-unit outline, so the box meets one edge far from the
        // corners.
        boxDef.position.Set(5, c.startY);
        b2Body* box = world.CreateBody(&boxDef);
        b2PolygonShape shape;
        shape.SetAsBox(0.5f, 0.5f);
        box->CreateFixture(&shape, 1);
        // 300 steps of 0.01 make 3 seconds. Falling 4.5 units at 10 units per second squared takes
        // about 0.95, which leaves time to come to rest.
        for (int i = 0; i < 300; ++i) world.Step(0.01f, 8, 3);
        // The tolerance allows for the small gap or overlap the solver leaves at rest. A box that
        // went through the edge would be far outside it.
        EXPECT_NEAR(box->GetPosition().y, c.floorY - 0.5f, 0.05f);
    }
}

// ---- Actor types ----

TEST_F(Readers, ActorTypeBodyDefinitions) {
    // The codes 0, 1 and 2 are static, kinematic and dynamic; a code outside them, here 7 and -1,
    // is read as dynamic.
    struct Case {
        int bodyType;
        bool ignoreGravity;
        b2BodyType type;
        bool typeIgnoresGravity;  // static and kinematic bodies never fall
    } cases[] = {
        {0, false, b2_staticBody, true},    {1, false, b2_kinematicBody, true}, {2, false, b2_dynamicBody, false},
        {2, true, b2_dynamicBody, true},    {7, false, b2_dynamicBody, false},  {-1, false, b2_dynamicBody, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bodyType);
        // Each body type is read with both settings, because continuous must reach the bullet flag
        // whatever the type is.
        for (bool continuous : {false, true}) {
            auto t = readActorType([&](MbsActorType& r) {
                r.setBodyType(c.bodyType), r.setIgnoreGravity(c.ignoreGravity), r.setContinuous(continuous);
                r.setFixedRotation(true), r.setLinearDamping(0.5), r.setAngularDamping(0.25);
                r.setFriction(0.75), r.setRestitution(0.3), r.setMass(4), r.setInertia(2.5);
            });
            ASSERT_NE(t, nullptr);
            ASSERT_NE(t->physicsBodyDef, nullptr);
            const b2BodyDef& body = t->physicsBodyDef->def;
            EXPECT_EQ(body.type, c.type);
            EXPECT_EQ(t->bodyDef.type, c.type);
            EXPECT_EQ(t->ignoreGravity, c.typeIgnoresGravity);
            // Two flags with different meanings: this one repeats the record's setting, while the
            // actor type's own flag is also true for static and kinematic bodies. A static body
            // with the setting off has false here and true there.
            EXPECT_EQ(t->physicsBodyDef->ignoreGravity, c.ignoreGravity);
            EXPECT_EQ(body.bullet, continuous);
            // Not taken from the record: the library's default allows sleep, so the reader has to
            // switch it off itself.
            EXPECT_FALSE(body.allowSleep);
            EXPECT_TRUE(body.awake);
            EXPECT_TRUE(body.enabled);
            EXPECT_TRUE(body.fixedRotation);
            EXPECT_FLOAT_EQ(body.linearDamping, 0.5f);
            EXPECT_FLOAT_EQ(body.angularDamping, 0.25f);
            // Friction, restitution, mass and inertia have no place in b2BodyDef, so they are kept
            // beside it; restitution is stored as bounciness and inertia as aMass.
            EXPECT_FLOAT_EQ(static_cast<float>(t->physicsBodyDef->friction), 0.75f);
            EXPECT_FLOAT_EQ(static_cast<float>(t->physicsBodyDef->bounciness), 0.3f);
            EXPECT_DOUBLE_EQ(t->physicsBodyDef->mass, 4);
            EXPECT_DOUBLE_EQ(t->physicsBodyDef->aMass, 2.5);
            // The rest keeps the library's defaults.
            EXPECT_EQ(body.position.x, 0);
            EXPECT_EQ(body.angle, 0);
            // Stays 1 even when gravity is ignored, so that setting is carried by the
            // ignoreGravity flags alone and code using only this definition would miss it.
            EXPECT_EQ(body.gravityScale, 1);
        }
    }
}

TEST_F(Readers, ActorTypeBehavioursAreKeyedByTheirIdsAsText) {
    // An event sheet is stored in the same map as the behaviours, under its own ID, so the
    // expected keys mix both kinds. Behaviour 15 is always disabled and must not appear, with or
    // without values.
    struct Case {
        const char* name;
        std::vector<ShapeSnippet> snippets;
        int eventSheet;
        std::set<std::string> keys;
        int valuesOf12;  // -1: no entry "12"
    } cases[] = {
        {"enabled, disabled and an event sheet", {{12, true, 2}, {15, false, 1}}, 40, {"12", "40"}, 2},
        {"no event sheet", {{12, true, 2}, {15, false}}, -1, {"12"}, 2},
        {"event sheet 0", {}, 0, {"0"}, -1},
        {"the event sheet replaces a behaviour of its ID", {{12, true, 2}}, 12, {"12"}, 0},
        {"a later behaviour of the same ID wins", {{12, true, 2}, {12, true, 1}}, -1, {"12"}, 1},
        {"all disabled", {{12, false, 2}, {15, false}}, -1, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = readActorType([](MbsActorType& r) { r.setSprite(11), r.setGroupID(4); }, c.snippets, c.eventSheet);
        ASSERT_NE(t, nullptr);
        std::set<std::string> keys;
        for (const auto& [key, value] : t->behaviorValues) keys.insert(key);
        EXPECT_EQ(keys, c.keys);
        // A missing key makes at() throw, while an entry of another type gives a failed check and
        // a null result. The callers therefore test the result before using it.
        auto instance = [&](const std::string& key) {
            auto found = t->behaviorValues.at(key).getObjectAs<com::quorbel::behavior::BehaviorInstance>();
            EXPECT_NE(found, nullptr) << key;
            return found;
        };
        for (const auto& [key, value] : t->behaviorValues) {
            if (auto i = instance(key)) {
                // The ID is held twice, as text in the key and as a number in the instance, and
                // the two must agree.
                EXPECT_EQ(std::to_string(i->behaviorID), key);
            }
        }
        if (c.valuesOf12 >= 0) {
            if (auto i = instance("12")) {
                // The count tells which record supplied the entry: with a later duplicate it is 1
                // instead of 2, and when the event sheet takes over ID 12 it is 0.
                EXPECT_EQ(i->values->size(), static_cast<std::size_t>(c.valuesOf12));
                if (c.valuesOf12 > 0) {
                    // Attribute values are also keyed by their ID as text. Stopping here on a
                    // missing key keeps the next line from using a null pointer.
                    ASSERT_NE(i->values->find("1"), nullptr);
                    EXPECT_EQ(i->values->find("1")->getInt(), 10);
                }
            }
        }
        if (c.eventSheet >= 0) {
            if (auto i = instance(std::to_string(c.eventSheet))) {
                // An event sheet's entry has no attribute values, and it keeps none from a
                // behaviour it replaced.
                EXPECT_EQ(i->values->size(), 0u);
            }
        }
        // Sprite and group were set by the fill function alone, so they also show that attached
        // behaviours do not disturb the other fields.
        EXPECT_EQ(t->spriteID, 11);
        EXPECT_EQ(t->groupID, 4);
    }
}

}  // namespace
