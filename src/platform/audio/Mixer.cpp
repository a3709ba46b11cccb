#include "platform/audio/Mixer.h"

#include "platform/audio/SoundChannel.h"
#include "platform/audio/Voice.h"
#include "platform/core/Error.h"
#include "platform/events/Event.h"

#include <SDL.h>

#include <algorithm>

namespace platform::audio {

namespace {

constexpr int DEVICE_FRAMES = 512;
constexpr int FALLBACK_RATE = 48000;

}  // namespace

Mixer& Mixer::shared() {
    static Mixer mixer;
    return mixer;
}

Mixer::Mixer() {
    playing.reserve(MAX_VOICES);
    completed.reserve(MAX_VOICES);
    scratch.resize(static_cast<size_t>(Voice::BLOCK) * 2);
}

Mixer::~Mixer() {
    close();
    stopAll();
}

void Mixer::open() {
    if (device != 0) return;
    std::string why;
    if (tryOpen(nullptr, why)) {
        silent = false;
        fallbackReason.clear();
        return;
    }
    std::string dummyWhy;
    if (tryOpen("dummy", dummyWhy)) {
        silent = true;
        fallbackReason = why;
        return;
    }
    throw core::Error("Audio: cannot open the audio device: " + why);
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
    }
    for (ptrdiff_t i = 0, n = 2 * static_cast<ptrdiff_t>(frames); i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::mixLocked(float* out, int frames) {
    if (playing.empty()) return;
    for (int done = 0; done < frames; done += Voice::BLOCK) {
        const int n = std::min(Voice::BLOCK, frames - done);
        float* dst = out + 2 * static_cast<ptrdiff_t>(done);
        for (Entry& e : playing) e.voice->mixInto(dst, n, scratch.data());
    }
}

std::shared_ptr<SoundChannel> Mixer::start(std::unique_ptr<Voice> voice, const SoundTransform& transform) {
    std::shared_ptr<SoundChannel> channel(new SoundChannel(*this, std::move(voice), transform));
    std::lock_guard lock(mutex);
    if (static_cast<int>(playing.size()) >= MAX_VOICES) return nullptr;
    playing.push_back(Entry{channel, channel->voice.get()});
    return channel;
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
    std::vector<Entry> stopped;
    {
        std::lock_guard lock(mutex);
        stopped.swap(playing);
        playing.reserve(MAX_VOICES);
    }
    for (Entry& e : stopped) e.channel->ended();
    // Inside a pump, the events not yet dispatched are dropped too.
    completed.resize(pumping ? std::min(pumpNext, completed.size()) : 0);
}

int Mixer::playingCount() const {
    std::lock_guard lock(mutex);
    return static_cast<int>(playing.size());
}

}  // namespace platform::audio
