// The resource readers (sprites, shapes, actor types), the loader's reader list, the game model's
// groups and collision matrix, and the scene's placements, joints, regions and outlines: from
// records written here and from the two test games the content build makes.
#include "ActorsTestSupport.h"
#include "../support/StateReset.h"
#include "../support/TraceRecorder.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/BehaviorInstance.h"
#include "com/quorbel/io/ActorTypeReader.h"
#include "com/quorbel/io/ShapeReader.h"
#include "com/quorbel/io/SpriteReader.h"
#include "com/quorbel/io/mbs/MbsActorType.h"
#include "com/quorbel/io/mbs/MbsCircle.h"
#include "com/quorbel/io/mbs/MbsHingeJoint.h"
#include "com/quorbel/io/mbs/MbsPolyRegion.h"
#include "com/quorbel/io/mbs/MbsPolygon.h"
#include "com/quorbel/io/mbs/MbsScene.h"
#include "com/quorbel/io/mbs/MbsSlidingJoint.h"
#include "com/quorbel/io/mbs/MbsSprite.h"
#include "com/quorbel/io/mbs/MbsStickJoint.h"
#include "com/quorbel/io/mbs/MbsWireframe.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/physics/BodyDef.h"
#include "com/quorbel/models/physics/FixtureDef.h"
#include "com/quorbel/models/scene/ActorInstance.h"
#include "com/quorbel/models/scene/JointDef.h"
#include "com/quorbel/models/scene/RegionDef.h"
#include "com/quorbel/models/scene/TerrainDef.h"
#include "com/quorbel/models/scene/Wireframe.h"
#include "mbs/io/MbsReader.h"
#include "mbs/io/MbsWriter.h"
#include "platform/io/Files.h"
#include "../support/TreePaths.h"

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

// The whole file in a namespace of its own: the test build compiles it in one unit with other
// files, and its names and the namespaces it opens stay out of theirs.
namespace readerstest {

using com::quorbel::Data;
using com::quorbel::Engine;
using com::quorbel::io::ActorTypeReader;
using com::quorbel::io::ShapeReader;
using com::quorbel::models::physics::FixtureDef;
using com::quorbel::io::SpriteReader;
using com::quorbel::models::GameModel;
using com::quorbel::models::Scene;
using com::quorbel::models::actor::ActorType;
using com::quorbel::models::actor::Sprite;
using com::quorbel::models::collision::Hitbox;
using com::quorbel::models::scene::JointDef;
using com::quorbel::models::scene::RegionDef;
using com::quorbel::models::scene::TerrainDef;
using com::quorbel::models::scene::Wireframe;
using platform::geom::Point;
using namespace com::quorbel::io::mbs;

namespace {

// A quiet NaN put into corners, radii, densities and joint settings. NaN compares unequal to
// everything, itself included, and false in every ordering test, so a range check written as "x <
// 0" lets it through; the cases that use it show that the readers look for it separately.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Records are written, then read back the way the game reads its files.
struct Written {
    explicit Written(const mbs::io::MbsWriter& w)
        : reader(std::make_unique<mbs::io::MbsReader>(Typedefs::get(), false, true)) {
        reader->readData(w.getBytes());
    }
    template <class T>
    std::shared_ptr<T> root() {
        return reader->getRoot().getObjectAs<T>();
    }
    std::unique_ptr<mbs::io::MbsReader> reader;
};

// Builds the record inside the caller's writer, because the shape that refers to it is written by
// the same one. The list gets its length first and getNextObject then hands out its slots in turn,
// so the loop has to take exactly points.size() of them. Coordinates are pixels.
std::shared_ptr<MbsPolygon> polygon(mbs::io::MbsWriter& w, const std::vector<Point>& points) {
    auto p = w.create<MbsPolygon>();
    auto& list = p->createPoints(static_cast<int>(points.size()));
    for (const Point& q : points) {
        auto* v = list.getNextObject();
        v->setX(q.x), v->setY(q.y);
    }
    return p;
}

// The position is part of the circle record and is filled in place, without a create call of its
// own. The values are pixels; the reader turns them into physics units at ten pixels to the unit.
std::shared_ptr<MbsCircle> circle(mbs::io::MbsWriter& w, double x, double y, double r) {
    auto c = w.create<MbsCircle>();
    c->getPosition().setX(x), c->getPosition().setY(y);
    c->setRadius(r);
    return c;
}

// One collision shape of an animation. Tests fill it by position, as in {5, poly(RECT), 4, true},
// so a field added or moved in the middle changes what those lists mean.
struct ShapeRecipe {
    int id;
    // Makes the shape record and hangs it on the given animation shape. It is a function and not a
    // finished record because a record needs a writer, and the writer exists only once spriteBytes
    // runs.
    std::function<void(MbsAnimShape&, mbs::io::MbsWriter&)> shape;
    // The group the fixtures report when a recipe names none; the many-corner test expects this 3
    // on each piece of its split polygon.
    int group = 3;
    bool sensor = false;
    // These defaults have exact binary forms, so they survive being stored in a narrower type, and
    // the fixture test compares against the same numbers.
    double density = 1, friction = 0.5, restitution = 0.25;
};

// One animation of a sprite record. The defaults describe a valid animation, so a test sets just
// the fields it is about, and a bad-input case has one fault and no other.
struct AnimRecipe {
    int id = 0;
    // The default image of 32 x 16 pixels in a 2 x 1 grid gives frames of 16 x 16. Shapes are
    // placed against the frame and not the whole image, so changing the grid moves the expected
    // positions.
    int width = 32, height = 16, across = 2, down = 1, frames = 2;
    std::vector<int> durations = {35, 5};
    std::vector<ShapeRecipe> shapes;
};

// A sprite record holding the given animations.
std::vector<uint8_t> spriteBytes(const std::vector<AnimRecipe>& anims, int defaultAnim = 0) {
    // All records come from this one writer, and setRoot follows once the animations are filled.
    // The ID 11 and the name "Box" matter beyond the field checks: the bad-input test looks for
    // them in the traces as "sprite 11,Box".
    mbs::io::MbsWriter w(Typedefs::get());
    auto s = w.create<MbsSprite>();
    s->setId(11), s->setName("Box"), s->setAtlasID(0), s->setDefaultAnimation(defaultAnim), s->setReadableImages(true);
    auto& list = s->createAnimations(static_cast<int>(anims.size()));
    for (const AnimRecipe& recipe : anims) {
        auto* a = list.getNextObject();
        a->setId(recipe.id), a->setName("a" + std::to_string(recipe.id));
        a->setWidth(recipe.width), a->setHeight(recipe.height), a->setAcross(recipe.across), a->setDown(recipe.down);
        a->setNumFrames(recipe.frames), a->setOriginX(3), a->setOriginY(4), a->setLoop(true);
        auto& d = a->createDurations(static_cast<int>(recipe.durations.size()));
        for (int v : recipe.durations) d.writeInt(v);
        auto& shapes = a->createShapes(static_cast<int>(recipe.shapes.size()));
        // The plain fields are set first, then the recipe's own function adds the shape with the
        // same writer. A recipe may hang a record of an unsuitable kind here, which is how the
        // point-for-a-shape case is made.
        for (const ShapeRecipe& sh : recipe.shapes) {
            auto* r = shapes.getNextObject();
            r->setId(sh.id), r->setGroupID(sh.group), r->setSensor(sh.sensor);
            r->setDensity(sh.density), r->setFriction(sh.friction), r->setRestitution(sh.restitution);
            sh.shape(*r, w);
        }
    }
    w.setRoot(*s);
    return w.getBytes();
}

// Takes the recipes through the full round trip: written to bytes, parsed again, then handed to
// SpriteReader. The parsed record is used while its MbsReader is still in scope. The result is
// null if the reader gives back something that is not a Sprite, so tests check it before use.
std::shared_ptr<Sprite> readSprite(const std::vector<AnimRecipe>& anims, int defaultAnim = 0) {
    mbs::io::MbsReader reader(Typedefs::get(), false, true);
    reader.readData(spriteBytes(anims, defaultAnim));
    auto record = reader.getRoot().getObjectAs<MbsSprite>();
    SpriteReader r;
    return std::dynamic_pointer_cast<Sprite>(r.read(*record));
}

// Captures the points by value, since the returned function runs later, inside spriteBytes, when
// the argument is long gone.
auto poly(std::vector<Point> points) {
    return [points](MbsAnimShape& s, mbs::io::MbsWriter& w) { s.setShape(*polygon(w, points)); };
}
// Takes x and y as the corner of the circle's bounding square, as the placement tests show: radius
// 4 at (0, 0) has its centre at (4, 4) pixels.
auto circ(double x, double y, double r) {
    return [=](MbsAnimShape& s, mbs::io::MbsWriter& w) { s.setShape(*circle(w, x, y, r)); };
}

// Spans x from 2 to 12 and y from 3 to 9, so the box it should give is 10 x 6 at (2, 3).
const std::vector<Point> RECT = {{2, 3}, {12, 3}, {12, 9}, {2, 9}};

// Matches a part within one line; text spread over two lines is not found. With nothing traced it
// returns false, so an expected message that never came fails the test.
bool anyLineHas(const testsupport::TraceRecorder& t, const std::string& part) {
    for (const auto& l : t.lines) {
        if (l.find(part) != std::string::npos) return true;
    }
    return false;
}

class ReadersTest : public ::testing::Test {
protected:
    // Runs before the body of each test here. Tests that need groups or scenes load a game
    // themselves afterwards, through writeGame or TestGame.
    void SetUp() override { GameModel::makeEmpty(); }
};

}  // namespace

// ---- Shape reader ----

TEST_F(ReadersTest, CirclesArePlacedFromTheImageCentre) {
    // The position is the corner of the circle's square, so radius 5 at (0, 0) has its centre at 5
    // pixels. Half the 20-pixel image is taken off, 5 - 10 = -5, and ten pixels make one unit:
    // -0.5 on both axes.
    auto c = ShapeReader::createCircle(5, 0, 0, 20, 20);
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->m_radius, 0.5f);
    EXPECT_FLOAT_EQ(c->m_p.x, -0.5f);
    EXPECT_FLOAT_EQ(c->m_p.y, -0.5f);
    // Without an image size the circle moves by (1 + d) / 2 pixels: (1 + 10) / 2 = 5.5.
    auto d = ShapeReader::createCircle(5, 0, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->m_p.x, 0.55f);
    EXPECT_FLOAT_EQ(d->m_p.y, 0.55f);
}

