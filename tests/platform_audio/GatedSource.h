// A stream source the test holds back: a slow disk without a clock. Its reads deliver frames up
// to a budget the test grants, then block inside read() until the test grants more or opens the
// gate, so a test can stall the stream worker at an exact frame and see what the mix does.
// Frame i of a source is the mono sample GatedSource::sample(i), never 0.
#pragma once

#include "platform/audio/PcmStream.h"
#include "platform/audio/Sound.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

namespace tones {

class Gate {
public:
    void allow(int64_t frames) {
        std::lock_guard lock(mutex);
        budget += frames;
        changed.notify_all();
    }
    void open() { allow(std::numeric_limits<int64_t>::max() / 2); }
    // Returns once a reader is blocked in read() for want of budget.
    void waitUntilBlocked() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return blocked > 0; });
    }
    int sourcesAlive() {
        std::lock_guard lock(mutex);
        return alive;
    }

private:
    friend class GatedSource;
    std::mutex mutex;
    std::condition_variable changed;
    int64_t budget = 0;
    int blocked = 0;
    int alive = 0;
};

class GatedSource : public platform::audio::PcmStream {
public:
    GatedSource(std::shared_ptr<Gate> gate, int64_t length, int rate) : gate(std::move(gate)), length(length), hz(rate) {
        std::lock_guard lock(this->gate->mutex);
        ++this->gate->alive;
    }
    ~GatedSource() override {
        std::lock_guard lock(gate->mutex);
        --gate->alive;
    }
    static float sample(int64_t frame) { return static_cast<float>(frame % 1000 + 1) / 2000.0f; }

    int channels() const override { return 1; }
    int rate() const override { return hz; }
    int64_t frames() const override { return length; }
    bool seek(int64_t frame) override {
        pos = std::clamp<int64_t>(frame, 0, length);
        return true;
    }
    int read(float* out, int frames) override {
        std::unique_lock lock(gate->mutex);
        if (pos >= length) return 0;
        if (gate->budget == 0) {
            ++gate->blocked;
            gate->changed.notify_all();
            gate->changed.wait(lock, [&] { return gate->budget > 0; });
            --gate->blocked;
        }
        const int n = static_cast<int>(std::min({static_cast<int64_t>(frames), length - pos, gate->budget}));
        for (int i = 0; i < n; ++i) out[i] = sample(pos + i);
        gate->budget -= n;
        pos += n;
        return n;
    }

    // A streamed sound whose every play reads a fresh GatedSource through `gate`.
    static std::shared_ptr<platform::audio::Sound> sound(const std::shared_ptr<Gate>& gate, int64_t length, int rate) {
        return platform::audio::Sound::stream(
            "gated", [gate, length, rate] { return std::make_unique<GatedSource>(gate, length, rate); });
    }

private:
    std::shared_ptr<Gate> gate;
    int64_t length;
    int hz;
    int64_t pos = 0;
};

}  // namespace tones
