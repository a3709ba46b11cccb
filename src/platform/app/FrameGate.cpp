/*
 * Lets a driver hold the run at frames it names: the frame is announced, the code blocks until a
 * line arrives, and that line becomes the next stop. Frames between stops pass without any
 * reading. Bytes read beyond the line in use stay in `pending` for later stops.
 */
#include "platform/app/FrameGate.h"

#include "platform/core/Error.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <unistd.h>

namespace platform::app {

namespace {

// No frame number is this long: a longer line is no driver's.
constexpr std::size_t LONGEST_LINE = 32;

}  // namespace

bool FrameGate::reach(int frame) {
    if (frame != stop) return true;
    std::fprintf(output, "frame %d\n", frame);
    // The driver waits for this line before it answers; left in the stdio buffer, both sides would
    // wait for each other.
    std::fflush(output);
    std::string line;
    if (!readLine(line)) return false;
    int next = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), next);
    // The stop is tested by equality, so a number not above `frame` would never match again.
    if (line.empty() || ec != std::errc() || end != line.data() + line.size() || next <= frame) {
        throw core::Error("--lockstep: the driver's line \"" + line + "\" is not a frame after " +
                          std::to_string(frame) + "; each line names the next frame to stop before");
    }
    stop = next;
    return true;
}

bool FrameGate::readLine(std::string& line) {
    for (;;) {
        if (const auto at = pending.find('\n'); at != std::string::npos) {
            line = pending.substr(0, at);
            pending.erase(0, at + 1);
            return true;
        }
        // Reached only when `pending` holds no line feed, so short lines read ahead may exceed the
        // limit together.
        if (pending.size() > LONGEST_LINE) {
            throw core::Error("--lockstep: the driver's line \"" + pending.substr(0, LONGEST_LINE) +
                              "...\" is longer than any frame number");
        }
        char buf[64];
        const ssize_t n = ::read(input, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw core::Error(std::string("--lockstep: cannot read the driver's input: ") + std::strerror(errno));
        // A last line without its line feed is still the driver's word, and then the input ends.
        if (n == 0) {
            if (pending.empty()) return false;
            line = std::move(pending);
            pending.clear();
            return true;
        }
        pending.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace platform::app
