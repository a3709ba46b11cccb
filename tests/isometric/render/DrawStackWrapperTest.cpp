// Draw stack entries: the entry kinds and their errors, the screen-box test, and the depth rules
// of the sector road (actor against wall by the face's plane, wall against wall by rank, actor
// against actor by the bottom flag and then x + y + z), each as one row of a table with the
// reports it must make; then the comparators called by name with a null or foreign argument.
#include "DrawStackFixture.h"
#include "../actor/IsoActorFixture.h"
#include "../../support/TraceRecorder.h"

#include "isometric/core/IsoErrors.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using isotest::ActorPtr;
using isotest::DrawStackWorld;
using W = DrawStackWrapper;

// Fills in the four box fields by hand and sets no actor, so the overlap rows rest on these
// numbers alone. The box spans sx to sx + width and sy to sy + height.
std::shared_ptr<W> box(double sx, double sy, double width, double height) {
    auto e = std::make_shared<W>(W::DS_ACTOR);
    e->sx = sx, e->sy = sy, e->width = width, e->height = height;
    return e;
}

// An actor whose engine position puts its isometric point at grid x = `x` (level strip 0).
ActorPtr actorAtX(DrawStackWorld& w, double x, double z = 0) {
    // The plane comparison works from the actor's grid point, so besides being made at (x, 0, z)
    // the actor gets setX and gridZ. gridZ is written last, and the NaN row overwrites the same
    // field to spoil the point.
    auto a = w.actor(x, 0, z);
    a->setX(x, false, true);
    a->gridZ = z;
    return a;
}

// The wall x = 50, facing +x.
std::shared_ptr<WallFace> planeX50(DrawStackWorld& w, int rank = 0) {
    // The plane is given by its normal (1, 0, 0) and a point on it (50, 0, 0), so its distance d
    // is 50 and a point with x above 50 lies in front.
    auto f = w.face(rank, 0);
    DrawStackWorld::plane(f, 1, 0, 0, 50, 0, 0);
    return f;
}

// One row of the table. check makes its own entries in the world it is given, and reports is what
// the error list must hold when it returns; an empty list means that nothing may be reported.
struct Case {
    const char* name;
    std::function<void(DrawStackWorld&)> check;
    std::vector<std::string> reports;  // code and message, in order
};

