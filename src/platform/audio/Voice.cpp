/*
 * Turns one playing sound into gained stereo frames added onto a shared output block. A factory
 * wraps either a decoded buffer or a stream in a Source, and mixInto() pulls a block from it into
 * scratch, applies four matrix gains and counts what it rendered. The position is computed from
 * that count alone, never from the source. Gains travel the other way through atomics, while the
 * applied copy is the mixing side's record of the level it last reached.
 */
#include "platform/audio/Voice.h"

#include "platform/audio/Stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::audio {

namespace {

constexpr int RAMP_FRAMES = 64;

// NaN and infinities become silence here, because one such gain would spoil every sample mixed
// into the same output.
float finiteOrZero(double v) { return std::isfinite(v) ? static_cast<float>(v) : 0.0f; }

}  // namespace

// Produces frames of `channels` interleaved samples at the mixer's rate.
struct Voice::Source {
    struct Rendered {
        int frames;
        bool ended;    // for good
        bool stalled;  // a stall began: the frames missing were not ready yet
    };
    virtual ~Source() = default;
    virtual Rendered render(float* out, int frames) = 0;
    virtual std::shared_ptr<Stream> stream() const { return nullptr; }
};

struct Voice::BufferSource : Voice::Source {
    std::shared_ptr<const PcmBuffer> pcm;
    int64_t start;
    int64_t end;
    int64_t pos;
    int playsLeft;

    Rendered render(float* out, int frames) override {
        const int ch = pcm->channels;
        const float* data = pcm->samples.data();
        int produced = 0;
        while (produced < frames) {
            if (pos >= end) {
                // An empty range ends at once; rewinding it would use up the plays without
                // producing a frame.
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
        // Only a short block reports the end. A sound that finishes exactly on a block edge, such
        // as 2048 frames in blocks of 1024, reports it on the third call, with 0 frames.
        return {produced, produced < frames, false};
    }
};

struct Voice::StreamSource : Voice::Source {
    std::shared_ptr<Stream> ahead;

    // Resetting the voice's source is what cancels the stream. The stream object itself lives on
    // while another shared_ptr, such as the worker's, holds it.
    ~StreamSource() override { ahead->cancel(); }
    Rendered render(float* out, int frames) override {
        const Stream::Taken t = ahead->take(out, frames);
        return {t.frames, t.ended, t.stalled};
    }
    std::shared_ptr<Stream> stream() const override { return ahead; }
};

Voice::Voice(std::unique_ptr<Source> source, int channels, int rate, double startFrame, double loopFrames, int plays)
    : source(std::move(source)),
      sourceChannels(channels),
      rate(rate),
      startFrame(startFrame),
      loopFrames(loopFrames),
      plays(std::max(1, plays)) {
    // Identity matrix: indexes 0 and 3 carry left to left and right to right at full level, and
    // the cross gains are 0.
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
    // Moved last, since the frame count, channels and rate above are read through pcm.
    src->pcm = std::move(pcm);
    return std::unique_ptr<Voice>(new Voice(std::move(src), channels, rate, start, loop, plays));
}

std::unique_ptr<Voice> Voice::fromStream(std::shared_ptr<Stream> stream, int plays, int mixRate) {
    auto src = std::make_unique<StreamSource>();
    const int channels = stream->channels();
    // Converts source frames to mixer frames, the unit of the rendered count: from 22050 to 44100
    // the scale is 2, so start frame 100 becomes 200.
    const double scale = static_cast<double>(mixRate) / stream->sourceRate();
    const double start = static_cast<double>(stream->startFrame()) * scale;
    const double loop = static_cast<double>(stream->sourceFrames() - stream->startFrame()) * scale;
    src->ahead = std::move(stream);
    return std::unique_ptr<Voice>(new Voice(std::move(src), channels, mixRate, start, loop, plays));
}

void Voice::setTransform(const SoundTransform& t) {
    // Linear pan law: only the side away from the pan loses level.
    const double pan = std::isnan(t.pan) ? 0.0 : std::clamp(t.pan, -1.0, 1.0);
    // A pan of 0.5 gives left half the volume and right all of it; -0.5 does the reverse.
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
        // The pass number is capped at the last play so that a finished sound stays at its end.
        // With loops of 1000 frames and 2 plays, 1500 rendered frames give pass 1 and 500 within
        // it; 2000 would give pass 2, but the cap keeps pass 1 and yields 1000 instead of jumping
        // back to 0.
        const double pass = std::min(std::floor(done / loopFrames), static_cast<double>(plays - 1));
        within = std::min(done - pass * loopFrames, loopFrames);
    }
    return (startFrame + within) * 1000.0 / rate;
}

void Voice::releaseSource() { source.reset(); }

std::shared_ptr<Stream> Voice::stream() const { return source != nullptr ? source->stream() : nullptr; }

bool Voice::mixInto(float* out, int frames, float* scratch) {
    if (source == nullptr || ended.load(std::memory_order_relaxed)) return false;
    const Source::Rendered r = source->render(scratch, frames);
    const int got = r.frames;
    float target[4];
    for (int i = 0; i < 4; ++i) target[i] = gains[i].load(std::memory_order_relaxed);

    // Nothing of the voice was heard yet: a change made right after its start (a volume set
    // after the play call) is its starting level, not a ramp from the level it started with.
    if (rendered.load(std::memory_order_relaxed) == 0) std::memcpy(applied, target, sizeof applied);
    int ramp = 0;
    // With no frames rendered the ramp is 0 and applied keeps its old values, so a gain change
    // made during a stall is still ramped once frames arrive.
    if (std::memcmp(target, applied, sizeof target) != 0) ramp = std::min(RAMP_FRAMES, got);
    const bool mono = sourceChannels == 1;
    for (int i = 0; i < ramp; ++i) {
        // Runs from 1/ramp up to exactly 1, so the last ramped frame is at the target level and
        // the steady loop continues without a step.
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
        // A mono sample stands for both inputs, so each output's two gains collapse into one sum.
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

    // Counted before the end flag is stored with release order: a thread that sees finished()
    // return true also sees the final frame count in positionMs().
    rendered.fetch_add(got, std::memory_order_release);
    if (r.ended) ended.store(true, std::memory_order_release);
    return r.stalled;
}

}  // namespace platform::audio