TEST_F(ReadersTest, PolygonsAreOffsetAndWoundPositively) {
    struct Case {
        const char* name;
        std::vector<Point> points;
        // Image size in pixels; half of it is taken off each corner before the division by ten.
        // For width 33 the shift is 16, so the corner at x = 10 lands on -6 pixels, or -0.6 units.
        // A size of 0 leaves that axis where it was, which is why the y values of those rows are
        // unshifted.
        int w, h;
        std::vector<b2Vec2> expected;
    } cases[] = {
        {"already positive", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 10, 10,
         {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}},
        {"reversed", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 10, 10,
         {{0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}}},
        // -33 / 2 truncates to -16; -(-33) / 2 to 16.
        {"odd width", {{0, 0}, {10, 0}, {10, 10}}, 33, 0, {{-1.6f, 0}, {-0.6f, 0}, {-0.6f, 1}}},
        {"negative width", {{0, 0}, {10, 0}, {10, 10}}, -33, 0, {{1.6f, 0}, {2.6f, 0}, {2.6f, 1}}},
    };
    for (const auto& c : cases) {
        // Both type names must give the same pieces: plain polygons and region polygons differ as
        // records but share this conversion.
        for (const char* type : {"MbsPolygon", "MbsPolyRegion"}) {
            auto shapes = ShapeReader::createPolygon(type, c.points, c.w, c.h);
            // Three or four corners fit in one Box2D polygon, so nothing is split here. The assert
            // also guards the access to shapes[0] below.
            ASSERT_EQ(shapes.size(), 1u) << c.name;
            auto* p = dynamic_cast<b2PolygonShape*>(shapes[0].get());
            ASSERT_NE(p, nullptr) << c.name;
            // The library keeps the hull, maybe from another corner: compare as a set.
            ASSERT_EQ(p->m_count, static_cast<int>(c.expected.size())) << c.name;
            // The counts are already known to be equal and the expected corners differ from each
            // other, so finding each of them means that the two sets agree. The tolerance covers
            // float rounding after the division by ten.
            for (const b2Vec2& e : c.expected) {
                bool found = false;
                for (int i = 0; i < p->m_count; ++i) {
                    found = found || (std::abs(p->m_vertices[i].x - e.x) < 1e-5f && std::abs(p->m_vertices[i].y - e.y) < 1e-5f);
                }
                EXPECT_TRUE(found) << c.name << " " << type << " lacks (" << e.x << ", " << e.y << ")";
            }
        }
    }
    // A type name that is not handled as a polygon gives an empty list, even with good points. The
    // caller has to test for empty and cannot count on an exception.
    EXPECT_TRUE(ShapeReader::createPolygon("MbsCircle", RECT).empty());
}

TEST_F(ReadersTest, VertexDirectionIsJudgedByTheFirstTurn) {
    // The points (0,0), (1,0), (2,0) run straight on and their cross product is 0, which decides
    // nothing. The next corner, (1,0), (2,0), (2,-1), gives 1 * -1 - 0 * 0 = -1, so the check
    // answers false.
    ShapeReader::Vertices collinearFirst = {{0, 0}, {1, 0}, {2, 0}, {2, -1}};  // first turn negative
    EXPECT_FALSE(ShapeReader::CheckVertexDirection(collinearFirst));
    // Works on the list in place and reverses it when the direction is wrong. The former last
    // point (2, -1) is then at the front, which the next line reads from its y.
    ShapeReader::EnsureCorrectVertexDirection(collinearFirst);
    EXPECT_EQ(collinearFirst.front().y, -1);
    // Two points make no turn at all, and the check then counts the direction as right, so no
    // reversal follows.
    ShapeReader::Vertices two = {{0, 0}, {1, 1}};
    EXPECT_TRUE(ShapeReader::CheckVertexDirection(two));
    // No points give a width of 0, not a span between the starting values of a minimum and a
    // maximum.
    EXPECT_EQ(ShapeReader::getWidth({}), 0);
    EXPECT_DOUBLE_EQ(ShapeReader::getWidth({{-3, 1}, {-1, 2}}), 2);  // all negative: still the span
}

// Box2D allows at most eight corners in a polygon. A fan piece with eight corners covers six
// triangles, and a 20-gon has 18, so at least three pieces are needed.
TEST_F(ReadersTest, LargePolygonsBecomeFansOfAtMostEightCorners) {
    std::vector<Point> ring;
    for (int i = 0; i < 20; ++i) {
        const double a = 2 * M_PI * i / 20;
        // A radius of 100 pixels becomes 10 units, the r of the area formula at the end.
        ring.push_back({100 * std::cos(a), 100 * std::sin(a)});
    }
    auto pieces = ShapeReader::createPolygon("MbsPolygon", ring);
    ASSERT_GE(pieces.size(), 3u);
    double area = 0;
    for (auto& s : pieces) {
        auto* p = static_cast<b2PolygonShape*>(s.get());
        EXPECT_LE(p->m_count, 8);
        // With a density of 1 the mass equals the area. Summed over the pieces it should come to
        // 1000 * sin(18 degrees), about 309.02 square units; a gap between pieces would lower the
        // sum and an overlap would raise it.
        b2MassData md;
        p->ComputeMass(&md, 1);
        area += md.mass;
    }
    // The pieces tile the 20-gon: 1/2 n r^2 sin(2 pi / n), r = 10 units.
    EXPECT_NEAR(area, 0.5 * 20 * 100 * std::sin(2 * M_PI / 20), 0.01);
}

TEST_F(ReadersTest, OutlinesAreClosedChainsOfTwoSidedEdges) {
    // Three points give three edges, because the last point is joined back to the first: edge 2
    // runs from (30, 20) to (0, 0) pixels, or (3, 2) to (0, 0) units. No image size is involved,
    // so nothing is shifted.
    auto w = ShapeReader::createWireframe({{0, 0}, {30, 0}, {30, 20}});
    ASSERT_EQ(w.edges.size(), 3u);
    auto* last = static_cast<b2EdgeShape*>(w.edges[2].get());
    // A two-sided Box2D edge collides from both sides, so the order in which an outline was drawn
    // has no effect on what it stops.
    EXPECT_FALSE(last->m_oneSided);
    EXPECT_FLOAT_EQ(last->m_vertex1.x, 3);
    EXPECT_FLOAT_EQ(last->m_vertex1.y, 2);
    EXPECT_FLOAT_EQ(last->m_vertex2.x, 0);
    EXPECT_FLOAT_EQ(last->m_vertex2.y, 0);
    // Width and height are the spans of the points in physics units, not pixels: 30 and 20 pixels
    // become 3 and 2.
    EXPECT_DOUBLE_EQ(w.width, 3);
    EXPECT_DOUBLE_EQ(w.height, 2);
    EXPECT_EQ(ShapeReader::createWireframe({{0, 0}, {10, 0}}).edges.size(), 2u);  // there and back
    EXPECT_TRUE(ShapeReader::createWireframe({}).edges.empty());
    // Asked for this type, createPolygon gives one shape per edge. The same triangle as a filled
    // polygon would come back as a single shape.
    EXPECT_EQ(ShapeReader::createPolygon("MbsWireframe", {{0, 0}, {10, 0}, {10, 10}}, 50, 50).size(), 3u);
}

