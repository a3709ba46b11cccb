#include "platform/audio/Stream.h"

#include "platform/audio/PcmBuffer.h"
#include "platform/audio/StreamWorker.h"
#include "platform/core/Error.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>

namespace platform::audio {

Stream::Stream(std::unique_ptr<PcmStream> src, int64_t startFrame, int plays, int mixRate)
    : source(std::move(src)),
      outChannels(source->channels()),
      inRate(source->rate()),
      inFrames(std::max<int64_t>(0, source->frames())),
      start(std::clamp<int64_t>(startFrame, 0, inFrames)),
      playsLeft(std::max(1, plays)),
      mixRate(mixRate) {
    if (outChannels < 1 || outChannels > 2 || inRate <= 0)
        throw core::Error("Stream: " + std::to_string(outChannels) + " channels at " + std::to_string(inRate) +
                          " Hz; a stream needs 1 or 2 channels and a positive rate");
    if (start > 0 && !source->seek(start)) throw core::Error("Stream: cannot seek to frame " + std::to_string(start));
    if (inRate != mixRate) {
        converter = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(outChannels), inRate, AUDIO_F32SYS,
                                       static_cast<Uint8>(outChannels), mixRate);
        if (converter == nullptr) throw core::Error(std::string("Sound rate conversion: ") + SDL_GetError());
        decoded.resize(static_cast<size_t>(CHUNK) * static_cast<size_t>(outChannels));
    }
    ring.resize(static_cast<size_t>(CAPACITY) * static_cast<size_t>(outChannels));
}

Stream::~Stream() {
    if (converter != nullptr) SDL_FreeAudioStream(converter);
}

// Next frames of the source at its own rate, looping back to the start: one read, or a seek and
// one read at the end of a pass. 0 at the very end.
int Stream::decode(float* out, int frames) {
    while (!sourceEnded) {
        const int n = source->read(out, frames);
        if (n > 0) {
            sinceSeek = false;
            return n;
        }
        // A pass that gave nothing would give nothing again: end there rather than spin through
        // every remaining loop.
        if (n < 0 || sinceSeek || playsLeft <= 1 || start >= inFrames || !source->seek(start)) break;
        --playsLeft;
        sinceSeek = true;
    }
    sourceEnded = true;
    return 0;
}

// One step at the mixer's rate: at most one read of the source. May give 0 frames before the end
// (the converter keeps some back); `done` says when it is the end.
int Stream::produce(float* out, int frames) {
    if (converter == nullptr) {
        const int n = decode(out, frames);
        if (n == 0) done.store(true, std::memory_order_release);
        return n;
    }
    const int frameBytes = outChannels * static_cast<int>(sizeof(float));
    int want = frames;
    if (draining) want = static_cast<int>(std::min<int64_t>(want, expectedOut - outGot));
    if (want > 0) {
        const int got = SDL_AudioStreamGet(converter, out, want * frameBytes);
        if (got > 0) {
            outGot += got / frameBytes;
            return got / frameBytes;
        }
        if (got == 0 && !flushed) {
            if (!draining) {
                const int n = decode(decoded.data(), CHUNK);
                if (n > 0) {
                    if (SDL_AudioStreamPut(converter, decoded.data(), n * frameBytes) == 0) {
                        sourcePut += n;
                        return 0;
                    }
                    done.store(true, std::memory_order_release);
                    return 0;
                }
                // The end: push silence through the converter's filter, then stop at the length
                // the source frames give.
                draining = true;
                expectedOut = std::llround(static_cast<double>(sourcePut) * mixRate / inRate);
                paddingLeft = resamplerPadding(inRate, mixRate);
                std::fill(decoded.begin(), decoded.end(), 0.0f);
            }
            if (paddingLeft > 0) {
                const int m = std::min(paddingLeft, CHUNK);
                if (SDL_AudioStreamPut(converter, decoded.data(), m * frameBytes) == 0) {
                    paddingLeft -= m;
                    return 0;
                }
            } else if (SDL_AudioStreamFlush(converter) == 0) {
                flushed = true;
                return 0;
            }
        }
    }
    done.store(true, std::memory_order_release);
    return 0;
}

bool Stream::needsFill() const {
    if (produced() || isCancelled()) return false;
    return written.load(std::memory_order_relaxed) - readCount.load(std::memory_order_acquire) < CAPACITY;
}

void Stream::fill() {
    const auto capacity = static_cast<uint64_t>(CAPACITY);
    const auto ch = static_cast<size_t>(outChannels);
    try {
        while (!isCancelled() && !produced()) {
            const uint64_t w = written.load(std::memory_order_relaxed);
            const uint64_t free = capacity - (w - readCount.load(std::memory_order_acquire));
            if (free == 0) return;
            const uint64_t at = w % capacity;
            const int n = static_cast<int>(std::min({free, capacity - at, static_cast<uint64_t>(CHUNK)}));
            const int got = produce(ring.data() + at * ch, n);
            // Publish before the next read: the frames must be visible before `done` is.
            written.store(w + static_cast<uint64_t>(got), std::memory_order_release);
        }
    } catch (const std::exception&) {
        // A source that throws has ended, like one that fails to decode.
        done.store(true, std::memory_order_release);
    }
}

Stream::Taken Stream::take(float* out, int frames) noexcept {
    // The end flag first: read after it, the counter includes every frame written before it.
    const bool finished = produced();
    const auto capacity = static_cast<uint64_t>(CAPACITY);
    const auto ch = static_cast<size_t>(outChannels);
    const uint64_t r = readCount.load(std::memory_order_relaxed);
    const uint64_t ready = written.load(std::memory_order_acquire) - r;
    const int n = static_cast<int>(std::min<uint64_t>(ready, static_cast<uint64_t>(std::max(frames, 0))));
    const uint64_t at = r % capacity;
    const uint64_t first = std::min<uint64_t>(static_cast<uint64_t>(n), capacity - at);
    std::memcpy(out, ring.data() + at * ch, first * ch * sizeof(float));
    std::memcpy(out + first * ch, ring.data(), (static_cast<uint64_t>(n) - first) * ch * sizeof(float));
    readCount.store(r + static_cast<uint64_t>(n), std::memory_order_release);
    if (!finished && ready - static_cast<uint64_t>(n) <= capacity * 3 / 4 && worker != nullptr) worker->wake();

    Taken taken{n, false, false};
    if (n > 0) started = true;
    if (n == frames) {
        dry = false;
    } else if (finished) {
        taken.ended = true;
    } else if (started && !dry) {
        dry = true;
        taken.stalled = true;
    }
    return taken;
}

void Stream::cancel() noexcept {
    cancelled.store(true, std::memory_order_release);
    if (worker != nullptr) worker->wake();
}

}  // namespace platform::audio
