/*
 * Checks the mixer with an open audio device: playing to the end, changes during mixing, and what
 * happens when no real device can be opened. SDL picks its driver from an environment variable, so
 * the tests set it before opening the shared mixer, and the fixture puts it back. Mixing goes on
 * in the device's thread, while completion events are awaited by calling pump in a loop on the
 * test's thread. Since the mixer is shared, the tests close it when they are done with it. Trace
 * output and stderr are captured to check what the user gets to see.
 */
#include "platform/audio/Mixer.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"

#include "Tones.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

using platform::audio::Mixer;
using platform::audio::Sound;
using platform::events::Event;
using platform::events::makeListener;

// On SDL's dummy driver the device consumes mixed audio in real time from its own thread.
namespace {

// Adds to the mixer fixture a driver variable and a trace handler that are both undone after each
// test.
class Device : public tones::MixerTest {
protected:
    void TearDown() override {
        restoreDriver();
        // The handler set by captureTrace() points at this fixture, so it has to go before the
        // fixture does.
        platform::core::Trace::restoreDefault();
        tones::MixerTest::TearDown();
    }
    // SDL_AUDIODRIVER as the test wants it, put back at the end.
    void setDriver(const char* name) {
        // Only the first call saves the old value. A second one would otherwise store the name set
        // by the test as the original.
        if (!saved) {
            const char* old = std::getenv("SDL_AUDIODRIVER");
            // Copied into a string, because setenv may invalidate the pointer from getenv. An
            // empty optional records that the variable was not set, which differs from being set
            // to nothing.
            oldDriver = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
            saved = true;
        }
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    // Can be called by a test and again by TearDown; the second call finds nothing saved and
    // returns.
    void restoreDriver() {
        if (!saved) return;
        if (oldDriver) {
            setenv("SDL_AUDIODRIVER", oldDriver->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
        saved = false;
    }
    // Every trace line from here on.
    std::vector<std::string>& captureTrace() {
        platform::core::Trace::setHandler([this](const platform::core::Dynamic& v, const platform::core::TracePosition&) {
            traced.push_back(v.toString());
        });
        // A reference to the fixture's own list, so lines traced later show up in it too.
        return traced;
    }
    std::vector<std::string> traced;

private:
    bool saved = false;
    std::optional<std::string> oldDriver;
};

// What the process writes to stderr while `run` runs.
template <class F>
std::string stderrOf(F run) {
    // Must be a writable array, as mkstemp replaces the X's with the name it chose.
    char path[] = "/tmp/orvint-stderr-XXXXXX";
    const int file = mkstemp(path);
    // Text still buffered from before has to go to the old stderr and not into the file.
    std::fflush(stderr);
    const int kept = dup(2);
    // Redirects the file descriptor itself, so output written by C libraries in this process is
    // caught too.
    dup2(file, 2);
    run();
    // Flushed before descriptor 2 is switched back, or the last text would miss the file.
    std::fflush(stderr);
    dup2(kept, 2);
    close(kept);
    close(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path);
    return text.str();
}

}  // namespace

TEST_F(Device, MixesAndCompletesOnThePump) {
    // The final 0 means that a driver already chosen in the environment is kept.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Mixer& mixer = Mixer::shared();
    mixer.open();
    ASSERT_TRUE(mixer.isOpen());
    EXPECT_GT(mixer.rate(), 0);
    // The rate is fixed while the device is open. After close() the same kind of call is accepted.
    EXPECT_THROW(mixer.setRate(22050), platform::core::Error);

    auto sound = Sound::decode(tones::ogg(tones::sine(441, 4410, 44100, {0.3f}), 1, 44100), "beep");
    auto ch = sound->play();
    ASSERT_NE(ch, nullptr);
    int done = 0;
    ch->addEventListener(Event::SOUND_COMPLETE, makeListener([&](Event&) { ++done; }));
    double seen = 0;
    // Waits for the completion but gives up after ten seconds, so a device that stands still fails
    // the test instead of hanging it.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         done == 0 && std::chrono::steady_clock::now() < until;) {
        seen = std::max(seen, ch->position());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        mixer.pump();
    }
    EXPECT_EQ(done, 1);
    EXPECT_GT(seen, 0);
    // 4410 samples at 44100 Hz last 100 ms, and a finished channel stays at that position.
    EXPECT_NEAR(ch->position(), 100, 0.1);

    mixer.close();
    EXPECT_FALSE(mixer.isOpen());
    mixer.setRate(44100);
    // Open again after closing.
    mixer.open();
    mixer.close();
}

// The main thread starts, retunes and stops voices while the device's thread mixes them.
TEST_F(Device, MainThreadChangesWhileTheCallbackMixes) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Mixer& mixer = Mixer::shared();
    mixer.open();
    auto shortSound = Sound::decode(tones::ogg(tones::sine(441, 441, 44100, {0.3f}), 1, 44100), "tick");
    auto music = Sound::stream(temp("stress.ogg", tones::ogg(tones::sine(300, 44100, 22050, {0.3f, 0.3f}), 2, 22050)));
    int completed = 0;
    auto count = makeListener([&](Event&) { ++completed; });
    std::vector<std::shared_ptr<platform::audio::SoundChannel>> live;
    for (int i = 0; i < 300; ++i) {
        auto ch = (i % 7 == 0 ? music : shortSound)->play(i % 50, 1 + i % 3);
        ASSERT_NE(ch, nullptr);
        ch->addEventListener(Event::SOUND_COMPLETE, count);
        // Cycles through many settings: the first value runs from 0 to 0.4 and the second from -1
        // to 1.
        ch->setSoundTransform(platform::audio::SoundTransform(0.1 * (i % 5), (i % 11) / 5.0 - 1));
        live.push_back(ch);
        // Half of i is never beyond the newest entry, so the index is in range: at i = 9 it stops
        // channel 4. That channel may have finished already, and stopping it must still work.
        if (i % 3 == 0) live[static_cast<size_t>(i) / 2]->stop();
        if (i % 10 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            mixer.pump();
        }
        (void)live.back()->position();
    }
    mixer.close();
    mixer.stopAll();
    EXPECT_EQ(mixer.playingCount(), 0);
    // How many finish depends on timing, so only the upper limit is certain: one completion for
    // each of the 300 channels.
    EXPECT_LE(completed, 300);
}

TEST_F(Device, NoRealDeviceFallsBackToSilentTimeWithOneTraceLine) {
    setDriver("no-such-driver");
    auto& lines = captureTrace();
    Mixer& mixer = Mixer::shared();
    mixer.open();
    // The variable is needed only for the open above. TearDown's own call then has nothing left to
    // do.
    restoreDriver();
    ASSERT_TRUE(mixer.isOpen());
    EXPECT_TRUE(mixer.isSilent());
    EXPECT_FALSE(mixer.openError().empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no sound device, playing silently: " + mixer.openError()), std::string::npos) << lines[0];
    auto ch = Sound::decode(tones::ogg(tones::sine(441, 441, 44100, {0.3f}), 1, 44100), "tick")->play();
    int done = 0;
    ch->addEventListener(Event::SOUND_COMPLETE, makeListener([&](Event&) { ++done; }));
    // Silence must still take time: without a device the 10 ms sound has to run to its end and
    // report it.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         done == 0 && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        mixer.pump();
    }
    EXPECT_EQ(done, 1);
    mixer.close();
}

// Headless: the dummy driver at once, whatever SDL_AUDIODRIVER says, and nothing to report.
TEST_F(Device, DummyOpensWithoutProbingAndSaysNothing) {
    setDriver("no-such-driver");
    auto& lines = captureTrace();
    Mixer& mixer = Mixer::shared();
    mixer.open(Mixer::Device::Dummy);
    ASSERT_TRUE(mixer.isOpen());
    EXPECT_TRUE(mixer.isSilent());
    // An empty reason marks silence that was asked for. After a failed open the reason is filled
    // in, as the test before this one checks.
    EXPECT_EQ(mixer.openError(), "");
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    EXPECT_TRUE(lines.empty()) << lines.front();
    mixer.close();
}

// The dummy driver picked through SDL_AUDIODRIVER is silent too, and no fallback.
TEST_F(Device, TheDummyDriverByNameIsSilentWithoutAReason) {
    setDriver("dummy");
    Mixer& mixer = Mixer::shared();
    mixer.open();
    EXPECT_TRUE(mixer.isSilent());
    EXPECT_EQ(mixer.openError(), "");
    mixer.close();
}

// Without a sound card ALSA prints nine "ALSA lib ..." lines to stderr from its configuration
// while SDL opens "default". The probe keeps them off the terminal and gives ALSA's verdict in the
// one trace line; at the program's log level (5) what ALSA said comes too, as debug lines only.
// ALSA's own error handler is back in place afterwards.
TEST_F(Device, AlsaProbeOnAMachineWithoutACardIsQuiet) {
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so the test
    // skips instead of loading ALSA itself.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (alsa == nullptr) GTEST_SKIP() << "SDL does not use ALSA here";
    // snd_lib_error is a variable that holds a function pointer, and dlsym gives the address of
    // that variable. One dereference yields the handler now in place.
    auto* handler = reinterpret_cast<void**>(dlsym(alsa, "snd_lib_error"));
    ASSERT_NE(handler, nullptr);
    void* before = *handler;
    setDriver("alsa");
    std::vector<std::string> lines, debugLines;
    platform::core::Trace::setHandler([&](const platform::core::Dynamic& v, const platform::core::TracePosition& p) {
        (p.debug ? debugLines : lines).push_back(v.toString());
    });
    // Lets debug lines through while the device is opened; the level goes back to 3 straight
    // afterwards.
    platform::core::Trace::setLogLevel(5);
    Mixer& mixer = Mixer::shared();
    const std::string err = stderrOf([&] { mixer.open(); });
    platform::core::Trace::setLogLevel(3);
    // Read before close(), while the mixer still has the device it opened.
    const bool hasCard = !mixer.isSilent();
    mixer.close();
    // Checked before the possible skip below, so it also holds on machines with a card. It must
    // come before dlclose as well, since the pointer leads into the library.
    EXPECT_EQ(*handler, before);
    dlclose(alsa);
    // With a card the open succeeds, and the remaining checks describe a failed one.
    if (hasCard) GTEST_SKIP() << "this machine has a sound card";
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("(last ALSA message: "), std::string::npos) << lines[0];
    EXPECT_FALSE(debugLines.empty());
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    for (const auto& line : debugLines) EXPECT_EQ(line.rfind("Audio: ALSA: ", 0), 0u) << line;
}