TEST_F(ReadersTest, BadShapesAreTracedAndRefused) {
    // Each row calls the reader directly and passes "f.mbs" as the source name, which must turn up
    // in the trace. The sliver has three distinct corners that are not in one line, yet its area
    // is about 0.0005 square pixels, so it gets past the point check and is refused for its area.
    struct Case {
        const char* name;
        std::function<bool()> made;  // true when a shape came out
        // Part of the message that names the reason. It tells the checks apart: NaN for a radius
        // has to be reported as not a number, while 0 and -2 are reported as a bad radius.
        const char* trace;
    } cases[] = {
        {"two points", [] { return !ShapeReader::createPolygon("MbsPolygon", {{0, 0}, {5, 5}}, 0, 0, "f.mbs").empty(); },
         "distinct points"},
        {"one point four times",
         [] { return !ShapeReader::createPolygon("MbsPolygon", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 0, 0, "f.mbs").empty(); },
         "distinct points"},
        {"in one line",
         [] { return !ShapeReader::createPolygon("MbsPolygon", {{0, 0}, {5, 0}, {10, 0}}, 0, 0, "f.mbs").empty(); },
         "distinct points"},
        {"a sliver", [] { return !ShapeReader::createPolygon("MbsPolygon", {{0, 0}, {100, 0}, {50, 0.00001}}, 0, 0, "f.mbs").empty(); },
         "no area"},
        {"a NaN corner",
         [] { return !ShapeReader::createPolygon("MbsPolygon", {{0, 0}, {NaN, 0}, {5, 5}}, 0, 0, "f.mbs").empty(); },
         "not a number"},
        {"an infinite corner",
         [] { return !ShapeReader::createPolygon("MbsPolygon", {{0, 0}, {INFINITY, 0}, {5, 5}}, 0, 0, "f.mbs").empty(); },
         "not a number"},
        {"radius 0", [] { return ShapeReader::createCircle(0, 0, 0, 10, 10, "f.mbs") != nullptr; }, "radius"},
        {"negative radius", [] { return ShapeReader::createCircle(-2, 0, 0, 10, 10, "f.mbs") != nullptr; }, "radius"},
        {"NaN radius", [] { return ShapeReader::createCircle(NaN, 0, 0, 10, 10, "f.mbs") != nullptr; }, "not a number"},
        {"NaN outline point",
         [] { return !ShapeReader::createWireframe({{0, 0}, {NaN, 1}, {3, 3}}, "f.mbs").edges.empty(); }, "not a number"},
    };
    for (const auto& c : cases) {
        // A new recorder for each row, made before the reader is called. With one recorder for the
        // whole table, a message from an earlier row could satisfy a later one.
        testsupport::TraceRecorder trace;
        EXPECT_FALSE(c.made()) << c.name;
        EXPECT_TRUE(anyLineHas(trace, "f.mbs")) << c.name;
        EXPECT_TRUE(anyLineHas(trace, c.trace)) << c.name << ": " << (trace.lines.empty() ? "" : trace.lines[0]);
    }
}

// ---- Sprite reader ----

TEST_F(ReadersTest, SpriteReaderAcceptsOnlySprites) {
    // The whole record name has to match. "MbsSpriteX" begins with an accepted name and is still
    // refused, so a comparison by prefix would fail here.
    SpriteReader s;
    ActorTypeReader t;
    EXPECT_TRUE(s.accepts("MbsSprite"));
    EXPECT_FALSE(s.accepts("MbsSpriteX"));
    EXPECT_FALSE(s.accepts("MbsActorType"));
    EXPECT_TRUE(t.accepts("MbsActorType"));
    EXPECT_FALSE(t.accepts("MbsActorInstance"));
    EXPECT_FALSE(t.accepts("MbsSprite"));
}

TEST_F(ReadersTest, SpriteAnimationsFramesAndDurations) {
    AnimRecipe a4;
    // Three columns of a 100-pixel image give frames 33 wide, the remainder being dropped, and two
    // rows of 40 give 20. The grid has room for six frames but only three are declared; the frame
    // count comes from the record and not from 3 * 2.
    a4.id = 4, a4.width = 100, a4.height = 40, a4.across = 3, a4.down = 2, a4.frames = 3, a4.durations = {35, 5, 10};
    a4.shapes = {{5, circ(0, 0, 4)}};
    AnimRecipe a7;
    a7.id = 7;
    auto sprite = readSprite({a4, a7}, 9);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->ID, 11);
    EXPECT_EQ(sprite->name, "Box");
    EXPECT_EQ(sprite->defaultAnimation, 9);  // as stored, though there is no animation 9
    EXPECT_TRUE(sprite->readableImages);
    ASSERT_EQ(sprite->animations.size(), 2u);
    auto& anim = *sprite->animations.at(4);
    EXPECT_EQ(sprite->animations.count(7), 1u);
    // The animation points back to its sprite with a plain pointer, so it is valid only as long as
    // someone holds the sprite; here the local variable does.
    EXPECT_EQ(anim.parent, sprite.get());
    EXPECT_EQ(anim.imgWidth, 100);
    EXPECT_EQ(anim.imgHeight, 40);
    // Durations are cut down to whole tens: 35 becomes 30, 5 becomes 0 and 10 stays. A duration of
    // 0 is therefore a possible result that users of the animation have to expect.
    EXPECT_EQ(anim.durations, (std::vector<int32_t>{30, 0, 10}));
    EXPECT_EQ(anim.frameCount, 3);
    EXPECT_DOUBLE_EQ(anim.originX, 3);
    EXPECT_TRUE(anim.looping);
    // The circle is placed against the 33 x 20 frame: centre (4, 4) - (16.5, 10) pixels.
    auto& fixture = *anim.physicsShapes->at(5);
    auto* c = static_cast<const b2CircleShape*>(fixture.def.shape);
    // Half of the 33-pixel frame is taken as 16.5 here, without truncation, whereas polygon
    // corners use 16 for the same width. Sharing one helper for both would move one of the two
    // kinds by half a pixel.
    EXPECT_FLOAT_EQ(c->m_p.x, -1.25f);
    EXPECT_FLOAT_EQ(c->m_p.y, -0.6f);
    EXPECT_TRUE(anim.simpleShapes->empty());  // circles give no box
}

TEST_F(ReadersTest, SpriteShapesGiveBoxesAndFixtures) {
    AnimRecipe a;
    // Six shapes that differ in what the box builder sees: order of corners, fractions, sign, the
    // sensor flag and the number of corners. Each becomes a fixture, and the rectangles become a
    // box as well.
    a.shapes = {
        {5, poly(RECT), 4},
        {6, poly({{12, 9}, {2, 9}, {2, 3}, {12, 3}}), 4},         // stored from the far corner
        {7, poly({{2.7, -2.7}, {8, -2.7}, {8, 4}, {2.7, 4}}), 4},  // truncated toward zero
        {8, poly(RECT), 4, true},                                  // a sensor
        {9, poly({{0, 0}, {10, 0}, {5, 8}}), 4},                    // a triangle: no box
        {10, poly({{-8, -8}, {-2, -8}, {-2, -3}, {-8, -3}}), 4},   // all negative
    };
    auto sprite = readSprite({a});
    auto& anim = *sprite->animations.at(0);
    // Expected boxes in whole pixels. For shape 7 the corners are truncated before they are
    // subtracted: x runs from 2 to 8 and y from -2 to 4, so both sides are 6. Truncating the true
    // width of 5.3 would give 5.
    struct Box {
        int id, x, y, w, h;
        // The opposite of the sensor flag: shape 8 keeps its box but does not block.
        bool solid;
    } boxes[] = {{5, 2, 3, 10, 6, true}, {6, 2, 3, 10, 6, true}, {7, 2, -2, 6, 6, true},
                 {8, 2, 3, 10, 6, false}, {10, -8, -8, 6, 5, true}};
    // Five boxes for six shapes. The triangle, shape 9, has none, so code that looks up a box by
    // shape ID must allow for a missing entry.
    EXPECT_EQ(anim.simpleShapes->size(), std::size(boxes));
    for (const auto& b : boxes) {
        auto h = std::dynamic_pointer_cast<Hitbox>(anim.simpleShapes->at(b.id));
        ASSERT_NE(h, nullptr) << b.id;
        EXPECT_EQ(h->get_x(), b.x) << b.id;
        EXPECT_EQ(h->get_y(), b.y) << b.id;
        EXPECT_EQ(h->get_width(), b.w) << b.id;
        EXPECT_EQ(h->get_height(), b.h) << b.id;
        EXPECT_EQ(h->solid, b.solid) << b.id;
        EXPECT_EQ(h->groupID, 4) << b.id;
    }
    EXPECT_EQ(anim.physicsShapes->size(), 6u);
    for (const auto& [id, def] : *anim.physicsShapes) {
        const FixtureDef& f = *def;
        EXPECT_EQ(f.groupID, 4) << id;
        // The Box2D definition holds a plain pointer to the shape that the FixtureDef itself owns.
        // The FixtureDef must outlive each use of its definition, and replacing the owned shape
        // means setting this pointer again.
        EXPECT_EQ(f.def.shape, f.ownedShape.get()) << id;
        EXPECT_FLOAT_EQ(f.def.density, 1) << id;
        EXPECT_FLOAT_EQ(f.def.friction, 0.5f) << id;
        EXPECT_FLOAT_EQ(f.def.restitution, 0.25f) << id;
        EXPECT_EQ(f.def.isSensor, id == 8) << id;
    }
}

