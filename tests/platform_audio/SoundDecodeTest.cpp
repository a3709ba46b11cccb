/*
 * Checks how Ogg Vorbis data becomes a Sound, from memory, from a file and through the asset
 * library's decoder hook. Good tones are encoded, decoded and compared with the original waveform.
 * Damaged or forged data must either fail with an Error that names its source or decode to a
 * bounded length. The last test runs stored inputs through the same loading path and fixes the
 * outcome for each.
 */
#include "platform/assets/Decoders.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/Sound.h"
#include "platform/core/Error.h"

#include "Tones.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

using platform::audio::OggDecoder;
using platform::audio::Sound;
using platform::core::Error;

namespace {

struct Format {
    int channels;
    int rate;
    int frames;
};

void PrintTo(const Format& f, std::ostream* os) {
    *os << f.channels << " channels, " << f.rate << " Hz, " << f.frames << " frames";
}

// The TEST_F cases below share this fixture for its helpers. They must not call GetParam, which
// has a value only inside TEST_P.
class DecodeFormats : public tones::MixerTest, public ::testing::WithParamInterface<Format> {};

}  // namespace

// Vorbis is lossy: the level, the peaks and the waveform match within tolerance, the length exactly.
TEST_P(DecodeFormats, LengthAndSamples) {
    const Format f = GetParam();
    // The two channels get different levels, so swapped or blended channels fail the checks.
    std::vector<float> amps = f.channels == 1 ? std::vector<float>{0.5f} : std::vector<float>{0.5f, 0.2f};
    auto tone = tones::sine(441, f.frames, f.rate, amps);
    auto bytes = tones::ogg(tone, f.channels, f.rate);

    auto sound = Sound::decode(bytes, "tone.ogg");
    // The length comes from the source's own frames and rate: 24001 frames at 48000 Hz are
    // 500.0208 ms, which is not a whole number of frames at 44100 Hz.
    EXPECT_DOUBLE_EQ(sound->length(), f.frames * 1000.0 / f.rate);
    EXPECT_FALSE(sound->isStreaming());

    auto pcm = OggDecoder::decode(bytes.data(), bytes.size(), "tone.ogg");
    ASSERT_EQ(pcm.channels, f.channels);
    ASSERT_EQ(pcm.rate, f.rate);
    ASSERT_EQ(pcm.frames(), static_cast<size_t>(f.frames));
    const size_t n = pcm.frames();
    for (int c = 0; c < f.channels; ++c) {
        const double amp = amps[static_cast<size_t>(c)];
        EXPECT_NEAR(tones::rms(pcm.samples, f.channels, c, 0, n), amp / std::sqrt(2.0), amp * 0.03) << c;
        EXPECT_NEAR(tones::peak(pcm.samples, f.channels, c, 0, n), amp, amp * 0.08) << c;
        // Level and peak miss a delay or an inverted sign, so the difference from the input is
        // measured too. At 44100 Hz a shift of two frames already gives about 0.089 of the
        // amplitude, over the 0.05 allowed.
        double err = 0;
        for (size_t i = 0; i < n; ++i) {
            double d = pcm.samples[i * f.channels + c] - tone[i * f.channels + c];
            err += d * d;
        }
        EXPECT_LT(std::sqrt(err / n), amp * 0.05) << "waveform of channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Tones, DecodeFormats,
                         ::testing::Values(Format{1, 44100, 44100}, Format{2, 44100, 30000}, Format{1, 22050, 11025},
                                           Format{2, 48000, 24001}),
                         [](const ::testing::TestParamInfo<Format>& p) {
                             return std::to_string(p.param.channels) + "ch_" + std::to_string(p.param.rate) + "Hz_" +
                                    std::to_string(p.param.frames);
                         });

TEST_F(DecodeFormats, FileAndBytesDecodeAlike) {
    auto bytes = tones::ogg(tones::sine(500, 10000, 44100, {0.3f, 0.3f}), 2, 44100);
    auto path = temp("file.ogg", bytes);
    auto fromFile = Sound::load(path);
    EXPECT_EQ(fromFile->name(), path);
    EXPECT_DOUBLE_EQ(fromFile->length(), Sound::decode(bytes, "b")->length());
    EXPECT_EQ(OggDecoder::decodeFile(path).samples, OggDecoder::decode(bytes.data(), bytes.size(), "b").samples);
}

TEST_F(DecodeFormats, MoreThanTwoChannelsKeepFrontLeftAndRight) {
    // Four channels in Vorbis order: front left, front right, rear left, rear right.
    auto tone = tones::sine(441, 4410, 44100, {0.5f, 0.1f, 0.0f, 0.0f});
    // The pointer and the size come from two separate encodings. Both temporaries live until the
    // end of the full expression, and the sizes agree because equal input with equal settings
    // encodes to equal bytes.
    auto pcm = OggDecoder::decode(tones::ogg(tone, 4, 44100).data(), tones::ogg(tone, 4, 44100).size(), "quad");
    ASSERT_EQ(pcm.channels, 2);
    EXPECT_NEAR(tones::rms(pcm.samples, 2, 0, 0, 4410), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(tones::rms(pcm.samples, 2, 1, 0, 4410), 0.1 / std::sqrt(2.0), 0.01);
}

TEST_F(DecodeFormats, BadInputIsAnErrorNamingTheFile) {
    auto good = tones::ogg(tones::sine(441, 44100, 44100, {0.5f}), 1, 44100);
    std::vector<uint8_t> garbage(4000, 0x5a);
    // The first page of a Vorbis stream is 58 bytes long, so 40 bytes end inside the
    // identification header.
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 40);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {{"empty", {}}, {"garbage", garbage}, {"cut inside the headers", headerOnly}};
    for (const Case& c : cases) {
        try {
            Sound::decode(c.bytes, "sfx/broken.ogg");
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            // The name passed to decode is the only clue to which asset is bad, so the message has
            // to carry it.
            EXPECT_NE(std::string(e.what()).find("sfx/broken.ogg"), std::string::npos) << c.what << ": " << e.what();
        }
    }
    try {
        Sound::load("/nonexistent/sound-12.ogg");
        ADD_FAILURE() << "missing file: no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/sound-12.ogg"), std::string::npos) << e.what();
    }
    // A stream opens its file when it is created, so a missing or unreadable one fails here and
    // not at the first play.
    EXPECT_THROW(Sound::stream("/nonexistent/music.ogg"), Error);
    EXPECT_THROW(Sound::stream(temp("garbage.ogg", garbage)), Error);
}

