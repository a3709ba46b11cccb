#include "platform/audio/Voice.h"

#include "platform/core/Error.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::audio {

namespace {

constexpr int RAMP_FRAMES = 64;

float finiteOrZero(double v) { return std::isfinite(v) ? static_cast<float>(v) : 0.0f; }

}  // namespace

// Produces frames of `channels` interleaved samples at the mixer's rate; fewer than asked means
// the source has ended for good.
struct Voice::Source {
    virtual ~Source() = default;
    virtual int render(float* out, int frames) = 0;
};

struct Voice::BufferSource : Voice::Source {
    std::shared_ptr<const PcmBuffer> pcm;
    int64_t start;
    int64_t end;
    int64_t pos;
    int playsLeft;

    int render(float* out, int frames) override {
        const int ch = pcm->channels;
        const float* data = pcm->samples.data();
        int produced = 0;
        while (produced < frames) {
            if (pos >= end) {
                if (playsLeft <= 1 || start >= end) break;
                --playsLeft;
                pos = start;
            }
            int n = static_cast<int>(std::min<int64_t>(frames - produced, end - pos));
            std::memcpy(out + static_cast<ptrdiff_t>(produced) * ch, data + pos * ch,
                        static_cast<size_t>(n) * static_cast<size_t>(ch) * sizeof(float));
            pos += n;
            produced += n;
        }
        return produced;
    }
};

struct Voice::StreamSource : Voice::Source {
    std::unique_ptr<OggDecoder> decoder;
    int64_t start = 0;
    int playsLeft = 1;
    // Set when the file's rate differs from the mixer's.
    SDL_AudioStream* converter = nullptr;
    int mixRate = 0;
    std::vector<float> decoded;
    int64_t sourcePut = 0;
    int64_t outGot = 0;
    int64_t expectedOut = 0;
    int paddingLeft = 0;
    bool draining = false;
    bool flushed = false;
    bool failed = false;

    ~StreamSource() override {
        if (converter != nullptr) SDL_FreeAudioStream(converter);
    }

    // Next frames from the file at its own rate, looping back to the start; 0 at the very end.
    int decode(float* out, int frames) {
        while (!failed) {
            int n = decoder->read(out, frames);
            if (n > 0) return n;
            if (n < 0 || playsLeft <= 1 || start >= decoder->frames() || !decoder->seek(start)) {
                failed = n < 0;
                return 0;
            }
            --playsLeft;
        }
        return 0;
    }

    int render(float* out, int frames) override {
        if (converter == nullptr) {
            int produced = 0;
            while (produced < frames) {
                int n = decode(out + static_cast<ptrdiff_t>(produced) * decoder->channels(), frames - produced);
                if (n == 0) break;
                produced += n;
            }
            return produced;
        }
        const int frameBytes = decoder->channels() * static_cast<int>(sizeof(float));
        const int chunk = static_cast<int>(decoded.size()) / decoder->channels();
        int produced = 0;
        while (produced < frames) {
            int want = frames - produced;
            if (draining) want = static_cast<int>(std::min<int64_t>(want, expectedOut - outGot));
            if (want <= 0) break;
            int got = SDL_AudioStreamGet(converter, out + static_cast<ptrdiff_t>(produced) * decoder->channels(),
                                         want * frameBytes);
            if (got > 0) {
                produced += got / frameBytes;
                outGot += got / frameBytes;
                continue;
            }
            if (got < 0 || flushed) break;
            if (!draining) {
                int n = decode(decoded.data(), chunk);
                if (n > 0) {
                    if (SDL_AudioStreamPut(converter, decoded.data(), n * frameBytes) != 0) break;
                    sourcePut += n;
                    continue;
                }
                // The end: push silence through the converter's filter, then stop at the length
                // the source frames give.
                draining = true;
                expectedOut = std::llround(static_cast<double>(sourcePut) * mixRate / decoder->rate());
                paddingLeft = resamplerPadding(decoder->rate(), mixRate);
                std::fill(decoded.begin(), decoded.end(), 0.0f);
            }
            if (paddingLeft > 0) {
                const int m = std::min(paddingLeft, chunk);
                if (SDL_AudioStreamPut(converter, decoded.data(), m * frameBytes) != 0) break;
                paddingLeft -= m;
            } else {
                SDL_AudioStreamFlush(converter);
                flushed = true;
            }
        }
        return produced;
    }
};

Voice::Voice(std::unique_ptr<Source> source, int channels, int rate, double startFrame, double loopFrames, int plays)
    : source(std::move(source)),
      sourceChannels(channels),
      rate(rate),
      startFrame(startFrame),
      loopFrames(loopFrames),
      plays(std::max(1, plays)) {
    for (int i = 0; i < 4; ++i) {
        gains[i].store(i == 0 || i == 3 ? 1.0f : 0.0f, std::memory_order_relaxed);
        applied[i] = gains[i].load(std::memory_order_relaxed);
    }
}

Voice::~Voice() = default;