TEST_F(ReadersTest, SpritePolygonsOfManyCornersTakeFreshKeys) {
    std::vector<Point> ring;
    for (int i = 0; i < 16; ++i) {
        const double a = 2 * M_PI * i / 16;
        ring.push_back({50 + 40 * std::cos(a), 50 + 40 * std::sin(a)});
    }
    AnimRecipe a;
    a.width = 100, a.height = 100, a.across = 1;
    // The largest ID, 9, belongs to the second shape, while the first is the one that gets split.
    // Fresh keys must therefore be chosen with all shape IDs in view; counting up from the shapes
    // read so far would give 6 and 7 here, and with other IDs could overwrite a shape still to
    // come.
    a.shapes = {{5, poly(ring)}, {9, poly(RECT)}, {2, circ(0, 0, 3)}};
    auto sprite = readSprite({a});
    auto& fixtures = *sprite->animations.at(0)->physicsShapes;
    // 16 corners: three pieces; the second and third go above the largest shape ID, 9.
    EXPECT_EQ(fixtures.size(), 5u);
    for (int key : {2, 5, 9, 10, 11}) EXPECT_EQ(fixtures.count(key), 1u) << key;
    // The pieces of one shape stay under the corner limit and carry its group on. Whoever looks up
    // key 5 alone gets just one part of the polygon.
    for (int key : {5, 10, 11}) {
        auto* p = static_cast<const b2PolygonShape*>(fixtures.at(key)->def.shape);
        EXPECT_LE(p->m_count, 8);
        EXPECT_EQ(fixtures.at(key)->groupID, 3);
    }
}

TEST_F(ReadersTest, SpriteBadInputIsTracedAndSkipped) {
    // Puts the shape under test at ID 5 and a good rectangle at ID 6 after it. The rectangle shows
    // that refusing one shape does not end the reading of the animation.
    auto withShape = [](std::function<void(MbsAnimShape&, mbs::io::MbsWriter&)> shape, double density = 1,
                        double friction = 0.5) {
        AnimRecipe a;
        a.shapes = {{5, std::move(shape), 3, false, density, friction}, {6, poly(RECT)}};
        return a;
    };
    auto pointAsShape = [](MbsAnimShape& s, mbs::io::MbsWriter& w) {
        auto p = w.create<MbsPoint>();
        s.setShape(*p);
    };
    struct Case {
        const char* name;
        AnimRecipe anim;
        const char* trace;
        // Tells two degrees of refusal apart: a bad shape costs only that shape, a bad frame count
        // costs the whole animation. In both cases the sprite itself is still returned.
        bool animationKept;
    } cases[] = {
        {"two-point polygon", withShape(poly({{0, 0}, {3, 3}})), "distinct points", true},
        {"collinear polygon", withShape(poly({{0, 0}, {3, 0}, {6, 0}})), "distinct points", true},
        {"NaN polygon point", withShape(poly({{0, 0}, {NaN, 0}, {6, 6}, {0, 6}})), "not a number", true},
        {"circle of radius 0", withShape(circ(0, 0, 0)), "radius", true},
        {"NaN density", withShape(poly(RECT), NaN), "density", true},
        {"negative density", withShape(poly(RECT), -1), "density", true},
        {"infinite friction", withShape(poly(RECT), 1, INFINITY), "friction", true},
        {"a point for a shape", withShape(pointAsShape), "neither a circle nor a polygon", true},
        {"huge frame count", [] { AnimRecipe a; a.frames = 1 << 30; return a; }(), "frames", false},
        {"negative frame count", [] { AnimRecipe a; a.frames = -1; return a; }(), "frames", false},
    };
    for (const auto& c : cases) {
        testsupport::TraceRecorder trace;
        auto sprite = readSprite({c.anim});
        ASSERT_NE(sprite, nullptr) << c.name;
        EXPECT_TRUE(anyLineHas(trace, c.trace)) << c.name << ": " << (trace.lines.empty() ? "" : trace.lines[0]);
        // The message has to say where the fault lies, with the sprite's ID and name and the
        // animation's ID, since the record alone is hard to trace back to its source.
        EXPECT_TRUE(anyLineHas(trace, "sprite 11,Box, animation 0")) << c.name;
        EXPECT_EQ(sprite->animations.count(0), c.animationKept ? 1u : 0u) << c.name;
        if (c.animationKept) {
            auto& anim = *sprite->animations.at(0);
            EXPECT_EQ(anim.physicsShapes->count(5), 0u) << c.name;
            EXPECT_EQ(anim.physicsShapes->count(6), 1u) << c.name;  // the good shape stays
        }
    }
}

TEST_F(ReadersTest, GridsBelowOneAreReadAsOne) {
    struct Case {
        // The frame size that results once a grid value below 1 is taken as 1. For {2, -3} the 32
        // x 16 image is split in two across and left whole downwards, so the frame is 16 x 16.
        int across, down, frameW, frameH;
        // One line for each value replaced, so {0, 0} needs two. The count is compared exactly, so
        // a further message from anywhere in the reading would fail the row.
        int traces;
    } cases[] = {{0, 1, 32, 16, 1}, {2, -3, 16, 16, 1}, {0, 0, 32, 16, 2}};
    for (const auto& c : cases) {
        AnimRecipe a;
        a.across = c.across, a.down = c.down;
        a.shapes = {{1, circ(0, 0, 2)}};
        testsupport::TraceRecorder trace;
        auto sprite = readSprite({a});
        auto& anim = *sprite->animations.at(0);
        EXPECT_EQ(anim.framesAcross, std::max(c.across, 1));
        EXPECT_EQ(anim.framesDown, std::max(c.down, 1));
        // The circle sits against the frame the grid gives: (2 - frame / 2) pixels.
        auto* circle = static_cast<const b2CircleShape*>(anim.physicsShapes->at(1)->def.shape);
        // The circle of radius 2 has its centre at 2 pixels. With a frame 32 wide that is (2 - 16)
        // / 10 = -1.4 units, with one 16 wide (2 - 8) / 10 = -0.6. The division by the grid must
        // use the corrected value, or it would divide by 0.
        EXPECT_FLOAT_EQ(circle->m_p.x, static_cast<float>((2 - c.frameW / 2.0) / 10));
        EXPECT_FLOAT_EQ(circle->m_p.y, static_cast<float>((2 - c.frameH / 2.0) / 10));
        EXPECT_EQ(static_cast<int>(trace.lines.size()), c.traces);
        EXPECT_TRUE(anyLineHas(trace, "is read as 1"));
    }
}

// ---- Actor-type reader ----

namespace {

// Writes one actor type and reads it back through ActorTypeReader. The defaults go in first and
// fill runs after them, so a test can override any of them, the empty snippet list included; the
// root is set last. The ID 30 and the name "Hero" are looked for in the traces of the bad-number
// test.
std::shared_ptr<ActorType> readType(const std::function<void(MbsActorType&, mbs::io::MbsWriter&)>& fill) {
    mbs::io::MbsWriter w(Typedefs::get());
    auto t = w.create<MbsActorType>();
    t->setId(30), t->setName("Hero"), t->setAtlasID(2), t->setEventSnippetID(-1);
    t->createSnippets(0);
    fill(*t, w);
    w.setRoot(*t);
    mbs::io::MbsReader reader(Typedefs::get(), false, true);
    reader.readData(w.getBytes());
    ActorTypeReader r;
    return std::dynamic_pointer_cast<ActorType>(r.read(*reader.getRoot().getObjectAs<MbsActorType>()));
}

}  // namespace

