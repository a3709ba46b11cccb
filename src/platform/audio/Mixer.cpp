#include "platform/audio/Mixer.h"

#include "platform/audio/SoundChannel.h"
#include "platform/audio/Stream.h"
#include "platform/audio/StreamWorker.h"
#include "platform/audio/Voice.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/events/Event.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace platform::audio {

static_assert(Mixer::STREAM_AHEAD == Stream::CAPACITY);

namespace {

constexpr int DEVICE_FRAMES = 512;
constexpr int FALLBACK_RATE = 48000;

// ALSA prints its configuration errors straight to stderr ("ALSA lib confmisc.c:855:(parse_card)
// cannot find card '0'" and eight more) while SDL probes a machine without a sound card. For the
// length of a probe its error handler is ours: the lines are kept for the reason the mixer gives,
// and the handler that was there before is put back after, so ALSA's errors while a device plays
// still reach the terminal. SDL links ALSA itself; when it is not loaded there is nothing to quiet.
class QuietAlsa {
public:
    QuietAlsa() {
        library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
        if (library == nullptr) return;
        setHandler = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
        auto* current = reinterpret_cast<Handler*>(dlsym(library, "snd_lib_error"));
        if (setHandler == nullptr) return;
        previous = current != nullptr ? *current : nullptr;
        std::lock_guard lock(linesMutex());
        lines().clear();
        setHandler(&collect);
    }
    ~QuietAlsa() {
        if (setHandler != nullptr) setHandler(previous);
        if (library != nullptr) dlclose(library);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

    // What ALSA said during the probe, one line each.
    static std::vector<std::string> said() {
        std::lock_guard lock(linesMutex());
        return lines();
    }

private:
    using Handler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
    using SetHandler = int (*)(Handler);

    // SDL's device-listing thread may call it too.
    static void collect(const char* file, int line, const char* function, int err, const char* fmt, ...) {
        char text[512];
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(text, sizeof text, fmt, args);
        va_end(args);
        std::string entry = std::string(file != nullptr ? file : "?") + ":" + std::to_string(line) + ":(" +
                            (function != nullptr ? function : "?") + ") " + text;
        if (err != 0) entry += std::string(": ") + std::strerror(err < 0 ? -err : err);
        std::lock_guard lock(linesMutex());
        if (lines().size() < 64) lines().push_back(std::move(entry));
    }
    static std::mutex& linesMutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }

    void* library = nullptr;
    SetHandler setHandler = nullptr;
    Handler previous = nullptr;
};

}  // namespace

Mixer& Mixer::shared() {
    static Mixer mixer;
    return mixer;
}

Mixer::Mixer() {
    playing.reserve(MAX_VOICES);
    retired.reserve(MAX_VOICES);
    // Events a throwing listener left for the next pump, plus every voice finishing meanwhile.
    completed.reserve(2 * MAX_VOICES);
    scratch.resize(static_cast<size_t>(Voice::BLOCK) * 2);
}

Mixer::~Mixer() {
    close();
    stopAll();
}

void Mixer::open(Device wanted) {
    if (device != 0) return;
    std::string why;
    if (wanted == Device::System) {
        bool opened = false;
        std::vector<std::string> alsa;
        {
            QuietAlsa quiet;
            opened = tryOpen(nullptr, why);
            alsa = QuietAlsa::said();
        }
        // How ALSA got to its verdict is for debugging: the one line below says what it means.
        for (const std::string& line : alsa) core::debugLog(5, "Audio: ALSA: " + line);
        if (opened) {
            silent = std::strcmp(SDL_GetCurrentAudioDriver(), "dummy") == 0;
            fallbackReason.clear();
            return;
        }
        // ALSA's last word is its verdict ("Unknown PCM default"); the rest is how it got there.
        if (!alsa.empty()) {
            const std::string& last = alsa.back();
            const size_t text = last.find(") ");
            why += " (last ALSA message: " + (text == std::string::npos ? last : last.substr(text + 2)) + ")";
        }
    }
    std::string dummyWhy;
    if (tryOpen("dummy", dummyWhy)) {
        silent = true;
        fallbackReason = why;
        if (wanted == Device::System) core::log(2, "Audio: no sound device, playing silently: " + why);
        return;
    }
    throw core::Error("Audio: cannot open SDL's dummy audio driver: " + dummyWhy +
                      (why.empty() ? "" : "; the sound device did not open either: " + why));
}

