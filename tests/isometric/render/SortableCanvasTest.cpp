// The depth sort's canvases and pair tests on walls and subsectors placed by hand in a map of
// 32-pixel tiles and 16-pixel levels (sector corner at the origin, so a wall's screen frame and
// its sector's are one): what overlaps enough to be ordered, which of two is nearer, the floor
// test of a wall against a subsector, the dispatch by kinds and its reports.
#include "../light/IsoWallFixture.h"

#include "isometric/geom/ClipManager.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/PsuedoWall.h"
#include "isometric/render/SortableCanvas.h"
#include "isometric/map/Subsector.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using isotest::Corner;
using isotest::WallWorld;
using WallPtr = std::shared_ptr<Wall>;
using SubPtr = std::shared_ptr<Subsector>;
using SC = SortableCanvas;

struct Scene {
    WallWorld w{{0, 0, 0}};

    // A wall of the four corners (its screen geometry from them) and its normal.
    WallPtr face(Corner a, Corner b, Corner c, Corner d, Corner n) {
        auto wl = std::make_shared<Wall>(w.sector);
        wl->v0_x = a[0], wl->v0_y = a[1], wl->v0_z = a[2];
        wl->v1_x = b[0], wl->v1_y = b[1], wl->v1_z = b[2];
        wl->v2_x = c[0], wl->v2_y = c[1], wl->v2_z = c[2];
        wl->v3_x = d[0], wl->v3_y = d[1], wl->v3_z = d[2];
        wl->nx = n[0], wl->ny = n[1], wl->nz = n[2];
        wl->setVertices2();
        return wl;
    }
    // Corners in the order the cells' faces have them.
    WallPtr floor(double x0, double y0, double x1, double y1, double z) {
        return face({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {0, 0, 1});
    }
    WallPtr yFace(double x0, double x1, double y, double z0, double z1) {
        return face({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {0, 1, 0});
    }
    WallPtr xFace(double x, double y0, double y1, double z0, double z1) {
        return face({x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}, {1, 0, 0});
    }
    // The subsector of the cells (row, column, level) of rows r0..r1, columns c0..c1 on level l,
    // its floor wall the floor of those cells.
    SubPtr subsector(int r0, int c0, int r1, int c1, int l) {
        const double t = 32, d = 16;
        auto f = floor(c0 * t, r0 * t, (c1 + 1) * t, (r1 + 1) * t, l * d);
        f->id = int(w.sector->walls.size());
        w.sector->walls.push_back(f);
        auto s = Subsector::make(w.sector, f);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) s->addNode(w.cell(r, c, l));
        }
        s->finalize();
        return s;
    }
};

std::shared_ptr<SC> canvasOf(const WallPtr& wl) {
    auto c = std::make_shared<SC>();
    c->makeWall(wl);
    return c;
}
std::shared_ptr<SC> canvasOf(const SubPtr& s) {
    auto c = std::make_shared<SC>();
    c->makeSubs(s);
    return c;
}

// x + y + z of the wall's point under the screen point.
double depthUnder(const Wall& wl, double sx, double sy) {
    const double s = wl.reverse_s(sx - wl.x, sy - wl.y), t = wl.reverse_t(sx - wl.x, sy - wl.y);
    return wl.reverseProjectionX(s, t) + wl.reverseProjectionY(s, t) + wl.reverseProjectionZ(s, t);
}