TEST_F(ReadersTest, ActorTypeBodiesAndGravity) {
    struct Case {
        // The stored numbers 0, 1 and 2 stand for static, kinematic and dynamic. An unknown number
        // such as 7 is read as dynamic and does not make the type fail.
        int bodyType;
        bool ignoreGravity;
        b2BodyType expected;
        // Static and kinematic types ignore gravity whatever the record says; for dynamic ones the
        // stored flag decides.
        bool typeIgnores;
    } cases[] = {{0, false, b2_staticBody, true},   {1, false, b2_kinematicBody, true},
                 {2, false, b2_dynamicBody, false}, {2, true, b2_dynamicBody, true},
                 {7, false, b2_dynamicBody, false}};
    for (const auto& c : cases) {
        auto t = readType([&](MbsActorType& r, mbs::io::MbsWriter&) {
            r.setBodyType(c.bodyType), r.setIgnoreGravity(c.ignoreGravity);
        });
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->bodyDef.type, c.expected) << c.bodyType;
        EXPECT_EQ(t->ignoreGravity, c.typeIgnores) << c.bodyType;
        ASSERT_NE(t->physicsBodyDef, nullptr);
        // The physics definition keeps the flag just as stored, so for a static body it can be
        // false while the type's own flag is true. The two fields are not interchangeable.
        EXPECT_EQ(t->physicsBodyDef->ignoreGravity, c.ignoreGravity) << c.bodyType;
        EXPECT_EQ(t->physicsBodyDef->def.type, c.expected);
    }
}

TEST_F(ReadersTest, ActorTypeFieldsAndBehaviours) {
    auto t = readType([](MbsActorType& r, mbs::io::MbsWriter& w) {
        r.setBodyType(2), r.setContinuous(true), r.setFixedRotation(true), r.setLinearDamping(0.5);
        r.setAngularDamping(0.25), r.setFriction(0.7), r.setRestitution(0.3), r.setMass(4), r.setInertia(2.5);
        r.setSprite(11), r.setGroupID(4), r.setPhysicsMode(1), r.setAutoScale(true), r.setPausable(false);
        r.setEventSnippetID(40);
        auto& snippets = r.createSnippets(3);
        const std::pair<int, bool> list[] = {{12, true}, {15, false}, {40, true}};
        for (auto [id, enabled] : list) {
            auto* s = snippets.getNextObject();
            s->setId(id), s->setEnabled(enabled);
            // The property list is created for the other snippets too, with a length of 0, so an
            // enabled snippet without values is read as an empty map.
            auto& props = s->createProperties(id == 12 ? 2 : 0);
            if (id == 12) {
                auto* a = props.getNextObject();
                a->setId(1), a->setType("number"), a->setValue(platform::core::Dynamic(7));
                auto* b = props.getNextObject();
                b->setId(2), b->setType("list");
                // A list value is a record of its own: the writer makes it with a fixed length,
                // two items are written, and the property then refers to it. It mixes a number and
                // a text, which is why the value is checked further down by its printed form.
                auto items = w.createList<mbs::io::MbsDynamicList>(2);
                items->writeObject(platform::core::Dynamic(1));
                items->writeObject(platform::core::Dynamic("two"));
                b->setValue(*items);
            }
        }
    });
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ID, 30);
    EXPECT_EQ(t->atlasID, 2);
    EXPECT_EQ(t->spriteID, 11);
    EXPECT_EQ(t->groupID, 4);
    EXPECT_EQ(t->physicsMode, 1);
    EXPECT_TRUE(t->autoScale);
    EXPECT_FALSE(t->pausable);
    // The record's "continuous" setting becomes Box2D's bullet flag, which makes a fast body check
    // its path against other moving bodies so that it does not jump through them.
    EXPECT_TRUE(t->bodyDef.bullet);
    EXPECT_FALSE(t->bodyDef.allowSleep);
    EXPECT_TRUE(t->bodyDef.awake);
    EXPECT_TRUE(t->bodyDef.enabled);
    EXPECT_TRUE(t->bodyDef.fixedRotation);
    EXPECT_FLOAT_EQ(t->bodyDef.linearDamping, 0.5f);
    EXPECT_FLOAT_EQ(t->bodyDef.angularDamping, 0.25f);
    auto& def = *t->physicsBodyDef;
    // The record stores single precision.
    EXPECT_FLOAT_EQ(static_cast<float>(def.friction), 0.7f);
    EXPECT_FLOAT_EQ(static_cast<float>(def.bounciness), 0.3f);
    EXPECT_DOUBLE_EQ(def.mass, 4);
    // The record's inertia ends up in aMass. Both 4 and 2.5 are exact in single precision, so they
    // can be compared as doubles, unlike the 0.7 and 0.3 above.
    EXPECT_DOUBLE_EQ(def.aMass, 2.5);
    EXPECT_EQ(def.groupID, 4);
    // 15 is disabled; the event sheet 40 replaces the snippet of the same ID and has no values.
    ASSERT_EQ(t->behaviorValues.size(), 2u);
    // Behaviours are keyed by their ID written as text, and so are the values inside them: "12",
    // then "1" and "2". Looking them up by number would be a different key.
    auto b12 = t->behaviorValues.at("12").getObjectAs<com::quorbel::behavior::BehaviorInstance>();
    ASSERT_NE(b12, nullptr);
    EXPECT_EQ(b12->behaviorID, 12);
    EXPECT_TRUE(b12->enabled);
    EXPECT_EQ(b12->values->find("1")->getInt(), 7);
    EXPECT_EQ(b12->values->find("2")->toString(), "[1,two]");
    auto b40 = t->behaviorValues.at("40").getObjectAs<com::quorbel::behavior::BehaviorInstance>();
    ASSERT_NE(b40, nullptr);
    EXPECT_EQ(b40->values->size(), 0u);
}

TEST_F(ReadersTest, ActorTypeBadNumbersReadAsZero) {
    struct Case {
        const char* name;
        std::function<void(MbsActorType&)> set;
        // The field's name as it appears in the message. The check adds a blank after it, so a
        // longer word that merely begins with this name does not count.
        const char* field;
    } cases[] = {
        {"NaN damping", [](MbsActorType& r) { r.setLinearDamping(NaN); }, "linearDamping"},
        {"negative angular damping", [](MbsActorType& r) { r.setAngularDamping(-1); }, "angularDamping"},
        {"infinite friction", [](MbsActorType& r) { r.setFriction(INFINITY); }, "friction"},
        {"NaN mass", [](MbsActorType& r) { r.setMass(NaN); }, "mass"},
    };
    for (const auto& c : cases) {
        testsupport::TraceRecorder trace;
        auto t = readType([&](MbsActorType& r, mbs::io::MbsWriter&) { c.set(r); });
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_TRUE(anyLineHas(trace, std::string(c.field) + " ")) << c.name;
        EXPECT_TRUE(anyLineHas(trace, "actor type 30,Hero")) << c.name;
        // Holds for each row: the first row's NaN is replaced by 0, and the other rows never set
        // this field. A bad number is made harmless and the type is still returned.
        EXPECT_EQ(t->bodyDef.linearDamping, 0) << c.name;
        EXPECT_GE(t->bodyDef.angularDamping, 0) << c.name;
        EXPECT_TRUE(std::isfinite(t->physicsBodyDef->friction)) << c.name;
        EXPECT_TRUE(std::isfinite(t->physicsBodyDef->mass)) << c.name;
    }
}

// ---- Game model: groups and the collision matrix ----

