// The --lockstep gate on a pipe the test writes as a driver: where it stops and what it prints,
// the driver's end, and the lines it refuses.
#include "platform/app/FrameGate.h"

#include "platform/core/Error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using platform::app::FrameGate;

namespace {

// A driver that wrote `lines` and then ended; the gate's output is kept in memory.
struct Driven {
    explicit Driven(const std::string& lines) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        in = fds[0];
        EXPECT_EQ(write(fds[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
        close(fds[1]);
        out = open_memstream(&text, &size);
    }
    ~Driven() {
        close(in);
        std::fclose(out);
        std::free(text);
    }
    std::string printed() {
        std::fflush(out);
        return std::string(text, size);
    }
    int in = -1;
    std::FILE* out = nullptr;
    char* text = nullptr;
    std::size_t size = 0;
};

TEST(FrameGate, StopsBeforeFrameZeroAndEachFrameTheDriverNamesUntilItsInputEnds) {
    // Lines written ahead wait their turn; a last line without its line feed still counts.
    for (const char* lines : {"3\n7\n", "3\n7"}) {
        SCOPED_TRACE(lines);
        Driven d(lines);
        FrameGate gate(d.in, d.out);
        int frame = 0;
        for (; frame < 100 && gate.reach(frame); ++frame) {
        }
        EXPECT_EQ(frame, 7) << "the input ended at the stop before frame 7";
        EXPECT_EQ(d.printed(), "frame 0\nframe 3\nframe 7\n");
    }
}

TEST(FrameGate, ALineThatNamesNoLaterFrameIsRefused) {
    const struct {
        const char* lines;
        const char* message;
    } cases[] = {
        {"0\n", "the driver's line \"0\" is not a frame after 0"},
        {"5\n5\n", "the driver's line \"5\" is not a frame after 5"},
        {"5\n4\n", "\"4\" is not a frame after 5"},
        {"-1\n", "\"-1\" is not a frame after 0"},
        {"\n", "\"\" is not a frame after 0"},
        {"12x\n", "\"12x\" is not a frame"},
        {" 12\n", "\" 12\" is not a frame"},
        {"12\r\n", "is not a frame after 0"},
        {"99999999999\n", "\"99999999999\" is not a frame"},
        {"1111111111111111111111111111111111111111", "is longer than any frame number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        Driven d(c.lines);
        FrameGate gate(d.in, d.out);
        try {
            for (int frame = 0; frame < 100; ++frame) gate.reach(frame);
            ADD_FAILURE() << "accepted";
        } catch (const platform::core::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