TEST_F(DecodeFormats, TruncatedFileIsAnError) {
    auto good = tones::ogg(tones::sine(441, 44100, 44100, {0.5f}), 1, 44100);
    // Multiplying before dividing keeps the 60 percent in whole numbers. The cut stream must be
    // refused, not returned as a shorter sound.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() * 6 / 10));
    try {
        Sound::decode(cut, "music/cut.ogg");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("music/cut.ogg"), std::string::npos) << e.what();
    }
}

TEST_F(DecodeFormats, AssetLibraryDecodesThroughTheHook) {
    // The hook must be installed first, since decodeSound reaches the Ogg decoder through it. The
    // result comes back as a base pointer, hence the cast.
    platform::assets::installPlatformDecoders();
    auto bytes = tones::ogg(tones::sine(441, 4410, 44100, {0.3f}), 1, 44100);
    auto object = platform::assets::Decoders::decodeSound(bytes, "assets/sfx/sound-3.ogg");
    auto sound = std::dynamic_pointer_cast<Sound>(object);
    ASSERT_NE(sound, nullptr);
    EXPECT_DOUBLE_EQ(sound->length(), 100);
    EXPECT_EQ(sound->name(), "assets/sfx/sound-3.ogg");
    // Bad bytes: the library traces and gives null.
    EXPECT_EQ(platform::assets::Decoders::decodeSound(std::vector<uint8_t>(100, 1), "assets/sfx/bad.ogg"), nullptr);
}