namespace {

// Puts a game file with these groups and pairs into dir. It has to run before the first
// GameModel::get(), which reads the file; mode flags such as NO_PHYSICS must be set by then as
// well.
void writeGame(const actors_test::GameDir& dir, const std::vector<std::pair<int, const char*>>& groups,
               const std::vector<std::pair<int, int>>& pairs) {
    actors_test::writeGameData(dir, {}, {});
    // With no factory set, the loader makes its own list of readers, the one checked in
    // LoaderInstallsTheReadersInOrder.
    Data::state().readerFactory = {};
    mbs::io::MbsWriter w(Typedefs::get());
    auto g = w.create<MbsGame>();
    auto& gl = g->createGroups(static_cast<int>(groups.size()));
    for (auto [id, name] : groups) {
        auto* r = gl.getNextObject();
        r->setId(id), r->setName(name);
    }
    auto& pl = g->createCgroups(static_cast<int>(pairs.size()));
    for (auto [a, b] : pairs) {
        auto* r = pl.getNextObject();
        r->setGroup1(a), r->setGroup2(b);
    }
    w.setRoot(*g);
    dir.write(Data::GAME_FILE, w.getBytes());
}

// Returns a copy, and an empty list when the model has none for the group. A caller therefore
// cannot tell an unknown group from one without partners, and must not call back() without knowing
// that there is an entry.
std::vector<int> listOf(int group) {
    auto* l = GameModel::collidesWith(group);
    return l ? *l : std::vector<int>{};
}

}  // namespace

TEST_F(ReadersTest, GroupsAndMatrixInPhysicsMode) {
    actors_test::GameDir dir;
    // Group 4, 7 and 3 appear in pairs without being among the file's groups, one pair is stored
    // twice, and one has a negative ID. The expectations below show how each of these is taken.
    writeGame(dir, {{5, "A"}, {9, "B"}}, {{4, 7}, {5, 5}, {5, 5}, {-2, 3}});
    GameModel& m = GameModel::get();
    std::vector<std::string> names;
    for (auto& g : m.groups) names.push_back(std::to_string(g.ID) + ":" + g.name);
    // The file's groups come first, in their own order, and the five built-in ones are appended
    // after them.
    EXPECT_EQ(names, (std::vector<std::string>{"5:A", "9:B", "-2:Regions", "0:Players", "1:Terrain", "2:Doodads",
                                               "3:Actors"}));
    // One row for each ID from 0 up to the largest, 9, so ten rows, including those for IDs that
    // no group has.
    EXPECT_EQ(GameModel::state().collisionMap.size(), 10u);
    EXPECT_TRUE(GameModel::groupsCollide(4, 7));
    EXPECT_TRUE(GameModel::groupsCollide(7, 4));
    // The pair (4, 7) says nothing about two members of 4. A group meets itself only if a pair
    // such as (5, 5) says so.
    EXPECT_FALSE(GameModel::groupsCollide(4, 4));
    EXPECT_TRUE(GameModel::groupsCollide(5, 5));
    EXPECT_FALSE(GameModel::groupsCollide(3, 3));
    EXPECT_EQ(listOf(4), std::vector<int>{7});
    EXPECT_EQ(listOf(5), (std::vector<int>{5, 5, 5, 5}));  // twice per pair, stored twice
    // A negative ID cannot index the matrix, yet the pair is kept in the partner lists. Code that
    // needs to know about regions has to ask the list and not groupsCollide.
    EXPECT_EQ(listOf(-2), std::vector<int>{3});
    // The stored pairs, the repeated one included; in physics mode none are added.
    EXPECT_EQ(m.collisionGroups.size(), 4u);
}

TEST_F(ReadersTest, GroupsAndMatrixInSimpleMode) {
    actors_test::GameDir dir;
    // Must be set before the model is first read, since the extra pairs for regions are added
    // during that read.
    Engine::state().NO_PHYSICS = true;
    writeGame(dir, {}, {});
    GameModel& m = GameModel::get();
    ASSERT_EQ(m.collisionGroups.size(), 5u);
    EXPECT_EQ(m.collisionGroups[0].group1, -2);
    EXPECT_EQ(m.collisionGroups[4].group1, 3);
    // The five added pairs join -2 with itself and with 0 to 3. The pair with itself enters both
    // of its sides into the same list, hence -2 twice; each of the others adds one entry: 2 + 4 =
    // 6.
    EXPECT_EQ(listOf(-2), (std::vector<int>{-2, -2, 0, 1, 2, 3}));
    EXPECT_EQ(listOf(2), std::vector<int>{-2});
    EXPECT_EQ(GameModel::state().collisionMap.size(), 4u);
    // The added pairs all contain -2, which has no row, so the matrix of the four built-in groups
    // stays false throughout.
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 4; ++b) EXPECT_FALSE(GameModel::groupsCollide(a, b));
    }
}

TEST_F(ReadersTest, HugeGroupIdsGetNoRow) {
    actors_test::GameDir dir;
    // A matrix reaching up to this ID would need two billion rows. The second pair has ordinary
    // IDs and shows that the rest of the file is still used.
    writeGame(dir, {{2000000000, "Far"}}, {{2000000000, 3}, {3, 1}});
    // Set up after writing and before get(), so that it records the reading of the game file.
    testsupport::TraceRecorder trace;
    GameModel::get();
    EXPECT_EQ(GameModel::state().collisionMap.size(), 4u);
    EXPECT_TRUE(GameModel::groupsCollide(3, 1));
    // Only the matrix leaves the huge ID out; its pair is still in the partner list. Both the
    // group and the pair are reported, each in a message of its own.
    EXPECT_EQ(listOf(2000000000), std::vector<int>{3});
    EXPECT_TRUE(anyLineHas(trace, "group 2000000000 (Far)"));
    EXPECT_TRUE(anyLineHas(trace, "the pair (2000000000, 3)"));
}

// ---- The loader's readers ----

TEST_F(ReadersTest, LoaderInstallsTheReadersInOrder) {
    actors_test::GameDir dir;
    actors_test::writeGameData(dir, {}, {});
    // Clearing the factory makes the loader install its own readers, and has to happen before
    // Data::get() builds them.
    Data::state().readerFactory = {};
    auto& readers = Data::get().readers;
    // Fourth and fifth of the six (backgrounds, sounds, tilesets, actor types, sprites, fonts).
    ASSERT_EQ(readers.size(), 6u);
    EXPECT_NE(dynamic_cast<ActorTypeReader*>(readers[3].get()), nullptr);
    EXPECT_NE(dynamic_cast<SpriteReader*>(readers[4].get()), nullptr);
}

// ---- The test games ----

namespace {

// Opens one of the built test games for the length of a test. The current game directory is
// remembered before it is changed and put back by the destructor, also when an assertion leaves
// the test early.
class TestGame {
public:
    TestGame(const std::string& name, bool simple)
        : previous(platform::io::Files::gameDirectory()) {
        testsupport::resetAllStates();
        // The order matters: states are reset first, then the mode is set, then the directory, and
        // only then is the model read, because reading depends on both. Setting the mode before
        // the reset would risk losing it.
        Engine::state().NO_PHYSICS = simple;
        platform::io::Files::setGameDirectory(std::filesystem::path(ORVINT_TESTGAMES_DIR) / name);
        GameModel::get().loadScenes();
    }
    ~TestGame() { platform::io::Files::setGameDirectory(previous); }
    // A copy would put the old directory back at its own end, while the first object is still
    // using the game.
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    // Loads the scene on each call, not just on the first. The loading tests go through all IDs
    // and then ask for some again, so loading a scene twice has to work. The reference stays with
    // the model, which owns the scene.
    Scene& scene(int id) {
        auto& s = *GameModel::get().scenes.at(id);
        s.load();
        return s;
    }

private:
    std::filesystem::path previous;
};

// Gives null when the map has no entry for the ID or when the entry is of another type; the
// bad-record test relies on this to see that a region was not entered.
template <class T>
std::shared_ptr<T> def(const platform::core::Dynamic& map, int id) {
    return map.getKey(id).getObjectAs<T>();
}

}  // namespace

