// One playing sound as the mixer sees it: a source of frames at the mixer's rate, its gains and
// its live position. Internal to the audio module: Sound makes voices, SoundChannel owns one,
// Mixer renders them on the audio thread.
//
// Threads: mixInto() runs on the audio thread under the mixer's lock and only copies: a decoded
// voice out of its buffer, a streamed one out of the ring its Stream's worker fills. The gains
// are written by the main thread and the position and end flag read by it, all through atomics,
// so neither side waits for the other for those.
#pragma once

#include "platform/audio/PcmBuffer.h"
#include "platform/audio/SoundTransform.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::audio {

class Stream;

class Voice {
public:
    // Whole decoded audio already at the mixer's rate. Plays `plays` times from startFrame to the end.
    static std::unique_ptr<Voice> fromBuffer(std::shared_ptr<const PcmBuffer> pcm, int64_t startFrame, int plays);
    // Reads what the stream's worker decodes ahead (start offset, loops and rate conversion are
    // the stream's); `plays` and `mixRate` must be the ones the stream was made with.
    static std::unique_ptr<Voice> fromStream(std::shared_ptr<Stream> stream, int plays, int mixRate);
    ~Voice();

    // Main thread.
    void setTransform(const SoundTransform& transform);
    // Before the voice reaches the mixer: start at the set gains instead of ramping up to them.
    void applyNow();
    // Milliseconds into the sound: the start offset plus what was mixed, wrapping at each loop.
    double positionMs() const;
    bool finished() const { return ended.load(std::memory_order_acquire); }
    // Drops the audio data once the mixer no longer renders this voice; a stream is cancelled
    // and its worker closes the file.
    void releaseSource();
    // The stream a streamed voice reads, for the mixer to register with its worker; else null.
    std::shared_ptr<Stream> stream() const;

    // Audio thread: adds up to `frames` stereo frames into `out`, using `scratch` (at least
    // channels * frames floats). Sets the end flag when the source ran out. True when a stream
    // began to stall here: the frames it had not ready were left silent.
    bool mixInto(float* out, int frames, float* scratch);
    int channels() const { return sourceChannels; }

    // Frames rendered per mixInto call at most; the mixer splits larger requests.
    static constexpr int BLOCK = 1024;

private:
    struct Source;
    struct BufferSource;
    struct StreamSource;
    Voice(std::unique_ptr<Source> source, int channels, int rate, double startFrame, double loopFrames, int plays);

    std::unique_ptr<Source> source;
    int sourceChannels;
    int rate;
    // Position bookkeeping, in frames at the mixer's rate.
    double startFrame;
    double loopFrames;
    int plays;
    std::atomic<int64_t> rendered{0};
    std::atomic<bool> ended{false};

    // Output = volume * pan * matrix applied to (left, right) in: outL = g[0]*inL + g[1]*inR,
    // outR = g[2]*inL + g[3]*inR.
    std::atomic<float> gains[4];
    // What the audio thread last used; a change is ramped over a few frames to avoid clicks.
    float applied[4];
};

}  // namespace platform::audio