std::unique_ptr<Voice> Voice::fromBuffer(std::shared_ptr<const PcmBuffer> pcm, int64_t startFrame, int plays) {
    auto src = std::make_unique<BufferSource>();
    const int64_t frames = static_cast<int64_t>(pcm->frames());
    src->start = std::clamp<int64_t>(startFrame, 0, frames);
    src->end = frames;
    src->pos = src->start;
    src->playsLeft = std::max(1, plays);
    const int channels = pcm->channels;
    const int rate = pcm->rate;
    const double start = static_cast<double>(src->start);
    const double loop = static_cast<double>(frames - src->start);
    src->pcm = std::move(pcm);
    return std::unique_ptr<Voice>(new Voice(std::move(src), channels, rate, start, loop, plays));
}

std::unique_ptr<Voice> Voice::fromStream(std::unique_ptr<OggDecoder> decoder, int64_t startFrame, int plays,
                                         int mixRate) {
    auto src = std::make_unique<StreamSource>();
    const int64_t frames = decoder->frames();
    src->start = std::clamp<int64_t>(startFrame, 0, frames);
    src->playsLeft = std::max(1, plays);
    if (src->start > 0 && !decoder->seek(src->start)) throw core::Error("Sound " + decoder->name() + ": cannot seek");
    const int channels = decoder->channels();
    const double scale = static_cast<double>(mixRate) / decoder->rate();
    if (decoder->rate() != mixRate) {
        src->converter = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels), decoder->rate(), AUDIO_F32SYS,
                                            static_cast<Uint8>(channels), mixRate);
        if (src->converter == nullptr) throw core::Error(std::string("Sound rate conversion: ") + SDL_GetError());
        src->decoded.resize(static_cast<size_t>(BLOCK) * static_cast<size_t>(channels));
        src->mixRate = mixRate;
    }
    const double start = static_cast<double>(src->start) * scale;
    const double loop = static_cast<double>(frames - src->start) * scale;
    src->decoder = std::move(decoder);
    return std::unique_ptr<Voice>(new Voice(std::move(src), channels, mixRate, start, loop, plays));
}

void Voice::setTransform(const SoundTransform& t) {
    // Linear pan law: only the side away from the pan loses level.
    const double pan = std::isnan(t.pan) ? 0.0 : std::clamp(t.pan, -1.0, 1.0);
    const double left = t.volume * (pan > 0 ? 1 - pan : 1);
    const double right = t.volume * (pan < 0 ? 1 + pan : 1);
    gains[0].store(finiteOrZero(left * t.leftToLeft), std::memory_order_relaxed);
    gains[1].store(finiteOrZero(left * t.rightToLeft), std::memory_order_relaxed);
    gains[2].store(finiteOrZero(right * t.leftToRight), std::memory_order_relaxed);
    gains[3].store(finiteOrZero(right * t.rightToRight), std::memory_order_relaxed);
}

void Voice::applyNow() {
    for (int i = 0; i < 4; ++i) applied[i] = gains[i].load(std::memory_order_relaxed);
}

double Voice::positionMs() const {
    const double done = static_cast<double>(rendered.load(std::memory_order_acquire));
    double within = done;
    if (loopFrames > 0) {
        const double pass = std::min(std::floor(done / loopFrames), static_cast<double>(plays - 1));
        within = std::min(done - pass * loopFrames, loopFrames);
    }
    return (startFrame + within) * 1000.0 / rate;
}

void Voice::releaseSource() { source.reset(); }

void Voice::mixInto(float* out, int frames, float* scratch) {
    if (source == nullptr || ended.load(std::memory_order_relaxed)) return;
    const int got = source->render(scratch, frames);
    float target[4];
    for (int i = 0; i < 4; ++i) target[i] = gains[i].load(std::memory_order_relaxed);

    int ramp = 0;
    if (std::memcmp(target, applied, sizeof target) != 0) ramp = std::min(RAMP_FRAMES, got);
    const bool mono = sourceChannels == 1;
    for (int i = 0; i < ramp; ++i) {
        const float t = static_cast<float>(i + 1) / static_cast<float>(ramp);
        const float g0 = applied[0] + (target[0] - applied[0]) * t;
        const float g1 = applied[1] + (target[1] - applied[1]) * t;
        const float g2 = applied[2] + (target[2] - applied[2]) * t;
        const float g3 = applied[3] + (target[3] - applied[3]) * t;
        const float l = mono ? scratch[i] : scratch[2 * i];
        const float r = mono ? l : scratch[2 * i + 1];
        out[2 * i] += g0 * l + g1 * r;
        out[2 * i + 1] += g2 * l + g3 * r;
    }
    if (ramp > 0) std::memcpy(applied, target, sizeof applied);
    // Steady gains: the loops the compiler vectorises.
    if (mono) {
        const float gl = target[0] + target[1], gr = target[2] + target[3];
        for (int i = ramp; i < got; ++i) {
            out[2 * i] += gl * scratch[i];
            out[2 * i + 1] += gr * scratch[i];
        }
    } else {
        for (int i = ramp; i < got; ++i) {
            const float l = scratch[2 * i], r = scratch[2 * i + 1];
            out[2 * i] += target[0] * l + target[1] * r;
            out[2 * i + 1] += target[2] * l + target[3] * r;
        }
    }

    rendered.fetch_add(got, std::memory_order_release);
    if (got < frames) ended.store(true, std::memory_order_release);
}

}  // namespace platform::audio
