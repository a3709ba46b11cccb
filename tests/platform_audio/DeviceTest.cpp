#include "platform/audio/Mixer.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/Error.h"

#include "Tones.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using platform::audio::Mixer;
using platform::audio::Sound;
using platform::events::Event;
using platform::events::makeListener;

// On SDL's dummy driver the device consumes mixed audio in real time from its own thread.
namespace {
class Device : public tones::MixerTest {};
}  // namespace

TEST_F(Device, MixesAndCompletesOnThePump) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Mixer& mixer = Mixer::shared();
    mixer.open();
    ASSERT_TRUE(mixer.isOpen());
    EXPECT_GT(mixer.rate(), 0);
    EXPECT_THROW(mixer.setRate(22050), platform::core::Error);

    auto sound = Sound::decode(tones::ogg(tones::sine(441, 4410, 44100, {0.3f}), 1, 44100), "beep");
    auto ch = sound->play();
    ASSERT_NE(ch, nullptr);
    int done = 0;
    ch->addEventListener(Event::SOUND_COMPLETE, makeListener([&](Event&) { ++done; }));
    double seen = 0;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         done == 0 && std::chrono::steady_clock::now() < until;) {
        seen = std::max(seen, ch->position());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        mixer.pump();
    }
    EXPECT_EQ(done, 1);
    EXPECT_GT(seen, 0);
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
        ch->setSoundTransform(platform::audio::SoundTransform(0.1 * (i % 5), (i % 11) / 5.0 - 1));
        live.push_back(ch);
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
    EXPECT_LE(completed, 300);
}

TEST_F(Device, NoRealDeviceFallsBackToSilentTime) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string saved = old != nullptr ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Mixer& mixer = Mixer::shared();
    mixer.open();
    if (old != nullptr) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    ASSERT_TRUE(mixer.isOpen());
    EXPECT_TRUE(mixer.isSilent());
    EXPECT_FALSE(mixer.openError().empty());
    auto ch = Sound::decode(tones::ogg(tones::sine(441, 441, 44100, {0.3f}), 1, 44100), "tick")->play();
    int done = 0;
    ch->addEventListener(Event::SOUND_COMPLETE, makeListener([&](Event&) { ++done; }));
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         done == 0 && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        mixer.pump();
    }
    EXPECT_EQ(done, 1);
    mixer.close();
}