TEST_F(ReadersTest, PhysicsGameResources) {
    TestGame game("physics", false);
    auto& data = Data::get();
    // Taken before getAllActorTypes so that the test holds an object from before the rebuild and
    // can compare it with the one in the map afterwards.
    auto early = data.resources.get(21);
    ASSERT_NE(early, nullptr);
    auto types = data.getAllActorTypes();
    // Every type is built anew by the first call; the early object stays with its holder.
    EXPECT_NE(data.resources.get(21), early);
    // The rebuild has to replace the entry in both maps. If only one were updated, lookups by name
    // and by ID would return different objects for the same type.
    EXPECT_EQ(data.resourceMap.get("Box"), data.resources.get(21));
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[0]->name, "Floor");
    EXPECT_EQ(types[0]->bodyDef.type, b2_staticBody);
    EXPECT_TRUE(types[0]->ignoreGravity);
    EXPECT_EQ(types[0]->groupID, GameModel::TERRAIN_ID);
    EXPECT_EQ(types[1]->groupID, 4);
    // The second call builds nothing: the same objects come back.
    EXPECT_EQ(data.getAllActorTypes()[1], types[1]);
    // The map by name holds an actor type under its plain name, as "Box" above, and a sprite under
    // its name with "Sprite_" in front.
    auto ball = std::dynamic_pointer_cast<Sprite>(data.resourceMap.get("Sprite_Ball"));
    ASSERT_NE(ball, nullptr);
    auto& fixture = *ball->animations.at(0)->physicsShapes->at(0);
    EXPECT_EQ(fixture.def.shape->GetType(), b2Shape::e_circle);
    EXPECT_FLOAT_EQ(fixture.def.shape->m_radius, 0.8f);
    auto box = std::dynamic_pointer_cast<Sprite>(data.resources.get(11));
    ASSERT_NE(box, nullptr);
    // In physics mode the animation still has its simple box next to the Box2D fixture checked
    // below; both are found under the shape's ID, 0.
    auto hit = std::dynamic_pointer_cast<Hitbox>(box->animations.at(0)->simpleShapes->at(0));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->get_width(), 16);
    EXPECT_EQ(box->animations.at(0)->physicsShapes->at(0)->def.shape->GetType(), b2Shape::e_polygon);
    // Boxes meet balls and each other, balls pass through balls; both land on the floor.
    EXPECT_TRUE(GameModel::groupsCollide(4, 5));
    EXPECT_TRUE(GameModel::groupsCollide(4, 4));
    EXPECT_FALSE(GameModel::groupsCollide(5, 5));
    EXPECT_TRUE(GameModel::groupsCollide(5, 1));
}

TEST_F(ReadersTest, PhysicsGameScenesLoad) {
    TestGame game("physics", false);
    for (int id = 50; id <= 54; ++id) EXPECT_NO_THROW(game.scene(id)) << id;

    auto& falling = game.scene(50);
    ASSERT_EQ(falling.actors->size(), 6u);
    auto floor = falling.actors->get(1);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->y, 224);
    EXPECT_EQ(floor->groupID, GameModel::TERRAIN_ID);
    EXPECT_EQ(floor->actorType->name, "Floor");
    EXPECT_EQ(falling.actors->get(4)->groupID, 5);
    // An actor without values of its own has a null pointer here and not an empty map, so it must
    // be tested before use.
    EXPECT_EQ(falling.actors->get(2)->behaviorValues, nullptr);

    auto& joints = game.scene(51);
    ASSERT_EQ(joints.joints.size(), 4u);
    auto rigid = def<JointDef>(joints.joints, 1);
    auto spring = def<JointDef>(joints.joints, 2);
    auto hinge = def<JointDef>(joints.joints, 3);
    auto slide = def<JointDef>(joints.joints, 4);
    ASSERT_TRUE(rigid && spring && hinge && slide);
    EXPECT_EQ(rigid->type, e_distanceJoint);
    // The frequency separates the two stick joints: 0 is the rigid one, 4 with a damping ratio of
    // 0.5 the springy one.
    EXPECT_EQ(rigid->frequencyHz, 0);
    EXPECT_EQ(spring->frequencyHz, 4);
    EXPECT_EQ(spring->dampingRatio, 0.5);
    EXPECT_EQ(hinge->type, e_revoluteJoint);
    EXPECT_TRUE(hinge->enableMotor);
    EXPECT_EQ(hinge->maxMotorTorque, 100);
    // Joints name their actors by the ID of the instance in the scene, not by the ID of the actor
    // type.
    EXPECT_EQ(hinge->actor1, 6);
    EXPECT_EQ(hinge->actor2, 7);
    // A sliding joint is built as a Box2D wheel joint, which moves along the given axis, here y,
    // between the two translation limits.
    EXPECT_EQ(slide->type, e_wheelJoint);
    EXPECT_EQ(slide->localAxisA.y, 1);
    EXPECT_EQ(slide->lowerTranslation, -2);
    EXPECT_EQ(slide->upperTranslation, 4);
    EXPECT_EQ(slide->maxMotorForce, 50);

    // Started only now, so the lines checked below come from scene 52 and not from the scenes
    // loaded before it.
    testsupport::TraceRecorder trace;
    auto& regions = game.scene(52);
    auto zone = def<RegionDef>(regions.regions, 1);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->name, "Zone");
    EXPECT_EQ(zone->x, 80);
    ASSERT_EQ(zone->shapes->size(), 1u);
    // A region may consist of several shapes; "shape" is simply the first of them. Code that has
    // to cover the whole region must go through "shapes".
    EXPECT_EQ(zone->shape, zone->shapes->front());
    EXPECT_FALSE(zone->simpleBounds);
    EXPECT_TRUE(anyLineHas(trace, "THE POLY: "));
    EXPECT_TRUE(trace.has("64, 32"));
    auto round = def<RegionDef>(regions.regions, 2);
    ASSERT_NE(round, nullptr);
    ASSERT_EQ(round->shapes->size(), 1u);
    EXPECT_FLOAT_EQ(round->shape->m_radius, 1);
    auto ledge = def<TerrainDef>(regions.terrainRegions, 1);
    ASSERT_NE(ledge, nullptr);
    // Terrain regions hold their place in physics units, so 6 means 60 pixels, while the x of 80
    // for the region above is in pixels.
    EXPECT_DOUBLE_EQ(ledge->x, 6);  // physics units
    EXPECT_DOUBLE_EQ(ledge->y, 18);
    EXPECT_EQ(ledge->groupID, GameModel::TERRAIN_ID);
    EXPECT_EQ(ledge->fillColor, 0x808080);
    EXPECT_EQ(ledge->shapes->size(), 1u);

    auto& wide = game.scene(53);
    EXPECT_EQ(wide.sceneWidth, 960);
    EXPECT_GT(wide.sceneWidth, 320);
}

TEST_F(ReadersTest, SimpleGameScenesLoad) {
    TestGame game("simple", true);
    for (int id = 55; id <= 59; ++id) EXPECT_NO_THROW(game.scene(id)) << id;
    auto& falling = game.scene(55);
    ASSERT_EQ(falling.actors->size(), 7u);
    auto sensor = falling.actors->get(7);
    ASSERT_NE(sensor, nullptr);
    // The instance leads to its type, the type to a sprite ID, and that to the sprite among the
    // resources; the box is then found under its shape ID.
    auto sprite = std::dynamic_pointer_cast<Sprite>(Data::get().resources.get(sensor->actorType->spriteID));
    ASSERT_NE(sprite, nullptr);
    auto box = std::dynamic_pointer_cast<Hitbox>(sprite->animations.at(0)->simpleShapes->at(0));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->solid);
    EXPECT_EQ(box->get_x(), 4);
    EXPECT_EQ(box->get_width(), 24);
    EXPECT_EQ(sensor->actorType->physicsMode, 1);

    auto& regions = game.scene(57);
    auto zone = def<RegionDef>(regions.regions, 1);
    ASSERT_NE(zone, nullptr);
    // In simple mode a region has no Box2D shapes, and "shape" is null; its extent is in
    // simpleBounds instead. Physics mode is the other way round, so code that serves both has to
    // check which one is present.
    EXPECT_TRUE(zone->shapes->empty());
    EXPECT_EQ(zone->shape, nullptr);
    ASSERT_TRUE(zone->simpleBounds);
    EXPECT_EQ(zone->simpleBounds->width, 64);
    EXPECT_EQ(zone->simpleBounds->height, 32);
    auto round = def<RegionDef>(regions.regions, 2);
    ASSERT_TRUE(round && round->simpleBounds);
    // A round region is reduced to a box as wide as its diameter.
    EXPECT_EQ(round->simpleBounds->width, 20);
    // Terrain regions keep their shapes; outlines are not built.
    EXPECT_EQ(def<TerrainDef>(regions.terrainRegions, 1)->shapes->size(), 1u);
    EXPECT_EQ(regions.wireframes.size(), 0u);
    // The partner list of group 4 ends with the regions group, since the pairs with regions are
    // added after the file's own. back() needs a list that is not empty, which this game's group 4
    // has.
    EXPECT_EQ(listOf(4).back(), -2);
}

// ---- Scene records from hand-written scene files ----

