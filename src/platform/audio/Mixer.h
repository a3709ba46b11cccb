// Our own mixer: voices summed into float stereo, on SDL's audio device or pulled with mix().
// Sound::play starts voices on the one shared instance; the frame loop calls pump() on the main
// thread once per frame, before "enterFrame": "soundComplete" is dispatched there.
//
// Threads, three of them:
// - The main thread: open, close, setRate, play (Sound), stop and transforms (SoundChannel),
//   pump, stopAll, waitForStreams. It takes the mixer's lock only to add, remove or count voices
//   and to collect the finished ones: no allocation, no file, no user code under it.
// - The audio thread (SDL's callback; without a device, whoever calls mix()): mix() only. It holds
//   the lock for one mix, which only copies frames out of buffers and sums them. It never reads a
//   file, never waits for the stream worker, never allocates: a stream that has no frames ready
//   plays silence for that time and counts an underrun.
// - The stream worker (started at the first streamed play): decodes each streamed voice ahead
//   into its ring, rate conversion included. It shares with the audio thread only each ring's
//   atomics and a wake-up that never blocks, and never takes the mixer's lock.
// Volume, pan, position and the end of a voice go through atomics.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::audio {

class SoundChannel;
struct SoundTransform;
class StreamWorker;
class Voice;

class Mixer {
public:
    static Mixer& shared();

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    enum class Device {
        // The default device of SDL's first driver that opens (SDL_AUDIODRIVER may name one).
        // Without one it falls back to Dummy with one trace line saying why.
        System,
        // SDL's dummy driver: time passes and sounds complete, silently, with no probe of the
        // machine's sound drivers (headless runs, servers, tests).
        Dummy,
    };

    // Opens the device (float stereo at its preferred rate) and starts mixing into it; the
    // mixer's rate becomes the device's. Open it before anything plays. On the dummy driver,
    // asked for or fallen back to, isSilent() is true; openError() holds why a System device did
    // not open. The sound library's own complaints while it probes for a device go into that
    // reason instead of the terminal. Throws core::Error only when even the dummy driver fails.
    // Closing returns to pull mode.
    void open(Device device = Device::System);
    void close();
    bool isOpen() const { return device != 0; }
    bool isSilent() const { return silent; }
    const std::string& openError() const { return fallbackReason; }

    // Frames per second of the mix. Without a device it is 44100 unless set; setRate is refused
    // (core::Error) while a device is open.
    int rate() const { return mixRate; }
    void setRate(int rate);

    // Sums every playing voice into `frames` interleaved stereo frames and limits the sum to
    // LIMIT: a frame that would be louder turns the whole mix down to it at once, and the gain
    // comes back to 1 over about LIMIT_RELEASE seconds, so several loud effects at once are heard
    // a little quieter for a moment rather than flattened at full scale. Below the limit, with the
    // gain at 1, the mix is the plain sum. The audio callback uses it; without a device anyone may
    // call it. Same calls, same samples, as long as no stream underruns (see waitForStreams).
    void mix(float* out, int frames);
    static constexpr float LIMIT = 0.95f;
    static constexpr float LIMIT_RELEASE = 0.1f;

    // Times a streamed voice ran dry while playing, since the mixer was made: each stall counts
    // once, however long it lasts. A stream not yet started (its first frames on the way) is not
    // a stall. Any thread.
    uint64_t underruns() const { return underrunCount.load(std::memory_order_relaxed); }

    // Main thread, without a device (tests, offline renders, benchmarks): blocks until every
    // streamed voice has its ring full or holds the rest of its sound, so that the next mix() of
    // up to STREAM_AHEAD frames cannot underrun. Waits as long as a stream's source takes to read.
    void waitForStreams();
    // Frames each streamed voice decodes ahead of the mix (about 0.7 s).
    static constexpr int STREAM_AHEAD = 32768;

    // Main thread, once per frame: hands every voice that reached its natural end back, and
    // dispatches "soundComplete" on its channel, once, in the order the voices were started.
    void pump();

    // Main thread: voices started while one of these lives wait, unmixed, until the last of them
    // ends, and then all begin in the same frame of the mix. The tracks of one composite sound
    // start one after another, and the audio thread may mix a whole buffer between two starts.
    class StartTogether {
    public:
        explicit StartTogether(Mixer& mixer = Mixer::shared());
        ~StartTogether();
        StartTogether(const StartTogether&) = delete;
        StartTogether& operator=(const StartTogether&) = delete;

    private:
        Mixer& mixer;
    };

    // Stops every voice without completion events (a game reload, a test's fresh start).
    void stopAll();
    int playingCount() const;

    // Voices mixed at once at most; a play beyond it is refused.
    static constexpr int MAX_VOICES = 256;

private:
    friend class Sound;
    friend class SoundChannel;

    // Starts a voice; null when the mixer is full.
    std::shared_ptr<SoundChannel> start(std::unique_ptr<Voice> voice, const SoundTransform& transform);
    // Takes the channel out of the mix and returns the mixer's reference to it (null when absent).
    std::shared_ptr<SoundChannel> remove(const SoundChannel* channel);
    static void callback(void* user, unsigned char* stream, int len);
    bool tryOpen(const char* driver, std::string& why);
    void mixLocked(float* out, int frames);
    void limit(float* out, int frames);
    StreamWorker& streamWorker();

    struct Entry {
        std::shared_ptr<SoundChannel> channel;
        Voice* voice;  // owned by the channel
        bool held;     // started inside a StartTogether that has not ended: not mixed yet
    };

    mutable std::mutex mutex;
    // Guarded by mutex. Keeps the channels alive while they play, as the caller may drop its copy.
    std::vector<Entry> playing;
    std::vector<float> scratch;
    std::atomic<uint64_t> underrunCount{0};

    // Main thread only.
    std::unique_ptr<StreamWorker> worker;
    // stopAll swaps it with `playing`, so that no allocation happens under the lock.
    std::vector<Entry> retired;
    std::vector<std::shared_ptr<SoundChannel>> completed;
    bool pumping = false;
    int startsHeld = 0;  // StartTogether scopes alive
    size_t pumpNext = 0;
    unsigned device = 0;
    bool silent = false;
    std::string fallbackReason;
    int mixRate = 44100;
    // Guarded by mutex. The limiter's gain, carried from one mix() to the next; stopAll sets it back to 1.
    double limiterGain = 1.0;
};

}  // namespace platform::audio