bool Mixer::tryOpen(const char* driver, std::string& why) {
    // The hint outranks SDL_AUDIODRIVER only with override priority; reset it at once after.
    if (driver != nullptr) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    const int rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (driver != nullptr) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (rc != 0) {
        why = std::string("cannot start SDL audio: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec preferred{};
    SDL_AudioSpec want{};
    want.freq = SDL_GetDefaultAudioInfo(nullptr, &preferred, 0) == 0 && preferred.freq > 0 ? preferred.freq
                                                                                            : FALLBACK_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = DEVICE_FRAMES;
    want.callback = &Mixer::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts to the device's own format and channels; we only follow its rate.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    device = id;
    mixRate = have.freq;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void Mixer::close() {
    if (device == 0) return;
    // Waits for a running callback to return.
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Mixer::setRate(int rate) {
    if (device != 0) throw core::Error("Audio: the mix rate is the device's while it is open");
    if (rate < 1000 || rate > 768000) throw core::Error("Audio: unsupported mix rate " + std::to_string(rate));
    mixRate = rate;
}

void Mixer::callback(void* user, unsigned char* stream, int len) {
    auto* self = static_cast<Mixer*>(user);
    self->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * static_cast<ptrdiff_t>(frames), 0.0f);
    {
        std::lock_guard lock(mutex);
        mixLocked(out, frames);
        limit(out, frames);
    }
    // An infinite sum (a voice's transform gone wild) is not limited; it stops at full scale.
    for (ptrdiff_t i = 0, n = 2 * static_cast<ptrdiff_t>(frames); i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::limit(float* out, int frames) {
    // The usual buffer: the gain at 1 and nothing over the limit. One pass that vectorises finds
    // that, and the frame by frame walk below would change nothing.
    if (limiterGain >= 1.0) {
        float peak = 0.0f;
        for (ptrdiff_t i = 0, n = 2 * static_cast<ptrdiff_t>(frames); i < n; ++i) peak = std::max(peak, std::abs(out[i]));
        if (peak <= LIMIT) return;
    }
    // In double: near 1 a float gain's release step is below its last bit, and the gain would
    // stay a hair under 1 for good.
    const double release = 1.0 - std::exp(-1.0 / (LIMIT_RELEASE * mixRate));
    double g = limiterGain;
    for (ptrdiff_t i = 0; i < frames; ++i) {
        float* frame = out + 2 * i;
        if (g < 1.0) {
            g += (1.0 - g) * release;
            // Back at 1 for good: what follows is the plain sum again.
            if (g > 0.9999) g = 1.0;
        }
        const double peak = std::max(std::abs(frame[0]), std::abs(frame[1]));
        if (peak * g > LIMIT && std::isfinite(peak)) g = LIMIT / peak;
        if (g < 1.0) {
            frame[0] = static_cast<float>(frame[0] * g);
            frame[1] = static_cast<float>(frame[1] * g);
        }
    }
    limiterGain = g;
}

void Mixer::mixLocked(float* out, int frames) {
    if (playing.empty()) return;
    uint64_t stalls = 0;
    for (int done = 0; done < frames; done += Voice::BLOCK) {
        const int n = std::min(Voice::BLOCK, frames - done);
        float* dst = out + 2 * static_cast<ptrdiff_t>(done);
        for (Entry& e : playing)
            if (!e.held) stalls += e.voice->mixInto(dst, n, scratch.data()) ? 1 : 0;
    }
    if (stalls > 0) underrunCount.fetch_add(stalls, std::memory_order_relaxed);
}

StreamWorker& Mixer::streamWorker() {
    if (worker == nullptr) worker = std::make_unique<StreamWorker>();
    return *worker;
}

void Mixer::waitForStreams() {
    if (worker != nullptr) worker->waitUntilFilled();
}

std::shared_ptr<SoundChannel> Mixer::start(std::unique_ptr<Voice> voice, const SoundTransform& transform) {
    std::shared_ptr<Stream> stream = voice->stream();
    std::shared_ptr<SoundChannel> channel(new SoundChannel(*this, std::move(voice), transform));
    // Only the main thread adds voices, so the count cannot grow between here and the push.
    if (playingCount() >= MAX_VOICES) return nullptr;
    // Registered before the audio thread sees it; until its first frames arrive it is silent.
    if (stream != nullptr) streamWorker().add(stream);
    std::lock_guard lock(mutex);
    playing.push_back(Entry{channel, channel->voice.get(), startsHeld > 0});
    return channel;
}

Mixer::StartTogether::StartTogether(Mixer& mixer) : mixer(mixer) { ++mixer.startsHeld; }

Mixer::StartTogether::~StartTogether() {
    if (--mixer.startsHeld > 0) return;
    std::lock_guard lock(mixer.mutex);
    for (Entry& e : mixer.playing) e.held = false;
}

std::shared_ptr<SoundChannel> Mixer::remove(const SoundChannel* channel) {
    std::lock_guard lock(mutex);
    auto it = std::find_if(playing.begin(), playing.end(), [&](const Entry& e) { return e.channel.get() == channel; });
    if (it == playing.end()) return nullptr;
    std::shared_ptr<SoundChannel> kept = std::move(it->channel);
    playing.erase(it);
    return kept;
}

void Mixer::pump() {
    if (pumping) return;  // a listener that pumps again gets its events from the outer pump
    {
        std::lock_guard lock(mutex);
        for (Entry& e : playing)
            if (e.voice->finished()) completed.push_back(std::move(e.channel));
        std::erase_if(playing, [](const Entry& e) { return e.channel == nullptr; });
    }
    if (completed.empty()) return;
    for (auto& channel : completed) channel->ended();

    // A listener that throws leaves the events not yet dispatched for the next pump.
    struct Guard {
        Mixer& m;
        ~Guard() {
            const size_t done = std::min(m.pumpNext, m.completed.size());
            m.completed.erase(m.completed.begin(), m.completed.begin() + static_cast<ptrdiff_t>(done));
            m.pumpNext = 0;
            m.pumping = false;
        }
    } guard{*this};
    pumping = true;
    pumpNext = 0;
    while (pumpNext < completed.size()) {
        std::shared_ptr<SoundChannel> channel = completed[pumpNext++];
        events::Event event(events::Event::SOUND_COMPLETE);
        channel->dispatchEvent(event);
    }
}

void Mixer::stopAll() {
    {
        std::lock_guard lock(mutex);
        retired.swap(playing);
        limiterGain = 1.0;
    }
    for (Entry& e : retired) e.channel->ended();
    retired.clear();
    // Inside a pump, the events not yet dispatched are dropped too.
    completed.resize(pumping ? std::min(pumpNext, completed.size()) : 0);
}

int Mixer::playingCount() const {
    std::lock_guard lock(mutex);
    return static_cast<int>(playing.size());
}

}  // namespace platform::audio