TEST(SortableCanvasWalls, OverlapGatesAndTheNearerPoint) {
    struct Case {
        const char* name;
        WallPtr (*a)(Scene&);
        WallPtr (*b)(Scene&);
        int ab, ba;
    };
    const Case cases[] = {
        {"quadrilaterals that touch along an edge", [](Scene& s) { return s.floor(0, 0, 32, 32, 0); },
         [](Scene& s) { return s.floor(32, 0, 64, 32, 0); }, 0, 0},
        {"apart on screen", [](Scene& s) { return s.floor(0, 0, 32, 32, 0); },
         [](Scene& s) { return s.floor(200, 0, 232, 32, 0); }, 0, 0},
        // 16 x 32 of the small floor lies over the large one: 0.5% of it, 40% of the small one.
        {"an overlap of 0.5% of the large wall", [](Scene& s) { return s.floor(0, 0, 320, 320, 0); },
         [](Scene& s) { return s.floor(320, 16, 360, 48, 16); }, 0, 0},
        {"the small floor wholly over the large one (1.25%)", [](Scene& s) { return s.floor(0, 0, 320, 320, 0); },
         [](Scene& s) { return s.floor(116, 116, 156, 148, 16); }, 1, -1},
        // B is A moved 7 along the view: the same outline, its point 21 nearer.
        {"B's point under the centre nearer", [](Scene& s) { return s.floor(119, 119, 160, 160, 0); },
         [](Scene& s) { return s.floor(126, 126, 167, 167, 7); }, 1, -1},
        {"equal sums: no order", [](Scene& s) { return s.floor(119, 119, 160, 160, 0); },
         [](Scene& s) { return s.floor(119, 119, 160, 160, 0); }, 0, 0},
        // Centre sums 232 and 144: the sums alone would draw the back wall over the pillar.
        {"a pillar face before a back wall", [](Scene& s) { return s.yFace(0, 384, 32, 0, 16); },
         [](Scene& s) { return s.yFace(32, 64, 64, 0, 64); }, 1, -1},
        {"a point that is not a number", [](Scene& s) { return s.floor(119, 119, 160, 160, 0); },
         [](Scene& s) {
             auto wl = s.floor(126, 126, 167, 167, 7);
             wl->v1_x = std::numeric_limits<double>::quiet_NaN();
             return wl;
         },
         0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Scene s;
        auto a = k.a(s), b = k.b(s);
        EXPECT_EQ(SC::wallProximityTest(a, b), k.ab);
        EXPECT_EQ(SC::wallProximityTest(b, a), k.ba);
        EXPECT_EQ(SC::proximityTest(canvasOf(a), canvasOf(b)), k.ab);
    }
    // The figures of the nearer-point case, at the centre of the shared outline.
    Scene s;
    auto a = s.floor(119, 119, 160, 160, 0), b = s.floor(126, 126, 167, 167, 7);
    const double cx = a->x + a->width / 2.0, cy = a->y + a->height / 2.0;
    EXPECT_NEAR(depthUnder(*b, cx, cy) - depthUnder(*a, cx, cy), 21, 1e-9);
}

TEST(SortableCanvasWallSubs, AWallBeyondTheFloorsFarEdgesIsDrawnAfterTheSubsector) {
    struct Case {
        const char* name;
        WallPtr (*wall)(Scene&);
        int expected;
        double b;  // the floor parameter along corner 0 to corner 1 of the wall's point
    };
    const Case cases[] = {
        // The one-cell subsector at the origin: its floor lies in z = 0 through the grid origin,
        // solvable only with the shift by 0.1.
        {"parameter 1.2", [](Scene& s) { return s.xFace(38.4, 0, 32, 0, 16); }, 1, 1.2},
        {"parameters 0.4 and about 0.9", [](Scene& s) { return s.xFace(12.8, 28, 29.6, 0, 16); }, -1, 0.4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Scene s;
        auto sub = s.subsector(0, 0, 0, 0, 0);
        auto wl = k.wall(s);
        EXPECT_EQ(SC::wallSubsProximityTest(wl, sub), k.expected);
        // The canvases: (wall, subsector) negated, (subsector, wall) as it is.
        EXPECT_EQ(SC::proximityTest(canvasOf(wl), canvasOf(sub)), -k.expected);
        EXPECT_EQ(SC::proximityTest(canvasOf(sub), canvasOf(wl)), k.expected);
        EXPECT_EQ(SC::proximityOverlap(canvasOf(wl), canvasOf(sub)), -SC::wallSubsProximityOverlap(wl, sub));
        EXPECT_GT(SC::wallSubsProximityOverlap(wl, sub), 0);
        // The floor parameter itself, from the corners with the 0.1 shift.
        const auto& f = *sub->floor;
        const double F0[3] = {f.v0_x, f.v0_y, f.v0_z}, F1[3] = {f.v1_x, f.v1_y, f.v1_z}, F3[3] = {f.v3_x, f.v3_y, f.v3_z};
        const double Q[3] = {wl->v0_x, 4, 0};
        double b, g;
        Wall::parameterSolve(F0, F1, F3, Q, b, g);
        EXPECT_NEAR(b, k.b, 1e-12);
        EXPECT_NEAR(g, 0.125, 1e-12);
    }
}

TEST(SortableCanvasSubsectors, HexagonsWhereTheyAreDrawnThenTheFirstPseudoWallsThatDecide) {
    struct Case {
        const char* name;
        std::array<int, 5> a, b;  // r0, c0, r1, c1, level
        int ab, ba;
        bool hexagonOnA = false;  // b's outline moved onto a's, its pseudo-walls left where they are
    };
    const Case cases[] = {
        {"far apart on screen", {0, 0, 0, 0, 0}, {6, 0, 6, 0, 0}, 0, 0},
        {"outlines that overlap, pseudo-walls that never do", {0, 0, 0, 0, 0}, {6, 0, 6, 0, 0}, 0, 0, true},
        // A small raised floor over a large one: drawn over it on screen, although the two
        // outlines, each at its own box's corner, hardly meet.
        {"a raised cell over a 6 x 6 floor", {0, 0, 5, 5, 0}, {2, 2, 2, 2, 3}, 1, -1},
        {"two floors side by side in depth", {0, 0, 0, 1, 0}, {1, 1, 1, 2, 0}, 1, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Scene s;
        auto a = s.subsector(k.a[0], k.a[1], k.a[2], k.a[3], k.a[4]);
        auto b = s.subsector(k.b[0], k.b[1], k.b[2], k.b[3], k.b[4]);
        if (k.hexagonOnA) b->x = a->x, b->y = a->y;
        EXPECT_EQ(SC::subsProximityOverlap(a, b) > 0, k.hexagonOnA || k.ab != 0);
        EXPECT_EQ(SC::subsProximityTest(a, b), k.ab);
        EXPECT_EQ(SC::subsProximityTest(b, a), k.ba);
        EXPECT_EQ(SC::proximityTest(canvasOf(a), canvasOf(b)), k.ab);
    }
    // The raised cell: its outline and the floor's, each taken relative to its own box, share
    // less than 1% of the floor's; where they are drawn, the cell lies wholly inside it.
    Scene s;
    auto big = s.subsector(0, 0, 5, 5, 0), cell = s.subsector(2, 2, 2, 2, 3);
    auto stored = [](const Subsector& h, bool placed) {
        const double x = placed ? h.x : 0, y = placed ? h.y : 0;
        return ClipPolygon{ClipManager::getRecycledClipVertex(x + h.s0_x, y + h.s0_y),
                           ClipManager::getRecycledClipVertex(x + h.s1_x, y + h.s1_y),
                           ClipManager::getRecycledClipVertex(x + h.s2_x, y + h.s2_y),
                           ClipManager::getRecycledClipVertex(x + h.s3_x, y + h.s3_y),
                           ClipManager::getRecycledClipVertex(x + h.s4_x, y + h.s4_y),
                           ClipManager::getRecycledClipVertex(x + h.s5_x, y + h.s5_y)};
    };
    auto own = stored(*cell, false);
    const double ownArea = ClipManager::polygonArea(ClipManager::clipPolygon(own, stored(*big, false)));
    EXPECT_LT(ownArea, 0.01 * ClipManager::polygonArea(stored(*big, false)));
    auto placed = stored(*cell, true);
    EXPECT_NEAR(ClipManager::polygonArea(ClipManager::clipPolygon(placed, stored(*big, true))),
                ClipManager::polygonArea(stored(*cell, true)), 1e-9);
    EXPECT_NEAR(SC::subsProximityOverlap(cell, big), ClipManager::polygonArea(stored(*cell, true)), 1e-9);
}

TEST(SortableCanvasPseudoWalls, TheNearerPointDecidesAndEqualDepthGivesNoOrder) {
    Scene s;
    auto a = s.subsector(1, 1, 1, 1, 0);
    const auto& top = a->psuedoWalls[2];
    EXPECT_EQ(SC::psuedoWallProximityTest(top, top), 0);  // the same face
    // The top against the same box's far side (y = min_y): the top is nearer where they overlap.
    EXPECT_EQ(SC::psuedoWallProximityTest(a->psuedoWalls[3], top), 1);
    EXPECT_EQ(SC::psuedoWallProximityTest(top, a->psuedoWalls[3]), -1);
}

TEST(SortableCanvasDispatch, RootsKindsAndNames) {
    Scene s;
    auto wl = s.floor(0, 0, 32, 32, 0);
    wl->id = 3;
    auto sub = s.subsector(0, 0, 0, 0, 0);
    sub->floor->id = 5;
    auto root = std::make_shared<SC>(), root2 = std::make_shared<SC>(), odd = std::make_shared<SC>();
    root->makeRoot();
    root2->makeRoot();
    odd->type = 7;
    const auto w = canvasOf(wl), c = canvasOf(sub);
    struct Case {
        const char* name;
        std::shared_ptr<SC> a, b;
        int test;
        double overlap;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"root, root", root, root2, 0, 0, {"SC00", "SC01"}},
        {"root first", root, w, -1, -1, {}},
        {"root second", c, root, 1, 1, {}},
        {"root against an unknown kind", root, odd, -1, -1, {}},
        {"an unknown kind", odd, w, 0, 0, {"SC00", "SC01"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        DrawStack::resetErrors();
        EXPECT_EQ(SC::proximityTest(k.a, k.b), k.test);
        EXPECT_EQ(SC::proximityOverlap(k.a, k.b), k.overlap);
        EXPECT_EQ(IsoErrors::state().errorCodes, k.codes);
    }
    EXPECT_EQ(IsoErrors::state().errorStrings,
              (std::vector<std::string>{"SC00: SortableCanvas proximityTest given unknown type,type pair",
                                        "SC01: SortableCanvas proximityOverlap given unknown type,type pair"}));
    EXPECT_EQ(w->string_id(), "Wall 3");
    EXPECT_EQ(c->string_id(), "Subs 5");
    EXPECT_EQ(odd->string_id(), "INVALID!");
    EXPECT_EQ(root->string_id(), "INVALID!");
    EXPECT_TRUE(w->isWall() && c->isSubs() && root->isRoot() && !odd->isWall());
    EXPECT_EQ(wl->sc, w);
    EXPECT_EQ(sub->sc, c);
}

TEST(SortableCanvasDispatch, ByNameAnArgumentOfAnotherClassGivesNoOrderAndOneTrace) {
    Scene s;
    auto wl = s.floor(0, 0, 32, 32, 0);
    const auto* info = platform::core::ClassRegistry::find("SortableCanvas");
    for (const char* op : {"wallProximityTest", "proximityTest", "subsProximityTest", "psuedoWallProximityTest"}) {
        SCOPED_TRACE(op);
        testsupport::TraceRecorder trace;
        platform::core::DynamicArray args{platform::core::Dynamic(wl), platform::core::Dynamic("not a thing")};
        EXPECT_EQ(info->callStatic(op, args).numberOrZero(), 0);
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_NE(trace.lines[0].find(op), std::string::npos);
    }
    EXPECT_EQ(info->getStatic("SC_ROOT").numberOrZero(), 2);
    EXPECT_DOUBLE_EQ(info->getStatic("SC_TINYPCT").numberOrZero(), 0.01);
    EXPECT_DOUBLE_EQ(info->getStatic("SC_TINY_ANGLE").numberOrZero(), 0.017453293);
    testsupport::TraceRecorder trace;
    auto c = std::make_shared<SC>();
    c->makeWall(nullptr);
    EXPECT_EQ(trace.lines.size(), 1u);
    EXPECT_FALSE(c->wall.lock());
}

// The diagnostic overlap of two walls traces both outlines, the overlap and its angles.
TEST(SortableCanvasDispatch, TheWallOverlapTracesWhatItClipped) {
    Scene s;
    auto a = s.floor(0, 0, 32, 32, 0), b = s.floor(16, 16, 48, 48, 0);
    testsupport::TraceRecorder trace;
    const double area = SC::wallProximityOverlap(a, b);
    EXPECT_NEAR(area, 256, 1e-9);
    ASSERT_EQ(trace.lines.size(), 4u);
    EXPECT_EQ(trace.lines[0], "A 320,112,352,128,320,144,288,128");
    EXPECT_EQ(trace.lines[1], "B 320,128,352,144,320,160,288,144");
    EXPECT_EQ(trace.lines[2].front(), '(');
    EXPECT_EQ(trace.lines[3].front(), '[');
    testsupport::TraceRecorder quiet;
    EXPECT_EQ(SC::wallProximityOverlap(a, s.floor(200, 0, 232, 32, 0)), 0);
    EXPECT_TRUE(quiet.lines.empty());
}

}  // namespace
