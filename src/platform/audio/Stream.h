// One streamed playback decoded ahead of the mix: its source (with loops, start offset and rate
// conversion) and a ring of frames at the mixer's rate between the stream worker, which fills it,
// and the audio thread, which only copies out of it. Internal to the audio module: Sound::play
// makes one per streamed play, its Voice reads it, the Mixer's StreamWorker fills it.
//
// Threads: fill() runs on one thread at a time (the worker; the main thread before the stream is
// registered). take() runs on the audio thread and never waits, reads no file, allocates nothing.
// They share only the ring's two counters and the end flag, all atomics. cancel() is the main
// thread's.
#pragma once

#include "platform/audio/PcmStream.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::audio {

class StreamWorker;

class Stream {
public:
    // Seeks `source` to `startFrame` (its own rate). Throws core::Error when the source has no
    // 1 or 2 channels or no positive rate, when the seek fails or the rate cannot be converted.
    Stream(std::unique_ptr<PcmStream> source, int64_t startFrame, int plays, int mixRate);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    int channels() const { return outChannels; }
    int sourceRate() const { return inRate; }
    int64_t sourceFrames() const { return inFrames; }
    int64_t startFrame() const { return start; }

    // Decodes ahead until the ring is full, the source ended or failed, or the stream was
    // cancelled. Publishes after every read of the source, so frames already read reach the mix
    // while a later read is slow.
    void fill();
    // The last frame is in the ring (or will never come).
    bool produced() const { return done.load(std::memory_order_acquire); }
    bool needsFill() const;

    struct Taken {
        int frames;    // copied into out
        bool ended;    // the source is used up: no frames will ever follow
        bool stalled;  // a stall began: fewer frames were ready than asked, the end not reached
    };
    // Audio thread: copies up to `frames` ready frames. Until the first frames arrive the stream is
    // starting, not stalled. Asks the worker for more once the ring is a quarter empty.
    Taken take(float* out, int frames) noexcept;

    // Main thread: the stream left the mix; the worker stops filling it and drops it.
    void cancel() noexcept;
    bool isCancelled() const { return cancelled.load(std::memory_order_acquire); }
    // Main thread, before the audio thread first sees the stream.
    void attach(StreamWorker* worker) { this->worker = worker; }

    // Frames decoded ahead at most: about 0.7 s at 44100 and 48000 Hz, the stall a disk may take.
    static constexpr int CAPACITY = 32768;
    // Frames decoded per step of fill().
    static constexpr int CHUNK = 4096;

private:
    int produce(float* out, int frames);
    int decode(float* out, int frames);

    // Producer side: fill() only.
    std::unique_ptr<PcmStream> source;
    int outChannels;
    int inRate;
    int64_t inFrames;
    int64_t start;
    int playsLeft;
    bool sinceSeek = true;  // nothing was read since the last seek
    bool sourceEnded = false;
    SDL_AudioStream* converter = nullptr;  // when the source's rate is not the mixer's
    int mixRate;
    std::vector<float> decoded;
    int64_t sourcePut = 0;
    int64_t outGot = 0;
    int64_t expectedOut = 0;
    int paddingLeft = 0;
    bool draining = false;
    bool flushed = false;

    // Shared: the ring and its counters (frames written and read since the start, never wrapped).
    std::vector<float> ring;
    std::atomic<uint64_t> written{0};
    std::atomic<uint64_t> readCount{0};
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
    StreamWorker* worker = nullptr;  // non-owning; the mixer's worker outlives every stream it fills

    // Consumer side: take() only.
    bool started = false;
    bool dry = false;
};

}  // namespace platform::audio
