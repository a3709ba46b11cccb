// The busy room's logic step allocates nothing between shots: the monsters' decisions and walks,
// the wisps, the orbits, the walls' sector checks and the shots in flight say to each other by name
// with argument lists built once. A step in which a wall fires makes (or recycles) a shot and sets
// its next tick, which may allocate.
#include "../support/AllocCounter.h"
#include "../support/BusyRoom.h"

#include <gtest/gtest.h>

#include <string>

using orvint::test::AllocCounter;

TEST(EnemyRoomAllocTest, TheBusyRoomsStepBetweenShotsAllocatesNothing) {
    testsupport::BusyRoom room(true);
    // The bare room has no game manager, whose player a spikeball's trap check reads: the warning
    // line the missing manager traces would be the only allocation. The orbits still run.
    for (const auto& s : room.spikeballs) s->setValue("Rotate Around Point", "TrapDistance", platform::core::Dynamic(0));
    for (int n = 0; n < 60; ++n) room.step();  // past the walls' first shots
    const double ticksBefore = room.wallTicks();
    std::string allocating;
    int between = 0;
    for (int n = 0; n < 150; ++n) {
        const double ticks = room.wallTicks();
        long count = 0;
        {
            AllocCounter counter;
            room.step();
            count = counter.count();
        }
        if (room.wallTicks() != ticks) continue;  // a wall fired
        ++between;
        if (count != 0) allocating += " step " + std::to_string(n) + ": " + std::to_string(count) + ";";
    }
    EXPECT_GT(room.wallTicks(), ticksBefore) << "the walls fire";
    EXPECT_GT(between, 100) << "most steps fire nothing";
    EXPECT_EQ(allocating, "") << "steps between shots that allocated";
}
