// The mixer's cost per device buffer: 32 voices (the engine's channel count) summed into 1024
// stereo frames, beside a memcpy of the same output bytes once per voice.
#include "platform/audio/Mixer.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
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
