// The capture of a headless run: a frame's share of the rate each frame with the remainder
// carried, the WAV header of 32-bit float stereo, the samples exactly as the mixer gave them,
// and a file that reads after every frame (a run may end at once). And the same pull without a
// file, as a headless run on the frame clock mixes: sounds end by the frames.
#include "platform/audio/FrameMix.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/WavCapture.h"
#include "platform/core/Error.h"

#include "../support/TempDir.h"
#include "../support/TraceRecorder.h"
#include "Tones.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

using platform::audio::FrameMix;
using platform::audio::Mixer;
using platform::audio::Sound;
using platform::audio::WavCapture;

namespace {

// Reads the whole file in binary mode through stream iterators. A path that cannot be opened gives
// an empty vector, which the size assertions in the tests then catch.
std::vector<unsigned char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Assembles a little-endian number from four bytes, so 44 AC 00 00 (hex) reads as 0xAC44 = 44100.
// There is no range check: the caller must know that at + 3 lies inside b.
std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
    // The top byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted
    // by 24 would not fit a signed int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t u16(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// The length is passed because a chunk tag has no terminating zero.
std::string tag(const std::vector<unsigned char>& b, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

class Capture : public tones::MixerTest {
protected:
    // Must stay declared before path, whose initializer uses it.
    testsupport::TempDir dir{"orvint-capture"};
    std::string path = (dir / "out.wav").string();
};

TEST_F(Capture, SixtyFiveFramesHoldOneSecondOfFloatStereo) {
    WavCapture capture(path, 44100, 65);
    std::vector<int> shares;
    for (int i = 0; i < 65; ++i) {
        // The share is asked for before the frame is mixed, so the list holds what the capture
        // announced and framesWritten what it delivered.
        shares.push_back(capture.nextShare());
        capture.frame(Mixer::shared());
    }
    // 44100 / 65 is 678 with 30 left over, so 30 of the 65 frames are one longer: 65 * 678 + 30 =
    // 44100.
    EXPECT_EQ(capture.framesWritten(), 44100) << "the remainders add up to the last frame";
    EXPECT_EQ(shares.front(), 678);
    EXPECT_EQ(*std::max_element(shares.begin(), shares.end()), 679);
    EXPECT_EQ(*std::min_element(shares.begin(), shares.end()), 678);

    const auto b = bytesOf(path);  // complete before finish
    // Eight bytes a frame are two 4-byte floats. This is an assertion because the reads below
    // index into b without checks.
    ASSERT_EQ(b.size(), std::size_t(WavCapture::HEADER_BYTES) + 44100 * 8);
    // Offsets follow from the chunk sizes: the fmt body starts at 20 and is 18 bytes long, so
    // "fact" is at 38. The RIFF size leaves out the first 8 bytes of the file.
    const struct {
        std::size_t at;
        std::uint32_t value;
        int width;
        const char* what;
    } fields[] = {
        {4, std::uint32_t(b.size() - 8), 4, "RIFF size"}, {16, 18, 4, "fmt size"},
        {20, 3, 2, "IEEE float"},                         {22, 2, 2, "channels"},
        {24, 44100, 4, "rate"},                           {28, 44100 * 8, 4, "bytes a second"},
        {32, 8, 2, "bytes a frame"},                      {34, 32, 2, "bits a sample"},
        {36, 0, 2, "extension size"},                     {42, 4, 4, "fact size"},
        {46, 44100, 4, "frames"},                         {54, 44100 * 8, 4, "data size"},
    };
    for (const auto& f : fields) EXPECT_EQ(f.width == 4 ? u32(b, f.at) : u16(b, f.at), f.value) << f.what;
    EXPECT_EQ(tag(b, 0), "RIFF");
    EXPECT_EQ(tag(b, 8), "WAVE");
    EXPECT_EQ(tag(b, 12), "fmt ");
    EXPECT_EQ(tag(b, 38), "fact");
    EXPECT_EQ(tag(b, 50), "data");
}

TEST_F(Capture, TheSamplesAreTheMixersOwn) {
    // 2000 frames are fewer than the 2713 captured below, so the recording holds both the tone and
    // its end.
    const auto tone = tones::sine(441, 2000, 44100, {0.4f});
    WavCapture capture(path, 44100, 65);
    Sound::decode(tones::ogg(tone, 1, 44100), "tone")->play();
    // The shares are 678, 678, 679 and 678, because the carried remainder first fills a whole
    // sample frame in the third.
    for (int i = 0; i < 4; ++i) capture.frame(Mixer::shared());
    capture.finish();
    capture.frame(Mixer::shared());
    EXPECT_EQ(capture.framesWritten(), 678 * 4 + 1) << "a finished capture writes nothing more";

    // Clears the first sound, so that the second run mixes the same tone alone from its start.
    Mixer::shared().stopAll();
    Sound::decode(tones::ogg(tone, 1, 44100), "tone")->play();
    // The same 2713 frames are pulled here in blocks of up to 1024, so equality also shows that
    // the block size does not change the samples.
    const auto expected = tones::pull(678 * 4 + 1);
    const auto b = bytesOf(path);
    ASSERT_EQ(b.size(), WavCapture::HEADER_BYTES + expected.size() * 4);
    std::vector<float> got(expected.size());
    std::memcpy(got.data(), b.data() + WavCapture::HEADER_BYTES, got.size() * 4);
    EXPECT_EQ(got, expected);
    // A sine of amplitude 0.4 has a root mean square of about 0.28, well above the limit.
    EXPECT_GT(tones::rms(got, 2, 0, 0, 2000), 0.2) << "the tone is in it";
    // Starts 100 frames after the tone's length and runs to the last frame, since got holds two
    // floats for each.
    EXPECT_EQ(tones::peak(got, 2, 0, 2100, got.size() / 2), 0) << "and silence after it";
}

TEST_F(Capture, FilesThatCannotBeWritten) {
    EXPECT_THROW(WavCapture((dir / "no/such/dir/out.wav").string(), 44100, 65), platform::core::Error);
    EXPECT_THROW(WavCapture(path, 0, 65), platform::core::Error);
    EXPECT_THROW(WavCapture(path, 44100, 0), platform::core::Error);
    // A device that takes nothing: one trace line, and the capture stops.
    if (access("/dev/full", W_OK) == 0) {
        // Installed before the capture opens the device, so the failure cannot be traced unseen.
        testsupport::TraceRecorder trace;
        WavCapture full("/dev/full", 44100, 65);
        // On Linux this device opens normally and refuses writes for lack of space, so the failure
        // comes from writing and not from the constructor. Three frames show that it is reported
        // once.
        for (int i = 0; i < 3; ++i) full.frame(Mixer::shared());
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_NE(trace.lines[0].find("cannot write the audio capture \"/dev/full\""), std::string::npos)
            << trace.lines[0];
        EXPECT_EQ(full.framesWritten(), 0);
    }
}

TEST_F(Capture, OnTheFrameClockASoundEndsInTheFrameItsLengthReaches) {
    FrameMix mix(44100, 65);
    auto channel = Sound::decode(tones::ogg(tones::sine(441, 10000, 44100, {0.4f}), 1, 44100), "tone")->play();
    ASSERT_NE(channel, nullptr);
    int completions = 0;
    channel->addEventListener(platform::events::Event::SOUND_COMPLETE,
                              platform::events::makeListener([&](platform::events::Event&) { ++completions; }));
    // 0 means not ended yet, which is why the loop counts frames from 1.
    int endedIn = 0;
    // Runs five frames past the expected end, so a second completion event would be counted too.
    for (int frame = 1; frame <= 20; ++frame) {
        mix.frame(Mixer::shared());
        // Pumped after each mix and before the count is read, so that a completion is credited to
        // the frame that reached the sound's end.
        Mixer::shared().pump();
        if (completions > 0 && endedIn == 0) endedIn = frame;
    }
    EXPECT_EQ(endedIn, 15) << "14 frames hold 9,498 of its 10,000 sample frames, 15 hold 10,176";
    EXPECT_EQ(completions, 1);
    EXPECT_THROW(FrameMix(0, 65), platform::core::Error);
    EXPECT_THROW(FrameMix(44100, 0), platform::core::Error);
}

}  // namespace
