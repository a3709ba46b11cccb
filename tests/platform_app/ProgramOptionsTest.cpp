/*
 * Checks how the command line is turned into options: accepted switches, their defaults, the
 * messages for bad input, and the copy kept for the whole process. The tests go through one helper
 * that puts a program name in front, as a real argument list has. Values may follow a switch as
 * the next argument or after an equals sign, and both forms are tried. Bad input is reported by
 * throwing UsageError, whose text must name the switch or the value at fault.
 */
#include "platform/app/ProgramOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::app::ProgramOptions;

namespace {

// Takes the list by value, so the program name is inserted into a copy and the caller's list stays
// as it was.
ProgramOptions parseArgs(std::vector<const char*> args) {
    args.insert(args.begin(), "orvint");
    return ProgramOptions::parse(static_cast<int>(args.size()), args.data());
}

TEST(ProgramOptions, Switches) {
    ProgramOptions o = parseArgs({"--headless", "--frames", "5", "--data-dir", "build/game", "--screenshot=shot.png"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.dataDir, "build/game");
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_FALSE(o.help);
    // The program name counts too: one name plus the six strings above make 7.
    EXPECT_EQ(o.arguments.size(), 7u);
    EXPECT_EQ(o.arguments[0], "orvint");

    o = parseArgs({"--frames=12", "--version", "-h"});
    EXPECT_EQ(o.frames, 12);
    EXPECT_TRUE(o.version);
    EXPECT_TRUE(o.help);

    // From here on o holds the result of an empty command line, and each later check on o itself
    // is about a default.
    o = parseArgs({});
    EXPECT_FALSE(o.headless);
    // 0 stands for no frame count given. It cannot be asked for, since "--frames 0" is refused.
    EXPECT_EQ(o.frames, 0);
    EXPECT_TRUE(o.dataDir.empty());
    EXPECT_FALSE(o.scene.has_value()) << "no --scene: the configured first scene";

    EXPECT_FALSE(o.debugTrace) << "debug lines are off by default";
    EXPECT_TRUE(parseArgs({"--debug-trace"}).debugTrace);
    EXPECT_FALSE(o.lockstep) << "the frames keep their own pace unless a driver is asked for";
    EXPECT_TRUE(parseArgs({"--lockstep"}).lockstep);

    EXPECT_EQ(parseArgs({"--scene", "40"}).scene, 40);
    // Scene 0 is a valid choice, which is why the field is an optional: an empty one would not
    // compare equal to 0.
    EXPECT_EQ(parseArgs({"--scene=0"}).scene, 0);
    EXPECT_NE(ProgramOptions::usage("orvint").find("--scene ID"), std::string::npos);

    EXPECT_TRUE(o.audioOut.empty()) << "no capture unless asked";
    EXPECT_EQ(parseArgs({"--audio-out", "run.wav"}).audioOut, "run.wav");
    EXPECT_EQ(parseArgs({"--audio-out=/tmp/a b.wav"}).audioOut, "/tmp/a b.wav");
    EXPECT_NE(ProgramOptions::usage("orvint").find("--audio-out FILE"), std::string::npos);

    EXPECT_TRUE(o.input.empty());
    EXPECT_FALSE(o.seed.has_value()) << "no --seed: the system's";
    EXPECT_EQ(parseArgs({"--input", "tests/data/input/console.txt"}).input, "tests/data/input/console.txt");
    EXPECT_EQ(parseArgs({"--seed", "0"}).seed, 0u);
    // This is 2 to the power of 64 minus 1, the largest seed that fits in 64 bits. The next number
    // up must be refused rather than wrap round to 0.
    EXPECT_EQ(parseArgs({"--seed=18446744073709551615"}).seed, 18446744073709551615u);
    EXPECT_NE(ProgramOptions::usage("orvint").find("--input FILE"), std::string::npos);
    EXPECT_NE(ProgramOptions::usage("orvint").find("--seed N"), std::string::npos);
}

TEST(ProgramOptions, BadSwitchesNameTheProblem) {
    const struct {
        std::vector<const char*> args;
        // A part of the expected message, so a row can check just the piece that matters, such as
        // the quoted value. Rows like "5x" and "7 " make sure that a number followed by anything
        // else is refused, and 99999999999 is too large for a 32-bit int.
        const char* message;
    } cases[] = {
        {{"--bogus"}, "unknown switch \"--bogus\""},
        {{"game"}, "unknown switch \"game\""},
        {{"--frames"}, "--frames needs a number of frames"},
        {{"--frames", "x"}, "--frames needs a whole number of frames above 0, not \"x\""},
        {{"--frames", "0"}, "above 0"},
        {{"--frames", "-3"}, "above 0"},
        {{"--frames", "5x"}, "not \"5x\""},
        {{"--frames", "99999999999"}, "not \"99999999999\""},
        {{"--frames="}, "not \"\""},
        {{"--data-dir"}, "--data-dir needs a directory"},
        {{"--data-dir="}, "--data-dir needs a directory"},
        {{"--screenshot"}, "--screenshot needs a file name"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--debug-trace=1"}, "--debug-trace takes no value"},
        {{"--lockstep=1"}, "--lockstep takes no value"},
        {{"--scene"}, "--scene needs a scene ID"},
        {{"--scene="}, "--scene needs a scene ID, a whole number 0 or more, not \"\""},
        {{"--scene", "x"}, "not \"x\""},
        {{"--scene", "-1"}, "not \"-1\""},
        {{"--scene", "40x"}, "not \"40x\""},
        {{"--scene", "99999999999"}, "not \"99999999999\""},
        {{"--audio-out"}, "--audio-out needs a file name"},
        {{"--audio-out="}, "--audio-out needs a file name"},
        {{"--input"}, "--input needs a file name"},
        {{"--input="}, "--input needs a file name"},
        {{"--seed"}, "--seed needs a seed"},
        {{"--seed", "x"}, "--seed needs a whole number from 0 to 18446744073709551615, not \"x\""},
        {{"--seed", "-1"}, "not \"-1\""},
        {{"--seed", "1.5"}, "not \"1.5\""},
        {{"--seed", "7 "}, "not \"7 \""},
        {{"--seed", "18446744073709551616"}, "not \"18446744073709551616\""},
    };
    for (const auto& c : cases) {
        try {
            parseArgs(c.args);
            // Reached only when parseArgs did not throw. It names the first argument of the row,
            // as the helper changed only its own copy.
            ADD_FAILURE() << "accepted: " << c.args[0];
        } catch (const ProgramOptions::UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ProgramOptions, TheCurrentOptionsAreKeptForLaterReaders) {
    ProgramOptions o = parseArgs({"--screenshot", "out.png"});
    ProgramOptions::setCurrent(o);
    EXPECT_EQ(ProgramOptions::current().screenshot, "out.png");
    // The current options are shared by the whole process, so the defaults are put back for the
    // tests that run afterwards.
    ProgramOptions::setCurrent(ProgramOptions());
    EXPECT_TRUE(ProgramOptions::current().screenshot.empty());
}

}  // namespace