namespace {

// Scene 7 written with `fill` into a fresh game directory, loaded.
struct HandScene {
    // The members exist before this body runs, so the directory is in place when the file is
    // written, and the scene is loaded last.
    explicit HandScene(const std::function<void(MbsScene&, mbs::io::MbsWriter&)>& fill) {
        mbs::io::MbsWriter w(Typedefs::get());
        auto s = w.create<MbsScene>();
        s->setId(7), s->setWidth(100), s->setHeight(100), s->setTileWidth(10), s->setTileHeight(10);
        // Empty lists for everything a scene may hold; fill then creates the one it needs anew, so
        // a test has to supply only its own records.
        s->createActorInstances(0), s->createRegions(0), s->createTerrainRegions(0), s->createTerrain(0);
        s->createJoints(0);
        fill(*s, w);
        w.setRoot(*s);
        dir.write("assets/data/scene-7.mbs", w.getBytes());
        scene.load();
    }
    // Declared before the scene, so it is made first and removed last; the scene never outlives
    // the directory it was loaded from.
    actors_test::GameDir dir;
    Scene scene{7, "Hand"};
};

// Like polygon(), but this record also carries a width and a height of its own next to the points.
std::shared_ptr<MbsPolyRegion> polyRegion(mbs::io::MbsWriter& w, int width, int height, const std::vector<Point>& points) {
    auto p = w.create<MbsPolyRegion>();
    p->setWidth(width), p->setHeight(height);
    auto& list = p->createPoints(static_cast<int>(points.size()));
    for (const Point& q : points) {
        auto* v = list.getNextObject();
        v->setX(q.x), v->setY(q.y);
    }
    return p;
}

}  // namespace

TEST_F(ReadersTest, SceneRegionsSplitConcavePolygons) {
    testsupport::TraceRecorder trace;
    HandScene h([](MbsScene& s, mbs::io::MbsWriter& w) {
        auto& regions = s.createRegions(2);
        auto* r = regions.getNextObject();
        r->setId(1), r->setName("L"), r->setX(100), r->setY(50);
        // An L: concave, so more than one piece.
        r->setShape(*polyRegion(w, 20, 20, {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}));
        // Uses the ID of the L on purpose. The L is still read and cut up, so its pieces appear in
        // the trace, although its entry is then replaced.
        auto* again = regions.getNextObject();
        again->setId(1), again->setName("Later"), again->setShape(*circle(w, 0, 0, 5));
    });
    auto later = def<RegionDef>(h.scene.regions, 1);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->name, "Later");  // the later record with the ID wins
    int polys = 0;
    // rfind with position 0 tests whether the line begins with the text, and the result counts as
    // 0 or 1. An L cannot be covered by one convex polygon, so at least two lines are expected;
    // the circle adds none.
    for (const auto& l : trace.lines) polys += l.rfind("THE POLY: ", 0) == 0;
    EXPECT_GE(polys, 2);
}

TEST_F(ReadersTest, SceneBadRecordsAreTracedAndSkipped) {
    using Fill = std::function<void(MbsScene&, mbs::io::MbsWriter&)>;
    // Wraps a maker so that it runs inside fill, when the scene's writer exists. The joint list
    // takes records of several types, so the finished record is written into it with writeObject
    // and not filled in place.
    auto oneJoint = [](std::function<std::shared_ptr<::mbs::core::MbsObject>(mbs::io::MbsWriter&)> make) -> Fill {
        return [make](MbsScene& s, mbs::io::MbsWriter& w) {
            auto rec = make(w);
            auto& list = s.createJoints(1);
            list.writeObject(*rec);
        };
    };
    auto stick = [](double damping, double frequency) {
        return [=](mbs::io::MbsWriter& w) -> std::shared_ptr<::mbs::core::MbsObject> {
            auto j = w.create<MbsStickJoint>();
            // The ID 3 is what the traces are searched for, as "joint 3"; the sliding joints below
            // use it too.
            j->setId(3), j->setDamping(damping), j->setFrequency(frequency);
            return j;
        };
    };
    // The limits matter only with limit set: the crossed pair 5 and 1 is given with it switched
    // on, while the case without a direction leaves it off so that the axis is the one fault.
    auto sliding = [](double x, double y, bool limit, double lower, double upper) {
        return [=](mbs::io::MbsWriter& w) -> std::shared_ptr<::mbs::core::MbsObject> {
            auto j = w.create<MbsSlidingJoint>();
            j->setId(3), j->setX(x), j->setY(y), j->setLimit(limit), j->setLower(lower), j->setUpper(upper);
            return j;
        };
    };
    // One region with ID 4, the ID that the check at the end looks up and that some of the
    // messages name.
    auto oneRegion = [](std::function<void(MbsRegion&, mbs::io::MbsWriter&)> shape) -> Fill {
        return [shape](MbsScene& s, mbs::io::MbsWriter& w) {
            auto& list = s.createRegions(1);
            auto* r = list.getNextObject();
            r->setId(4);
            shape(*r, w);
        };
    };
    struct Case {
        const char* name;
        Fill fill;
        const char* trace;
        // Polygon regions with too few, collinear or NaN corners stay in the scene without a
        // shape. A circle of radius 0 or a record of an unsuitable type keeps the region out
        // altogether.
        bool regionKept;  // for the region cases: entered, without shapes
    } cases[] = {
        {"NaN stick frequency", oneJoint(stick(0, NaN)), "joint 3", false},
        {"negative stick damping", oneJoint(stick(-1, 2)), "joint 3", false},
        {"sliding axis (0, 0)", oneJoint(sliding(0, 0, false, 0, 0)), "no direction", false},
        {"sliding limits crossed", oneJoint(sliding(0, 1, true, 5, 1)), "lower limit", false},
        {"a point for a joint", oneJoint([](mbs::io::MbsWriter& w) -> std::shared_ptr<::mbs::core::MbsObject> {
             return w.create<MbsPoint>();
         }),
         "Error: unsuppported joint type: MbsPoint", false},
        {"a region of two points",
         oneRegion([](MbsRegion& r, mbs::io::MbsWriter& w) { r.setShape(*polyRegion(w, 5, 5, {{0, 0}, {5, 5}})); }),
         "region 4", true},
        {"a region of one line",
         oneRegion([](MbsRegion& r, mbs::io::MbsWriter& w) {
             r.setShape(*polyRegion(w, 10, 0, {{0, 0}, {5, 0}, {10, 0}}));
         }),
         "region 4", true},
        {"a region with a NaN corner",
         oneRegion([](MbsRegion& r, mbs::io::MbsWriter& w) {
             r.setShape(*polyRegion(w, 10, 10, {{0, 0}, {NaN, 0}, {10, 10}}));
         }),
         "region 4", true},
        {"a region circle of radius 0",
         oneRegion([](MbsRegion& r, mbs::io::MbsWriter& w) { r.setShape(*circle(w, 0, 0, 0)); }), "radius", false},
        {"a region of a plain polygon",
         oneRegion([](MbsRegion& r, mbs::io::MbsWriter& w) { r.setShape(*polygon(w, RECT)); }), "neither", false},
        {"an outline with a NaN point",
         [](MbsScene& s, mbs::io::MbsWriter&) {
             // The scene's "terrain" list holds the outlines that become wireframes; filled
             // terrain is in the separate list of terrain regions.
             auto& list = s.createTerrain(1);
             auto* o = list.getNextObject();
             auto& pts = o->createPoints(3);
             const Point p[] = {{0, 0}, {NaN, 0}, {5, 5}};
             for (const Point& q : p) {
                 auto* v = pts.getNextObject();
                 v->setX(q.x), v->setY(q.y);
             }
         },
         "terrain outline 0", false},
    };
    for (const auto& c : cases) {
        testsupport::TraceRecorder trace;
        // Loading happens in this constructor, so the recorder has to exist before it. A bad
        // record must not throw: the scene finishes loading and is examined below.
        HandScene h(c.fill);
        // Messages name the scene file; the one about an unsupported joint type is let through
        // without it.
        EXPECT_TRUE(anyLineHas(trace, "assets/data/scene-7.mbs") || anyLineHas(trace, "Error: unsuppported"))
            << c.name;
        EXPECT_TRUE(anyLineHas(trace, c.trace)) << c.name << ": " << (trace.lines.empty() ? "" : trace.lines[0]);
        // Checked for each row: the refused joints must not be entered, and the region and outline
        // rows have none to begin with.
        EXPECT_EQ(h.scene.joints.size(), 0u) << c.name;
        auto region = def<RegionDef>(h.scene.regions, 4);
        EXPECT_EQ(region != nullptr, c.regionKept) << c.name;
        if (region) {
            EXPECT_TRUE(region->shapes->empty()) << c.name;
            EXPECT_EQ(region->shape, nullptr) << c.name;
        }
        // An outline with a bad point may be missing or may be present without edges; both pass,
        // as long as no edge was built from the NaN.
        if (h.scene.wireframes.size() == 1) {
            auto w = h.scene.wireframes.get(std::size_t{0}).getObjectAs<Wireframe>();
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->shape->empty()) << c.name;
        }
    }
}

}  // namespace readerstest