const Case CASES[] = {
    {"boxes sharing an edge do not overlap; a zero-width box inside another's x range does",
     [](DrawStackWorld&) {
         // a covers x from 0 to 10 and b from 10 to 15. The comparison is strict, so b's left edge
         // fails 10 < 0 + 10 and a shared edge is no overlap. thin has no width, but its x = 5 and
         // its y from 2 to 4 both lie inside a.
         auto a = box(0, 0, 10, 10), b = box(10, 0, 5, 10), thin = box(5, 2, 0, 2);
         EXPECT_FALSE(W::AABBOverlapTest(a, b));
         EXPECT_FALSE(W::AABBOverlapTest(b, a));
         EXPECT_TRUE(W::AABBOverlapTest(a, thin));  // 5 < 0 + 10 and 0 < 5 + 0
         EXPECT_TRUE(W::AABBOverlapTest(thin, a));
         EXPECT_FALSE(W::AABBOverlapTest(thin, box(5, 0, 0, 10)));  // 5 < 5 fails
     },
     {}},
    {"two fresh entries do not overlap",
     [](DrawStackWorld&) { EXPECT_FALSE(W::AABBOverlapTest(std::make_shared<W>(0), std::make_shared<W>(1))); },
     {}},
    {"an actor on the face's plane, or at a NaN point, is neither in front nor behind",
     [](DrawStackWorld& w) {
         auto f = planeX50(w);
         auto on = actorAtX(w, 50);
         // The point gives e = 50 against d = 50. Neither side is the greater, so the result is 0
         // and abProximity has no sign to turn when the wall comes first.
         EXPECT_EQ(W::actorInFrontOfWall(on, f), 0);
         EXPECT_EQ(W::abProximity(DrawStackWorld::entryOf(on), DrawStackWorld::wallEntry(f)), 0);
         EXPECT_EQ(W::abProximity(DrawStackWorld::wallEntry(f), DrawStackWorld::entryOf(on)), 0);
         auto lost = actorAtX(w, 60);
         // The normal gains a z part, so that gridZ counts in the sum. With gridZ NaN the sum is
         // NaN, every ordered comparison with it is false, and the result stays 0 although x = 60
         // is past the plane.
         DrawStackWorld::plane(f, 1, 0, 1, 50, 0, 0);
         lost->gridZ = std::numeric_limits<double>::quiet_NaN();
         EXPECT_EQ(W::actorInFrontOfWall(lost, f), 0);
     },
     {}},
    {"an actor entry before a wall entry: +1 in front of the plane, -1 in the other order; behind the reverse",
     [](DrawStackWorld& w) {
         auto f = planeX50(w);
         auto front = DrawStackWorld::entryOf(actorAtX(w, 60)), back = DrawStackWorld::entryOf(actorAtX(w, 40));
         auto wall = DrawStackWorld::wallEntry(f);
         EXPECT_EQ(W::abProximity(front, wall), 1);   // e = 60 > d = 50
         EXPECT_EQ(W::abProximity(wall, front), -1);
         // The actor at x = 40 gives e = 40 < d = 50, so it is behind and both signs are the
         // reverse of those for the actor at 60.
         EXPECT_EQ(W::abProximity(back, wall), -1);
         EXPECT_EQ(W::abProximity(wall, back), 1);
     },
     {}},
    {"walls of equal rank: three comparisons report DS35 and give 0; wallProximity2 gives +1 both ways, silently",
     [](DrawStackWorld& w) {
         // Two separate faces with rank 3. Each of the first three calls adds a report of its own,
         // hence the same text three times in the row's list. wallProximity2 answers 1 whichever
         // wall comes first, so its sign says nothing about two walls of one rank.
         auto a = w.face(3, 0), b = w.face(3, 0);
         auto ea = DrawStackWorld::wallEntry(a), eb = DrawStackWorld::wallEntry(b);
         EXPECT_EQ(W::wallInFrontOfWall(a, b), 0);
         EXPECT_EQ(W::wallProximity(ea, eb), 0);
         EXPECT_EQ(W::abProximity(ea, eb), 0);
         EXPECT_EQ(W::wallProximity2(ea, eb), 1);
         EXPECT_EQ(W::wallProximity2(eb, ea), 1);
     },
     {"DS35: Conflict drawStackPosition", "DS35: Conflict drawStackPosition", "DS35: Conflict drawStackPosition"}},
    {"walls of different ranks: the higher rank is in front, by every comparison",
     [](DrawStackWorld& w) {
         auto low = w.face(1, 0), high = w.face(4, 0);
         auto el = DrawStackWorld::wallEntry(low), eh = DrawStackWorld::wallEntry(high);
         EXPECT_EQ(W::wallInFrontOfWall(high, low), 1);
         // The sign speaks for the first argument: rank 1 against rank 4 gives -1, and with the
         // two exchanged it gives 1.
         EXPECT_EQ(W::wallProximity(el, eh), -1);
         EXPECT_EQ(W::abProximity(eh, el), 1);
         EXPECT_EQ(W::wallProximity2(el, eh), -1);
         EXPECT_EQ(W::wallProximity2(eh, el), 1);
     },
     {}},
    {"a wall that is not visible: wallProximity reports DS36 though the ranks differ; wallProximity2 ignores it",
     [](DrawStackWorld& w) {
         auto a = w.face(1, 0), b = w.face(2, 0);
         // The flag belongs to the wall, not to its face. The ranks 1 and 2 would give -1, as
         // wallProximity2 still does, but wallProximity looks at visibility as well and gives up
         // with 0.
         DrawStackWorld::wallOf(b)->visible = false;
         auto ea = DrawStackWorld::wallEntry(a), eb = DrawStackWorld::wallEntry(b);
         EXPECT_EQ(W::wallProximity(ea, eb), 0);
         EXPECT_EQ(W::wallProximity2(ea, eb), -1);
     },
     {"DS36: Invalid wall in drawStackPosition"}},
    {"wallProximity of a wall and an actor entry: DS33 and 0; abProximity compares the actor with the plane",
     [](DrawStackWorld& w) {
         auto f = planeX50(w);
         auto wall = DrawStackWorld::wallEntry(f), actor = DrawStackWorld::entryOf(actorAtX(w, 60));
         // wallProximity takes wall entries only and does not fall back on the plane. abProximity
         // chooses its rule by the kinds of both entries: the actor at x = 60 is in front of the
         // plane, so the wall, being first, gets -1.
         EXPECT_EQ(W::wallProximity(wall, actor), 0);
         EXPECT_EQ(W::abProximity(wall, actor), -1);
     },
     {"DS33: wallProximity( ) on DrawStackWrapper not a wall."}},
    {"wallProximity2 and actorProximity with an entry of the other kind report DS40 and DS34",
     [](DrawStackWorld& w) {
         auto wall = DrawStackWorld::wallEntry(w.face(0, 0)), actor = DrawStackWorld::entryOf(w.actor(0, 0, 0));
         // DS40 carries the same wording as DS33, so only the code tells which of the two wall
         // comparisons made the report.
         EXPECT_EQ(W::wallProximity2(actor, wall), 0);
         EXPECT_EQ(W::actorProximity(actor, wall), 0);
     },
     {"DS40: wallProximity( ) on DrawStackWrapper not a wall.", "DS34: actorProximity( ) on DrawStackWrapper not an actor."}},
    {"two bottom-flagged actors go by x + y + z; a bottom-flagged actor is behind an unflagged one wherever it stands",
     [](DrawStackWorld& w) {
         // The last argument is the bottom flag; the four before it are the screen box, which
         // these comparisons do not need. The sums are 1 + 2 + 3 = 6 and 10 + 0 + 0 = 10, so high
         // is in front.
         auto low = w.actor(1, 2, 3, 0, 0, 0, 0, true), high = w.actor(10, 0, 0, 0, 0, 0, 0, true);
         EXPECT_EQ(W::actorInFrontOfActor(high, low), 1);
         EXPECT_EQ(W::actorInFrontOfActor(low, high), -1);
         // plain has the sum 0 against 10 and would be behind by depth. The flag is looked at
         // first, so depth decides only between actors whose flags are equal.
         auto plain = w.actor(0, 0, 0);
         EXPECT_EQ(W::actorInFrontOfActor(high, plain), -1);
         EXPECT_EQ(W::actorInFrontOfActor(plain, high), 1);
         EXPECT_EQ(W::actorProximity(DrawStackWorld::entryOf(plain), DrawStackWorld::entryOf(high)), 1);
         EXPECT_EQ(W::abProximity(DrawStackWorld::entryOf(high), DrawStackWorld::entryOf(plain)), -1);
     },
     {}},
    {"equal x + y + z, or a NaN, gives 0",
     [](DrawStackWorld& w) {
         // Both sums are 6, from different points: the sum alone is compared, and equal sums are
         // no conflict to report, unlike equal wall ranks.
         auto a = w.actor(1, 2, 3), b = w.actor(3, 2, 1);
         EXPECT_EQ(W::actorInFrontOfActor(a, b), 0);
         auto lost = w.actor(std::numeric_limits<double>::quiet_NaN(), 0, 0);
         EXPECT_EQ(W::actorInFrontOfActor(lost, b), 0);
         EXPECT_EQ(W::actorInFrontOfActor(b, lost), 0);
     },
     {}},
    {"a first actor without its VActor reports DS38 only, even when the second has none",
     [](DrawStackWorld& w) {
         auto a = w.actor(0, 0, 0), b = w.actor(0, 0, 0);
         // Both records are removed, yet only the first actor is named: the comparison stops at
         // the first one it finds missing.
         a->orvintData = nullptr;
         b->orvintData = nullptr;
         // The messages name the actors, so the row reads them itself.
         EXPECT_EQ(W::actorInFrontOfActor(a, b), 0);
         EXPECT_EQ(IsoErrors::state().errorStrings,
                   std::vector<std::string>{"DS38: Cannot proximity check " + a->toString() + " no VActor"});
         // Empties the list so that the next expectation sees DS39 alone. The reset after it
         // leaves the list empty, as the row's own reports demand.
         DrawStack::resetErrors();
         // The first actor still has its VActor here, so the check passes on to the second.
         EXPECT_EQ(W::actorInFrontOfActor(w.actor(0, 0, 0), b), 0);
         EXPECT_EQ(IsoErrors::state().errorStrings,
                   std::vector<std::string>{"DS39: Cannot proximity check " + b->toString() + " no VActor"});
         DrawStack::resetErrors();
     },
     {}},
    {"setActor on a wall entry reports DS30 ending \"=1\" and leaves actor and name_id unset",
     [](DrawStackWorld& w) {
         W e(W::DS_WALL);
         // The number ending the report is the entry's own type, 1 for a wall and 0 for an actor,
         // not the type that was being set.
         e.setActor(w.actor(0, 0, 0));
         EXPECT_EQ(e.actor.lock(), nullptr);
         // actor is a weak reference, and null could also mean that the actor is gone. The unset
         // name_id shows that nothing was stored.
         EXPECT_FALSE(e.name_id.has_value());
         W a(W::DS_ACTOR);
         a.setWall(w.face(0, 0));
         EXPECT_EQ(a.wall.lock(), nullptr);
         EXPECT_FALSE(a.name_id.has_value());
     },
     {"DS30: Cannot setActor, DS Type Mismatch=1", "DS31: Cannot setWall, DS Type Mismatch=0"}},
    {"layerIndex: -9 for an actor never placed, the wall's for a wall; type 2 reports DS37 ending \" 2\" and gives -1",
     [](DrawStackWorld& w) {
         // Three different answers: -9 comes from an actor that was never placed and is no error,
         // 3 is the layer the face was made with, and -1 goes with the report for an unknown type.
         EXPECT_EQ(DrawStackWorld::entryOf(w.actor(0, 0, 0))->layerIndex(), -9);
         EXPECT_EQ(DrawStackWorld::wallEntry(w.face(0, 3))->layerIndex(), 3);
         EXPECT_EQ(W(2).layerIndex(), -1);
     },
     {"DS37: Cannot layerIndex, DS Type not defined 2"}},
    {"show on a wall entry reports DS32 and leaves the image where it is; hide detaches it",
     [](DrawStackWorld& w) {
         auto f = w.face(0, 0);
         auto parent = std::make_shared<platform::display::Sprite>();
         // The image needs a parent first, or neither the refusal of show nor the detaching by
         // hide could be seen.
         parent->addChild(f->instance);
         auto e = DrawStackWorld::wallEntry(f);
         e->show();
         EXPECT_EQ(f->instance->getParent(), parent.get());
         e->hide();
         EXPECT_EQ(f->instance->getParent(), nullptr);
     },
     {"DS32: show( ) not supported for wall must use SectorRenderer"}},
    {"show and hide of an actor entry turn the actor's drawing on and off",
     [](DrawStackWorld& w) {
         auto a = w.actor(0, 0, 0);
         // drawActor is a flag of the actor itself. It is turned off first so that show has
         // something to change.
         DrawStackWorld::entryOf(a)->hide();
         EXPECT_FALSE(a->drawActor);
         DrawStackWorld::entryOf(a)->show();
         EXPECT_TRUE(a->drawActor);
     },
     {}},
    {"abProximity with an entry of type 2 gives 0 and reports nothing",
     [](DrawStackWorld& w) {
         // Type 2 is neither actor nor wall, so no rule of abProximity fits the pair. It is tried
         // in both positions, and unlike wallProximity the function makes no report.
         auto other = std::make_shared<W>(2);
         EXPECT_EQ(W::abProximity(other, DrawStackWorld::wallEntry(w.face(0, 0))), 0);
         EXPECT_EQ(W::abProximity(DrawStackWorld::entryOf(w.actor(0, 0, 0)), other), 0);
     },
     {}},
};

