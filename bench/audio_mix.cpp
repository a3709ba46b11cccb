// The mixer's cost per device buffer: 32 voices (the engine's channel count) summed into 1024
// stereo frames, all decoded or one of them streamed (music at another rate than the mix), beside
// a memcpy of the same output bytes once per voice. A streamed voice costs the callback a copy out
// of its ring; the decoding runs on the stream worker, outside the timing.
#include "platform/audio/Mixer.h"
#include "platform/audio/OggEncoder.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace platform::audio;

namespace {

constexpr int FRAMES = 1024;
constexpr int VOICES = 32;

std::shared_ptr<Sound> tone(int channels, int rate) {
    PcmBuffer pcm;
    pcm.channels = channels;
    pcm.rate = rate;
    pcm.samples.resize(static_cast<size_t>(rate) * static_cast<size_t>(channels));
    for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = 0.1f * static_cast<float>(std::sin(i * 0.05));
    return Sound::fromPcm(std::move(pcm), "tone");
}

void BM_Mix32Voices(benchmark::State& state) {
    Mixer& mixer = Mixer::shared();
    mixer.stopAll();
    mixer.setRate(44100);
    auto mono = tone(1, 44100);
    auto stereo = tone(2, 44100);
    std::vector<std::shared_ptr<SoundChannel>> channels;
    SoundTransform t(0.5, 0.25);
    for (int i = 0; i < VOICES; ++i) channels.push_back((i % 2 ? mono : stereo)->play(0, 100000000, &t));
    std::vector<float> out(FRAMES * 2);
    for (auto _ : state) {
        mixer.mix(out.data(), FRAMES);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * VOICES * FRAMES * 2 * static_cast<int64_t>(sizeof(float)));
    mixer.stopAll();
}
BENCHMARK(BM_Mix32Voices);

// Two seconds of stereo music at 22050 Hz in a temporary Ogg file, removed at the end.
struct MusicFile {
    std::string path = "/tmp/orvint-bench-music-" + std::to_string(::getpid()) + ".ogg";
    MusicFile() {
        std::vector<float> samples(2 * 44100);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.1f * static_cast<float>(std::sin(i * 0.03));
        OggEncoder::Settings settings;
        settings.rate = 22050;
        auto bytes = OggEncoder::encode(samples, settings);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    ~MusicFile() { std::remove(path.c_str()); }
};

void BM_Mix32VoicesOneStreamed(benchmark::State& state) {
    Mixer& mixer = Mixer::shared();
    mixer.stopAll();
    mixer.setRate(44100);
    MusicFile file;
    auto music = Sound::stream(file.path);
    auto mono = tone(1, 44100);
    auto stereo = tone(2, 44100);
    std::vector<std::shared_ptr<SoundChannel>> channels;
    SoundTransform t(0.5, 0.25);
    channels.push_back(music->play(0, 100000000, &t));
    for (int i = 1; i < VOICES; ++i) channels.push_back((i % 2 ? mono : stereo)->play(0, 100000000, &t));
    std::vector<float> out(FRAMES * 2);
    const uint64_t underruns = mixer.underruns();
    for (auto _ : state) {
        // The worker keeps up with a real device; here the loop runs far faster than real time.
        state.PauseTiming();
        mixer.waitForStreams();
        state.ResumeTiming();
        mixer.mix(out.data(), FRAMES);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["underruns"] = static_cast<double>(mixer.underruns() - underruns);
    state.SetBytesProcessed(state.iterations() * VOICES * FRAMES * 2 * static_cast<int64_t>(sizeof(float)));
    mixer.stopAll();
    mixer.waitForStreams();
}
BENCHMARK(BM_Mix32VoicesOneStreamed);

void BM_MemcpyBaseline(benchmark::State& state) {
    std::vector<float> src(FRAMES * 2 * VOICES, 0.1f);
    std::vector<float> out(FRAMES * 2);
    for (auto _ : state) {
        for (int v = 0; v < VOICES; ++v) std::memcpy(out.data(), src.data() + v * FRAMES * 2, out.size() * sizeof(float));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * VOICES * FRAMES * 2 * static_cast<int64_t>(sizeof(float)));
}
BENCHMARK(BM_MemcpyBaseline);

}  // namespace
