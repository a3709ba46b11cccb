/*
 * Encodes generated tones to Ogg Vorbis in memory and judges the result mostly by decoding it
 * again, since lossy data cannot be compared with its input directly. It also holds the encoder to
 * repeatable output and to refusing settings it cannot use.
 */
#include "platform/audio/OggDecoder.h"
#include "platform/audio/OggEncoder.h"
#include "platform/core/Error.h"

#include "Tones.h"

#include <gtest/gtest.h>

using platform::audio::OggDecoder;
using platform::audio::OggEncoder;

TEST(OggEncoder, SameInputSameBytes) {
    auto tone = tones::sine(440, 22050, 44100, {0.5f, 0.25f});
    auto a = tones::ogg(tone, 2, 44100, 11);
    auto b = tones::ogg(tone, 2, 44100, 11);
    EXPECT_EQ(a, b);
    // The serial is the only difference between these streams: the audio decodes the same.
    auto c = tones::ogg(tone, 2, 44100, 12);
    EXPECT_NE(a, c);
    EXPECT_EQ(OggDecoder::decode(a.data(), a.size(), "a").samples, OggDecoder::decode(c.data(), c.size(), "c").samples);
}

TEST(OggEncoder, Int16InputMatchesFloatInput) {
    auto tone = tones::sine(300, 8000, 16000, {0.5f});
    std::vector<int16_t> ints(tone.size());
    // Full scale is 32767, so a sample of 0.5 becomes 16384 after rounding.
    for (size_t i = 0; i < tone.size(); ++i) ints[i] = static_cast<int16_t>(std::lround(tone[i] * 32767));
    OggEncoder::Settings s;
    s.channels = 1;
    s.rate = 16000;
    auto bytes = OggEncoder::encode(std::span<const int16_t>(ints), s);
    auto pcm = OggDecoder::decode(bytes.data(), bytes.size(), "ints");
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.rate, 16000);
    // This stops the test on a short result, because the level check below reads all 8000 frames.
    ASSERT_EQ(pcm.frames(), 8000u);
    EXPECT_NEAR(tones::rms(pcm.samples, 1, 0, 0, 8000), 0.5 / std::sqrt(2.0), 0.02);
}

TEST(OggEncoder, EmptyInputIsAValidEmptySound) {
    auto bytes = tones::ogg({}, 2, 44100);
    auto pcm = OggDecoder::decode(bytes.data(), bytes.size(), "empty");
    EXPECT_EQ(pcm.frames(), 0u);
}

TEST(OggEncoder, RejectsWhatItCannotEncode) {
    struct Case {
        const char* what;
        int channels;
        int rate;
        float quality;
        size_t samples;
    };
    // Each row breaks one thing. No samples are given except in the last row, and empty input is
    // valid, so the error must come from the setting. Three samples in two channels are one and a
    // half frames.
    const Case cases[] = {
        {"no channels", 0, 44100, 0.5f, 0},
        {"too many channels", 9, 44100, 0.5f, 0},
        {"no rate", 1, 0, 0.5f, 0},
        {"quality above 1", 1, 44100, 1.5f, 0},
        {"quality NaN", 1, 44100, NAN, 0},
        {"partial frame", 2, 44100, 0.5f, 3},
    };
    for (const Case& c : cases) {
        OggEncoder::Settings s;
        s.channels = c.channels;
        s.rate = c.rate;
        s.quality = c.quality;
        std::vector<float> samples(c.samples);
        EXPECT_THROW(OggEncoder::encode(samples, s), platform::core::Error) << c.what;
    }
}
