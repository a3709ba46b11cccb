// Helpers of the end-to-end tests: start the built program (no shell) with extra environment,
// read its output with a deadline, and run it windowed under an X server of our own.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <memory>
#include <poll.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>
#include "TreePaths.h"

namespace e2e {

inline const std::string ORVINT = std::string(ORVINT_BIN_DIR) + "/orvint";
// Graphics and desktop libraries keep allocations until exit; the suppressions name them. Given
// to every run so the program is checked the same however the test was started.
inline const std::string LSAN = std::string("LSAN_OPTIONS=suppressions=") + ORVINT_SOURCE_DIR + "/tests/lsan.supp:print_suppressions=0";

struct Child {
    pid_t pid = -1;
    int out = -1;  // stdout and stderr together
};

// Starts a program (no shell) with extra environment entries; its output goes to a pipe. Given
// `input`, its standard input is a pipe too, whose writing end `input` receives.
inline Child start(const std::vector<std::string>& args, std::vector<std::string> env = {}, int* input = nullptr) {
    env.push_back(LSAN);
    int fds[2], ins[2] = {-1, -1};
    if (pipe(fds) != 0) return {};
    if (input && pipe2(ins, O_CLOEXEC) != 0) {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        if (input) dup2(ins[0], 0);
        close(fds[0]);
        close(fds[1]);
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    close(fds[1]);
    if (input) {
        close(ins[0]);
        *input = ins[1];
    }
    return {pid, fds[0]};
}

// Reads what the child writes into `output` until `done(output)` holds (true), or the deadline
// passes or the output ends (false).
template <class Done>
bool readUntil(Child& c, std::string& output, std::chrono::steady_clock::time_point deadline, Done done) {
    char buf[4096];
    while (!done(output)) {
        pollfd p{c.out, POLLIN, 0};
        const int ms = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (ms <= 0) return false;
        if (poll(&p, 1, ms) <= 0) continue;
        const ssize_t n = read(c.out, buf, sizeof buf);
        if (n <= 0) return false;
        output.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

// Reads all output and waits; kills the child after `seconds`. Returns the exit status, or -1
// when it was killed or died of a signal. The limit only stops a hung child: the longest headless
// probes take over two minutes in the sanitizer build on a loaded machine.
// Reads the rest of the output and waits for the child: its wait status as waitpid gives it.
inline int finishWaitStatus(Child& c, std::string& output, int seconds = 400) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    readUntil(c, output, deadline, [](const std::string&) { return false; });
    if (std::chrono::steady_clock::now() >= deadline) kill(c.pid, SIGKILL);
    close(c.out);
    int status = 0;
    waitpid(c.pid, &status, 0);
    c.pid = -1;
    return status;
}

inline int finish(Child& c, std::string& output, int seconds = 400) {
    const int status = finishWaitStatus(c, output, seconds);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads output into `output` until it holds `needle` (true) or `seconds` pass or the output ends
// (false); `finish` then reads the rest. Input sent to a slow machine's game before it is ready is
// lost, so a driven test waits for the game's own word.
inline bool waitForOutput(Child& c, std::string& output, const std::string& needle, int seconds = 60) {
    return readUntil(c, output, std::chrono::steady_clock::now() + std::chrono::seconds(seconds),
                     [&needle](const std::string& text) { return text.find(needle) != std::string::npos; });
}

inline int run(const std::vector<std::string>& args, std::string& output, const std::vector<std::string>& env = {}) {
    Child c = start(args, env);
    return finish(c, output);
}

// An X server of our own, on a display number it picks itself.
class Xvfb {
public:
    // Without `keyRepeat` a key held down is pressed once, however long it is held: the server's
    // own repeats come by its wall clock, which a run on the game's clock does not keep.
    explicit Xvfb(bool keyRepeat = true) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        // -noreset: a server that resets when its last client leaves refuses connections meanwhile,
        // and the probes (xwininfo) come and go while the program connects.
        std::vector<const char*> argv = {"Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "1024x768x24",
                                         "-nolisten", "tcp"};
        if (!keyRepeat) argv.push_back("-r");
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execvp(argv[0], const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the display number once it accepts connections.
        std::string number;
        char ch;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 30000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
        close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }
    ~Xvfb() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status;
            waitpid(pid, &status, 0);
        }
    }
    pid_t pid = -1;
    std::string display;
};

// A server of our own for a test that drives the program's window with xdotool; `env` is the
// DISPLAY setting to give every program run on it.
struct DrivenDisplay {
    explicit DrivenDisplay(bool keyRepeat = true) : x(keyRepeat) {}
    Xvfb x;
    std::string env = x.display.empty() ? std::string() : "DISPLAY=" + x.display;

    // Xvfb started and xdotool answers (scripts/setup installs both).
    ::testing::AssertionResult ready() {
        if (x.display.empty()) return ::testing::AssertionFailure() << "Xvfb did not start (scripts/setup installs it)";
        std::string out;
        if (run({"xdotool", "version"}, out, {env}) != 0)
            return ::testing::AssertionFailure() << "xdotool is missing (scripts/setup installs it)";
        return ::testing::AssertionSuccess();
    }

    // Waits up to 30 s for the window titled Orvint to exist (named; it may not be mapped yet).
    bool waitForWindow() {
        const std::regex title("\"Orvint\": \\([^)]*\\)\\s+(\\d+)x(\\d+)\\+");
        for (int i = 0; i < 300; ++i) {
            std::string tree;
            run({"xwininfo", "-root", "-tree"}, tree, {env});
            if (std::regex_search(tree, title)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // xdotool with `args` on this server; a failure is the test's.
    void xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        std::string out;
        EXPECT_EQ(run(args, out, {env}), 0) << out;
    }

    // No window manager: the window gets the keyboard focus by hand. The window is named before
    // it is mapped (waitForWindow sees it from then on), and focus on a window not yet viewable is
    // an X BadMatch: the search waits for it mapped.
    void focusWindow() {
        xdo({"search", "--sync", "--onlyvisible", "--name", "^Orvint$", "windowfocus", "--sync"});
    }
};

// The game started on a display of our own and driven by xdotool: what it printed so far, and the
// texts awaited in order, each after the one before it (the same text may come again later).
struct DrivenGame {
    DrivenDisplay display;
    Child game;
    std::string output;
    std::size_t from = 0;
    std::vector<std::string> missed;

    bool expect(const std::string& text, int seconds = 60) {
        const bool seen = readUntil(game, output, std::chrono::steady_clock::now() + std::chrono::seconds(seconds),
                                    [&](const std::string& out) { return out.find(text, from) != std::string::npos; });
        if (!seen) {
            missed.push_back(text);
            return false;
        }
        from = output.find(text, from) + text.size();
        return true;
    }
    void typeLine(const std::string& line) {
        display.xdo({"type", "--delay", "60", line});
        display.xdo({"key", "Return"});
    }
};

// One xdotool reading its commands a line at a time from us. An xdotool started for each event
// reaches the server only after a process's start and a connection, which on a loaded machine
// take from 30 to over 100 ms and differ from event to event: a key held between two of them is
// held for a different time than the route asks. Written here, an event goes out at once.
struct XdoScript {
    explicit XdoScript(const std::string& displayEnv) {
        // Should it end early, a write to it fails instead of ending the test program.
        std::signal(SIGPIPE, SIG_IGN);
        c = start({"xdotool", "-"}, {displayEnv}, &in);
    }
    XdoScript(const XdoScript&) = delete;
    XdoScript& operator=(const XdoScript&) = delete;
    ~XdoScript() {
        std::string ignored;
        if (c.pid > 0) finish(ignored);
    }

    // One command line; an argument with a space is quoted (none may hold a quote or a newline).
    void send(const std::vector<std::string>& args) {
        std::string line;
        for (const auto& a : args) {
            EXPECT_EQ(a.find_first_of("\"\n"), std::string::npos) << "cannot send " << a;
            line += (line.empty() ? "" : " ") + (a.find(' ') == std::string::npos ? a : '"' + a + '"');
        }
        line += '\n';
        for (std::size_t sent = 0; sent < line.size();) {
            const ssize_t n = write(in, line.data() + sent, line.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            ASSERT_GT(n, 0) << "xdotool stopped reading: " << std::strerror(errno);
            sent += static_cast<std::size_t>(n);
        }
    }

    // Waits until the server has taken every command sent so far: a query is answered only after
    // them, and an event the server takes is on its way to the window before the answer is on its
    // way to us. False when no answer came within `seconds`; what xdotool said meanwhile (a
    // command it could not run) is added to `said`.
    bool sync(std::string& said, int seconds = 60) {
        send({"getmouselocation"});
        const std::regex answer("x:-?\\d+ y:-?\\d+ screen:\\d+ window:\\d+\n");
        std::smatch m;
        const bool answered = readUntil(c, heard, std::chrono::steady_clock::now() + std::chrono::seconds(seconds),
                                        [&](const std::string& out) { return std::regex_search(out, m, answer); });
        if (!answered) {
            said += heard;
            heard.clear();
            return false;
        }
        said += m.prefix().str();
        heard = m.suffix().str();
        return true;
    }

    // Ends the script: its exit status, and in `output` what it said (a command it could not run
    // is said there and does not change the status).
    int finish(std::string& output) {
        if (in >= 0) close(in);
        in = -1;
        output += heard;
        heard.clear();
        return e2e::finish(c, output, 60);
    }

    Child c;
    int in = -1;
    // Read past the last answer sync waited for.
    std::string heard;
};

// The xdotool command that puts the pointer at (x, y) of the window. Without --sync: with the
// pointer already there, --sync waits 15 s for a move that never comes; the server takes requests
// in order, so a press sent after it lands there, and XdoScript::sync waits for both.
inline std::vector<std::string> pointerTo(const std::string& x, const std::string& y) {
    return {"search", "--name", "^Orvint$", "mousemove", "--window", "%1", x, y};
}

// One frame's events of an --input script (the form platform/app/InputScript.h reads) as the
// xdotool commands that type them into the window, one command an event.
struct TypedFrame {
    int frame = 0;
    std::vector<std::vector<std::string>> commands;
};

// The X name of a key as the configuration names it ("ENTER" is "Return", "D" is "d", "NUMBER_1"
// is "1"); empty for a key no window test types.
inline std::string xKeyName(const std::string& name) {
    static const std::vector<std::pair<std::string, std::string>> names = {
        {"SPACE", "space"}, {"ENTER", "Return"}, {"ESCAPE", "Escape"}, {"BACKSPACE", "BackSpace"}, {"TAB", "Tab"},
        {"UP", "Up"},       {"DOWN", "Down"},    {"LEFT", "Left"},     {"RIGHT", "Right"}};
    for (const auto& [config, x] : names)
        if (name == config) return x;
    if (name.size() == 8 && name.rfind("NUMBER_", 0) == 0 && std::isdigit(static_cast<unsigned char>(name[7])))
        return name.substr(7);
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(name[0]))));
    return {};
}

// The events of the --input script `path` before frame `end`, grouped by frame, as xdotool
// commands; a line it cannot type is the test's failure. A mouse event puts the pointer at its
// point first, so a script whose press follows a move to the same point gets no second motion.
inline std::vector<TypedFrame> typedInput(const std::string& path, int end = std::numeric_limits<int>::max()) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::vector<TypedFrame> frames;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        int frame = 0;
        std::string kind;
        words >> frame >> kind;
        if (frame >= end) break;
        if (frames.empty() || frames.back().frame != frame) frames.push_back({frame, {}});
        auto& commands = frames.back().commands;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (kind == "text") {
            std::string text;
            std::getline(words >> std::ws, text);
            commands.push_back({"type", "--delay", "0", text});
        } else if (kind == "key") {
            std::string name, how;
            words >> name >> how;
            const std::string sym = xKeyName(name);
            EXPECT_FALSE(sym.empty() || (how != "down" && how != "up")) << where << line;
            commands.push_back({how == "down" ? "keydown" : "keyup", sym});
        } else if (kind == "mouse") {
            std::string x, y, how;
            words >> x >> y >> how;
            EXPECT_TRUE(how == "move" || how == "down" || how == "up") << where << line;
            commands.push_back(pointerTo(x, y));
            if (how != "move") commands.push_back({how == "down" ? "mousedown" : "mouseup", "1"});
        } else {
            ADD_FAILURE() << where << "not typed in a window: " << line;
        }
    }
    return frames;
}

