// A steady mix allocates nothing on the thread that mixes: the audio callback's budget. The
// stream worker decodes and converts on its own thread, where allocating is allowed.
#include "platform/audio/Mixer.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"

#include "../platform_audio/GatedSource.h"
#include "../platform_audio/Tones.h"
#include "../support/AllocCounter.h"

#include <gtest/gtest.h>

using platform::audio::Mixer;
using platform::audio::Sound;

namespace {

constexpr int DEVICE_FRAMES = 512;
constexpr int CALLS = 10;

class MixerAlloc : public tones::MixerTest {
protected:
    // Ten device buffers, the allocations they made on this thread, and their loudness.
    long tenMixes(double& level) {
        std::vector<float> out(2 * DEVICE_FRAMES * CALLS);
        long count = 0;
        {
            orvint::test::AllocCounter counter;
            for (int i = 0; i < CALLS; ++i) Mixer::shared().mix(out.data() + 2 * DEVICE_FRAMES * i, DEVICE_FRAMES);
            count = counter.count();
        }
        level = tones::rms(out, 2, 0, 0, DEVICE_FRAMES * CALLS);
        return count;
    }
};

}  // namespace

// A streamed voice at another rate than the mix (decoded and converted by the worker) and a
// decoded voice, both looping, after a warm-up.
TEST_F(MixerAlloc, StreamedAndDecodedVoicesMixWithoutAllocating) {
    auto music = Sound::stream(temp("music.ogg", tones::ogg(tones::sine(300, 44100, 22050, {0.3f, 0.2f}), 2, 22050)));
    auto effect = Sound::decode(tones::ogg(tones::sine(441, 4410, RATE, {0.3f}), 1, RATE), "effect");
    auto a = music->play(0, 100000000);
    auto b = effect->play(0, 100000000);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    tones::pull(8192);

    Mixer& mixer = Mixer::shared();
    mixer.waitForStreams();  // ten buffers are well inside what the stream holds ahead
    const uint64_t before = mixer.underruns();
    double level = 0;
    EXPECT_EQ(tenMixes(level), 0);
    EXPECT_GT(level, 0.1);
    EXPECT_EQ(mixer.underruns(), before);
}

// A stream whose source stalls partway through the ten buffers: silence and an underrun, still
// no allocation and no wait.
TEST_F(MixerAlloc, AStalledStreamMixesWithoutAllocating) {
    auto gate = std::make_shared<tones::Gate>();
    gate->allow(3 * DEVICE_FRAMES);
    auto ch = tones::GatedSource::sound(gate, 100000, RATE)->play();
    gate->waitUntilBlocked();
    const uint64_t before = Mixer::shared().underruns();
    double level = 0;
    EXPECT_EQ(tenMixes(level), 0);
    EXPECT_GT(level, 0);
    EXPECT_EQ(Mixer::shared().underruns(), before + 1);
    gate->open();
}