namespace {

// Ogg's page checksum: CRC-32, polynomial 0x04c11db7, not reflected, over the page with its own
// checksum field zeroed.
uint32_t oggCrc(const uint8_t* data, size_t size) {
    // The register starts at 0 and is returned without a final inversion, unlike the CRC-32 of zip
    // files.
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        // Bits are taken from the highest down, so each byte enters at the top of the register and
        // the shifts go left.
        crc ^= static_cast<uint32_t>(data[i]) << 24;
        for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

}  // namespace

TEST_F(DecodeFormats, ForgedLengthDoesNotDecideTheAllocation) {
    // Several audio pages: with one, the decoder measures that page instead of trusting it.
    auto bytes = tones::ogg(tones::sine(441, 132300, 44100, {0.3f}), 1, 44100);
    // The last page's granule position is the stream's claimed length: make it ~2^40 frames.
    size_t last = 0;
    // Adding to i avoids the unsigned wrap that size() - 4 would give on a short buffer. Later
    // matches overwrite earlier ones, leaving the start of the last page.
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (bytes[i] == 'O' && bytes[i + 1] == 'g' && bytes[i + 2] == 'g' && bytes[i + 3] == 'S') last = i;
    uint8_t* page = bytes.data() + last;
    const uint64_t forged = uint64_t(1) << 40;
    // The granule position is eight bytes, little-endian, at offset 6 of the page header.
    for (int b = 0; b < 8; ++b) page[6 + b] = static_cast<uint8_t>(forged >> (8 * b));
    // The checksum at offset 22 must be zero while it is computed. Without a matching new one, the
    // decoder would drop the changed page as corrupt and the forged length would never be seen.
    for (int b = 0; b < 4; ++b) page[22 + b] = 0;
    const uint32_t crc = oggCrc(page, bytes.size() - last);
    for (int b = 0; b < 4; ++b) page[22 + b] = static_cast<uint8_t>(crc >> (8 * b));

    // Confirms that the forgery took: the opened stream does report the huge length. At four bytes
    // a sample, 2^40 mono frames would need 4 TiB.
    ASSERT_GT(OggDecoder::openMemory(bytes.data(), bytes.size(), "forged.ogg")->frames(), int64_t(1) << 39);
    auto pcm = OggDecoder::decode(bytes.data(), bytes.size(), "forged.ogg");
    // The true length is three seconds, 132300 frames. A little more is accepted, because the
    // final granule position normally trims the padding of the last block and the forged one no
    // longer does.
    EXPECT_GE(pcm.frames(), 132300u);
    EXPECT_LT(pcm.frames(), 140000u);
}

// The fuzz target's kept inputs, each named by what it hits: what the whole decode makes of it.
// The fuzz replay only checks that nothing crashes; this says which of them must decode.
TEST_F(DecodeFormats, KeptFuzzInputs) {
    // A null error means that the file must decode; otherwise the text must appear in the message.
    struct Case {
        const char* file;
        const char* error;  // a part of the message, or null when it decodes
    };
    const Case cases[] = {
        {"valid-mono-44100", nullptr},
        {"valid-stereo-22050-converted", nullptr},
        {"valid-stereo-48000-converted", nullptr},
        {"claimed-length-2pow40", nullptr},
        {"granule-shorter-than-data", nullptr},
        {"garbage-in-setup-header", "bad Vorbis header"},
        {"empty", "not Ogg Vorbis data"},
        {"not-ogg", "not Ogg Vorbis data"},
        {"cut-inside-headers", "not Ogg Vorbis data"},
        {"cut-inside-audio", nullptr},  // the audio page is gone: a sound of length 0
        {"zero-channels", "bad Vorbis header"},
        // At 1 Hz the 3000 frames would be 132 million at the mixer's rate.
        {"rate-1-hz", "sample rate 1 Hz is outside 1000..768000"},
        {"rate-2000000000-hz", "sample rate 2000000000 Hz is outside 1000..768000"},
    };
    for (const Case& c : cases) {
        const std::string path = std::string(ORVINT_TEST_DATA_DIR) + "/fuzz/ogg_decode/" + c.file;
        try {
            auto sound = Sound::load(path);
            EXPECT_EQ(c.error, nullptr) << c.file << " decoded";
            // Only the files named as valid must have some length. Others that decode may come out
            // empty, as the one cut inside its audio does.
            if (std::string(c.file).starts_with("valid")) {
                EXPECT_GT(sound->length(), 0) << c.file;
            }
        } catch (const Error& e) {
            // This must come before the search below, which cannot take a null pointer. As an
            // ASSERT it also ends the test, so the rows after a failing one are not run.
            ASSERT_NE(c.error, nullptr) << c.file << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.file << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
    }
}