// The program run in lockstep with the test (--lockstep): it stops before the frames the test
// names, so that what the test types into its window while it waits is read by that frame,
// however slow the machine. Its frames run on the frame clock, so the run is the headless run of
// the same input.
struct LockstepGame {
    // Starts `args` (the program first) with --lockstep added, and waits for its stop before
    // frame 0 (`ready`).
    LockstepGame(std::vector<std::string> args, const std::vector<std::string>& env) {
        // Should the game end early, a write to it fails instead of ending the test program.
        std::signal(SIGPIPE, SIG_IGN);
        args.insert(args.begin() + 1, "--lockstep");
        game = start(args, env, &driver);
        ready = game.pid > 0 && stopped(0);
    }
    LockstepGame(const LockstepGame&) = delete;
    LockstepGame& operator=(const LockstepGame&) = delete;
    ~LockstepGame() {
        if (game.pid > 0) finish();
    }

    // Lets the game run up to its stop before `next` (after the one it is at); false when it did
    // not come. A room's load in the sanitizer build on a busy machine takes seconds: the deadline
    // only ends a hung run.
    bool runTo(int next, int seconds = 180) {
        const std::string line = std::to_string(next) + "\n";
        if (next <= frame || write(driver, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
        return stopped(next, seconds);
    }
    // Runs a frame at a time until the game has said `text` (after what was awaited before), at
    // most `frames` frames; the frame it then stops before is `frame`.
    bool runUntil(const std::string& text, int frames) {
        for (const int last = frame + frames;; ) {
            if (const auto at = output.find(text, from); at != std::string::npos) {
                from = at + text.size();
                return true;
            }
            if (frame >= last || !runTo(frame + 1)) return false;
        }
    }
    // The stage as this frame ends, written to the program's --screenshot file; the game stops
    // before the next frame.
    bool screenshot() {
        const std::size_t before = stopFrom;
        kill(game.pid, SIGUSR1);
        if (!runTo(frame + 1)) return false;
        const auto at = output.find("screenshot written to", before);
        return at != std::string::npos && at < stopFrom;
    }
    // The driver's end ends the run; its exit status.
    int finish(int seconds = 120) {
        if (driver >= 0) close(driver);
        driver = -1;
        return e2e::finish(game, output, seconds);
    }

    Child game;
    int driver = -1;
    std::string output;
    // The frame the game is stopped before, and where runUntil's next search of its output begins.
    int frame = 0;
    std::size_t from = 0;
    bool ready = false;

private:
    // The stop's own line, so that no trace line's end is taken for it; its line feed begins the
    // search for the next stop.
    bool stopped(int at, int seconds = 180) {
        const std::string line = "\nframe " + std::to_string(at) + "\n";
        const bool seen = readUntil(game, output, std::chrono::steady_clock::now() + std::chrono::seconds(seconds),
                                    [&](const std::string& out) { return out.find(line, stopFrom) != std::string::npos; });
        if (!seen) return false;
        stopFrom = output.find(line, stopFrom) + line.size() - 1;
        frame = at;
        return true;
    }
    std::size_t stopFrom = 0;
};

// The game in lockstep on a display of our own, driven by one xdotool: what DrivenGame does, with
// each input typed while the game waits before the frame that reads it, and every wait counted
// in the game's frames. The server repeats no held key (its repeats keep the wall clock).
struct LockstepDrive {
    DrivenDisplay display{/*keyRepeat=*/false};
    XdoScript typist{display.env};
    std::unique_ptr<LockstepGame> game;
    // What xdotool said: nothing unless a command failed.
    std::string said;
    std::vector<std::string> missed;

    // Starts the program (`args`, the program first) windowed on this display with `env` added,
    // and gives its window the keyboard; false when it did not come.
    bool start(const std::vector<std::string>& args, std::vector<std::string> env) {
        env.insert(env.end(), {display.env, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
        game = std::make_unique<LockstepGame>(args, env);
        if (!game->ready || !display.waitForWindow()) return false;
        display.focusWindow();
        return true;
    }
    // `text` after the one awaited before, within `frames` frames.
    bool expect(const std::string& text, int frames = 65 * 60) {
        if (game->runUntil(text, frames)) return true;
        missed.push_back(text);
        return false;
    }
    // One xdotool command, taken by the server before the frame the game waits at.
    bool xdo(const std::vector<std::string>& args) {
        typist.send(args);
        return typist.sync(said);
    }
    bool frames(int n) { return game->runTo(game->frame + n); }
    // A line as the console takes it: its text in one frame, Return down in the next and up in
    // the one after.
    bool typeLine(const std::string& line) {
        return xdo({"type", "--delay", "0", line}) && frames(1) && xdo({"keydown", "Return"}) && frames(1) &&
               xdo({"keyup", "Return"});
    }
    // The pointer to (x, y) of the window.
    bool moveTo(int x, int y) { return xdo(pointerTo(std::to_string(x), std::to_string(y))); }
    // A left click at (x, y) of the window.
    bool click(int x, int y) {
        auto command = pointerTo(std::to_string(x), std::to_string(y));
        command.insert(command.end(), {"click", "1"});
        return xdo(command);
    }
    // Each frame's commands typed while the game waits before that frame (typedInput's frames, in
    // order, none before the frame it is at).
    bool play(const std::vector<TypedFrame>& script) {
        for (const auto& f : script) {
            if (f.frame != game->frame && !game->runTo(f.frame)) return false;
            for (const auto& command : f.commands)
                if (!xdo(command)) return false;
        }
        return true;
    }
    // Ends the run (the program quits, writing its --screenshot); its exit status. The output is
    // then `game->output`, and xdotool's words are in `said`.
    int finish() {
        const int status = game ? game->finish() : -1;
        std::string rest;
        if (typist.finish(rest) != 0) rest += "(xdotool's exit status was not 0)";
        said += rest;
        return status;
    }
    // Ends the run and checks it went as a good one does: status 0, xdotool silent, the window
    // seen, every awaited text come, the drive (`drove`) through, no engine error; the program's
    // output into `output`. Call it inside ASSERT_NO_FATAL_FAILURE.
    void finishCleanly(bool mapped, bool drove, std::string& output) {
        EXPECT_EQ(finish(), 0) << game->output;
        output = game->output;
        EXPECT_EQ(said, "") << "xdotool's complaints";
        ASSERT_TRUE(mapped) << "no window titled Orvint was seen:\n" << output;
        ASSERT_TRUE(missed.empty()) << "\"" << missed.front() << "\" never came, in order:\n" << output;
        ASSERT_TRUE(drove) << output;
        EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
    }
};

// What a windowed run saw. Filled in place: `window` points into `tree`.
struct WindowedRun {
    WindowedRun() = default;
    WindowedRun(const WindowedRun&) = delete;
    WindowedRun& operator=(const WindowedRun&) = delete;
    std::string output;  // the program's
    std::string tree;    // the server's window tree, as last asked for
    std::smatch window;  // [1] width, [2] height of the window titled Orvint; empty when none was seen
    // The game ended of the terminate signal itself, its frame loop still busy after the grace:
    // it printed no end of its loop.
    bool endedOfTheSignal = false;
};

// Runs `args` under an Xvfb of its own until the window titled Orvint is mapped, lets a few
// frames run, then ends it with the terminate signal (SDL turns that into a quit, so the loop
// ends normally and the exit status is checked). `env` adds to the run's environment. Call it
// inside ASSERT_NO_FATAL_FAILURE.
inline void runWindowed(const std::vector<std::string>& args, WindowedRun& r, std::vector<std::string> env = {}) {
    // The X11/GL driver stack keeps two small blocks that LeakSanitizer cannot attribute (its
    // stack ends inside libstdc++); the headless runs keep leak checking on.
    const std::string windowedAsan = "ASAN_OPTIONS=detect_leaks=0";
    Xvfb x;
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start (scripts/setup installs it)";
    const std::string displayEnv = "DISPLAY=" + x.display;
    // The test environment asks for the dummy driver; this run needs the real one.
    env.insert(env.end(), {displayEnv, "SDL_VIDEODRIVER=x11", windowedAsan});
    Child game = start(args, env);
    ASSERT_GT(game.pid, 0);

    // Wait for the window to be mapped, then read its geometry and title from the server.
    const std::regex title("\"Orvint\": \\([^)]*\\)\\s+(\\d+)x(\\d+)\\+");
    int earlyStatus = 0;
    for (int i = 0; i < 300; ++i) {
        r.tree.clear();
        run({"xwininfo", "-root", "-tree"}, r.tree, {displayEnv});
        if (std::regex_search(r.tree, r.window, title)) {
            // Let a few frames run before ending it.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            break;
        }
        int status;
        if (waitpid(game.pid, &status, WNOHANG) == game.pid) {
            game.pid = -1;
            earlyStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (game.pid > 0) {
        kill(game.pid, SIGTERM);
        // A frame still busy with start-up a second after the signal (a loaded machine) ends of
        // the signal itself: that is the game's quit too. Any other end is not.
        const int status = finishWaitStatus(game, r.output, 60);
        r.endedOfTheSignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
        EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 0) || r.endedOfTheSignal)
            << "wait status " << status << "\n" << r.output;
    } else {
        // Its output says why.
        char buf[4096];
        ssize_t n;
        while ((n = read(game.out, buf, sizeof buf)) > 0) r.output.append(buf, static_cast<std::size_t>(n));
        close(game.out);
        ADD_FAILURE() << "the program ended (status " << earlyStatus << ") before its window was seen:\n" << r.output;
    }
}

}  // namespace e2e
