// Our own mixer: voices summed into float stereo, on SDL's audio device or pulled with mix().
// Sound::play starts voices on the one shared instance; the frame loop calls pump() on the main
// thread once per frame, before "enterFrame": "soundComplete" is dispatched there.
//
// Threads: the audio callback takes the mixer's lock for the length of one mix; the main thread
// takes it only to add or remove a voice. Volume, pan and position go through atomics.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::audio {

class SoundChannel;
struct SoundTransform;
class Voice;

class Mixer {
public:
    static Mixer& shared();

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens SDL's default audio device (float stereo at the device's preferred rate) and starts
    // mixing into it; the mixer's rate becomes the device's. Open it before anything plays. When no
    // real device opens, SDL's dummy driver is taken instead, so time still passes and sounds still
    // complete, silently (isSilent(), the reason in openError()). Throws core::Error only when even
    // that fails. Closing returns to pull mode.
    void open();
    void close();
    bool isOpen() const { return device != 0; }
    bool isSilent() const { return silent; }
    const std::string& openError() const { return fallbackReason; }

    // Frames per second of the mix. Without a device it is 44100 unless set; setRate is refused
    // (core::Error) while a device is open.
    int rate() const { return mixRate; }
    void setRate(int rate);

    // Sums every playing voice into `frames` interleaved stereo frames, clipped to -1..1. The
    // audio callback uses it; without a device anyone may call it. Same calls, same samples.
    void mix(float* out, int frames);

    // Main thread, once per frame: hands every voice that reached its natural end back, and
    // dispatches "soundComplete" on its channel, once, in the order the voices were started.
    void pump();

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

    struct Entry {
        std::shared_ptr<SoundChannel> channel;
        Voice* voice;  // owned by the channel
    };

    mutable std::mutex mutex;
    // Guarded by mutex. Keeps the channels alive while they play, as the caller may drop its copy.
    std::vector<Entry> playing;
    std::vector<float> scratch;

    // Main thread only.
    std::vector<std::shared_ptr<SoundChannel>> completed;
    bool pumping = false;
    size_t pumpNext = 0;
    unsigned device = 0;
    bool silent = false;
    std::string fallbackReason;
    int mixRate = 44100;
};

}  // namespace platform::audio