TEST(DrawStackWrapperTest, EdgeCases) {
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        // A new world for each row. The list is compared whole, in order and count, so a row
        // relies on starting with no reports left over from the one before.
        DrawStackWorld w;
        c.check(w);
        EXPECT_EQ(IsoErrors::state().errorStrings, c.reports);
    }
}

TEST(DrawStackWrapperTest, AnActorEntryKeepsTheActorsTextAndAWallEntryAnEmptyLabel) {
    DrawStackWorld w;
    auto a = w.actor(0, 0, 0);
    EXPECT_EQ(DrawStackWorld::entryOf(a)->name_id, a->toString());
    // An empty label is still a set value. It differs from the unset name_id of an entry whose
    // setActor or setWall was refused.
    EXPECT_EQ(DrawStackWorld::wallEntry(w.face(0, 0))->name_id, std::string());
}

// By name, a null or foreign argument gives the neutral result and one trace line naming the
// operation; nothing is reported.
TEST(DrawStackWrapperTest, ComparatorsByNameWithANullOrForeignArgument) {
    DrawStackWorld w;
    // The sector is a real object of an unrelated class, so the argument is not null but cannot
    // serve as an entry, actor or wall.
    const platform::core::Dynamic foreign(std::static_pointer_cast<platform::core::Object>(w.sector));
    for (const char* name : {"AABBOverlapTest", "actorInFrontOfWall", "wallInFrontOfWall", "actorInFrontOfActor",
                             "abProximity", "wallProximity", "actorProximity", "wallProximity2"}) {
        SCOPED_TRACE(name);
        // Made inside the loop, so the count of one line belongs to this name alone.
        testsupport::TraceRecorder trace;
        const auto r = isotest::callStatic("DrawStackWrapper", name, {foreign, platform::core::Dynamic()});
        EXPECT_EQ(r.numberOrZero(), 0);
        ASSERT_EQ(trace.lines.size(), 1u);
        // rfind with start 0 can match only at the beginning, so this checks that the line starts
        // with the operation's name.
        EXPECT_EQ(trace.lines[0].rfind(std::string(name) + ": ", 0), 0u) << trace.lines[0];
        EXPECT_TRUE(isotest::errorCodes().empty());
    }
    testsupport::TraceRecorder trace;
    // On an entry of the right kind a null actor is no type mismatch: it leaves one trace line,
    // where a wall entry would report DS30.
    DrawStackWorld::entryOf(w.actor(0, 0, 0))->setActor(nullptr);
    EXPECT_EQ(trace.lines.size(), 1u);
}

}  // namespace
