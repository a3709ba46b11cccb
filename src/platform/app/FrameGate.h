// The program's --lockstep: a driver outside the program (a window test typing through the X
// server) decides when its frames run, so that input sent from outside meets the frame it was
// meant for however slow the machine is. ApplicationMain asks it before each frame's pump and runs
// such a program on the frame clock, so a wait costs the game no time.
//
// Before frame 0, and then before each frame the driver names, it prints "frame N" on its output
// and waits for the driver's next line on its input: the number of the next frame to stop before,
// which must come after N. The input's end is the driver's "that is all": the run ends there.
#pragma once

#include <cstdio>
#include <string>

namespace platform::app {

class FrameGate {
public:
    // Reads the driver's lines from the descriptor `input` and says where it stops on `output`;
    // it owns neither.
    FrameGate(int input, std::FILE* output) : input(input), output(output) {}

    // Before frame `frame`'s pump: true to run it, false when the driver's input ended there.
    // Throws core::Error for a line that names no later frame, or a read that fails.
    bool reach(int frame);
    // The frame it stops before next.
    int nextStop() const { return stop; }

private:
    // One line of the driver's, without its line feed; false at the input's end.
    bool readLine(std::string& line);

    int input;
    std::FILE* output;
    int stop = 0;
    // Read past the line taken: the driver may write lines ahead.
    std::string pending;
};

}  // namespace platform::app
