// Generated test tones, encoded with our own OggEncoder, and measurements of mixed output.
#pragma once

#include "../support/TempDir.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/OggEncoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tones {

// Interleaved sine: `amps` gives one amplitude per channel.
inline std::vector<float> sine(double freq, int frames, int rate, std::vector<float> amps) {
    const int ch = static_cast<int>(amps.size());
    std::vector<float> s(static_cast<size_t>(frames) * static_cast<size_t>(ch));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < ch; ++c)
            s[static_cast<size_t>(i * ch + c)] = amps[static_cast<size_t>(c)] *
                                                  static_cast<float>(std::sin(2 * M_PI * freq * i / rate));
    return s;
}

inline std::vector<uint8_t> ogg(const std::vector<float>& samples, int channels, int rate, int32_t serial = 7) {
    platform::audio::OggEncoder::Settings settings;
    settings.channels = channels;
    settings.rate = rate;
    settings.serial = serial;
    return platform::audio::OggEncoder::encode(samples, settings);
}

// Root mean square of one channel of interleaved stereo (or mono) samples over frames [from, to).
inline double rms(const std::vector<float>& s, int channels, int channel, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        double v = s[i * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
        sum += v * v;
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

inline double peak(const std::vector<float>& s, int channels, int channel, size_t from, size_t to) {
    double p = 0;
    for (size_t i = from; i < to; ++i)
        p = std::max(p, std::abs(static_cast<double>(s[i * static_cast<size_t>(channels) + static_cast<size_t>(channel)])));
    return p;
}

// Upward zero crossings of one channel: a tone's frequency times its duration.
inline int crossings(const std::vector<float>& s, int channels, int channel, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) {
        float a = s[(i - 1) * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
        float b = s[i * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
        if (a < 0 && b >= 0) ++n;
    }
    return n;
}

// Mixes like a device whose stream worker keeps up: the streams are filled before every device
// buffer, so no stream underruns and the samples are the same on every run.
inline std::vector<float> pull(int frames) {
    constexpr int DEVICE_BUFFER = 1024;
    auto& mixer = platform::audio::Mixer::shared();
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (int done = 0; done < frames; done += DEVICE_BUFFER) {
        mixer.waitForStreams();
        mixer.mix(out.data() + 2 * static_cast<size_t>(done), std::min(DEVICE_BUFFER, frames - done));
    }
    return out;
}

inline std::string writeTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    static const testsupport::TempDir dir("orvint-audio");
    auto path = dir / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// Every mixer test starts from a silent mixer at 44100 Hz, pulled by hand.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& m = platform::audio::Mixer::shared();
        m.close();
        m.stopAll();
        m.setRate(RATE);
    }
    void TearDown() override {
        auto& m = platform::audio::Mixer::shared();
        m.close();
        m.stopAll();
        for (auto& f : tempFiles) std::filesystem::remove(f);
    }
    std::string temp(const std::string& name, const std::vector<uint8_t>& bytes) {
        tempFiles.push_back(writeTemp(name, bytes));
        return tempFiles.back();
    }
    static constexpr int RATE = 44100;
    std::vector<std::string> tempFiles;
};

}  // namespace tones
