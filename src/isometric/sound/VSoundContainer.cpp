/*
 * Starts sounds on numbered channels and keeps the jukebox's shared channel list and in-use marks
 * in step with them. The start function checks the channel, builds the container, whose
 * constructor computes the countdowns and begins playback, and then records it. Its counterpart
 * done() undoes only that record.
 */
#include "isometric/sound/VSoundContainer.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Sound.h"
#include "isometric/sound/VJukebox.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <string>

using Script = com::quorbel::behavior::Script;

namespace {

// The engine's channels: a container names one of them or none.
constexpr std::int32_t LAST_CHANNEL = 31;

// Ignores a channel outside the range and grows the list on demand: marking channel 5 in an empty
// list makes six entries, the first five false.
void mark(std::int32_t channel, bool inUse) {
    if (channel < 0 || channel > LAST_CHANNEL) return;
    auto& marks = VJukebox::state().channelsInUse;
    if (static_cast<std::size_t>(channel) >= marks.size()) marks.resize(static_cast<std::size_t>(channel) + 1, false);
    marks[static_cast<std::size_t>(channel)] = inUse;
}

}  // namespace

VSoundContainer::VSoundContainer(Track track, std::int32_t channel, double volume, double expiryArg,
                                 double maxRepeatsArg)
    : track(std::move(track)), channel(channel), volume(volume),
      maxRepeats(platform::core::truncTo<std::int32_t>(maxRepeatsArg)) {
    // Whole steps from the start: a NaN expiry is 0 (the default's road), infinities saturate.
    const double given = platform::core::truncTo<std::int32_t>(expiryArg);
    // At least 1, so the division below never meets a zero step.
    const double stepMs = std::max<std::int32_t>(1, Script::getStepSize());
    // The extra step covers the fraction lost in truncation: 1010 ms at 40 ms a step is 26.25,
    // kept as 26. The parameter was moved from, hence this->track.
    const double life = 1 + Script::getSoundLength(this->track) / stepMs;
    // With a life of 26, a given -1 sets both countdowns to 26, 10 sets 10 here and 26 for the
    // channel, and 40 sets both to 40.
    repeatExpiry = platform::core::truncTo<std::int32_t>(given < 1 ? life : given);
    expiry = platform::core::truncTo<std::int32_t>(std::max(given, life));
    Script::playSoundOnChannel(this->track, channel);
    const auto& s = VJukebox::state();
    // Under "SFX Mute" an effect starts silent but whole: channel, countdowns and window as ever.
    const double v = isMusic() ? volume * s.masterMusicVolume
                     : VJukebox::sfxMuted() ? 0.0
                                            : volume * s.masterSFXVolume;
    // Only the channel gets the scaled value; the volume field keeps what the caller asked for.
    Script::setVolumeForChannel(VJukebox::channelVolume(v), channel);
}

std::shared_ptr<VSoundContainer> VSoundContainer::start(const Track& track, std::int32_t channel, double volume,
                                                        double expiry, double maxRepeats) {
    // Tested before construction, because the constructor starts playback without a range check.
    if (channel < 0 || channel > LAST_CHANNEL) {
        TRACE_CLASS("VSoundContainer", "channel " + std::to_string(channel) + " is outside 0.." +
                                           std::to_string(LAST_CHANNEL) + "; nothing is started");
        return nullptr;
    }
    auto c = std::make_shared<VSoundContainer>(track, channel, volume, expiry, maxRepeats);
    // Recorded here because the constructor has no shared pointer to itself to put in the list.
    mark(channel, true);
    VJukebox::state().channels.push_back(c);
    return c;
}

void VSoundContainer::done() {
    auto& list = VJukebox::state().channels;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
    // The list may own the last reference: this container lives on until the function ends.
    std::shared_ptr<VSoundContainer> self;
    if (it != list.end()) {
        // Moved out before the erase; otherwise reading the channel below could touch a destroyed
        // object.
        self = std::move(*it);
        list.erase(it);
    }
    // After a reset a newer container may hold the same channel: its mark stays.
    const std::int32_t ch = channel;
    const bool held = std::any_of(list.begin(), list.end(), [ch](const auto& c) { return c->channel == ch; });
    if (!held) mark(ch, false);
}

ORVINT_REGISTER_CLASS(VSoundContainer, "VSoundContainer", platform::core::Object) {
    // Construction by class name goes through start too, so it gets the same range check and list
    // entry. Missing or null arguments take the defaults.
    c.classInfo().setFactory([](platform::core::DynamicArray& args) -> platform::core::ObjectPtr {
        auto num = [&](std::size_t i, double dflt) {
            return i < args.size() && !args[i].isNull() ? args[i].numberOrZero() : dflt;
        };
        return VSoundContainer::start(args.empty() ? nullptr : args[0].getObjectAs<com::quorbel::models::Sound>(),
                                      platform::core::truncTo<std::int32_t>(num(1, 0)), num(2, 1), num(3, -1),
                                      num(4, 0));
    });
    c.field("track", &VSoundContainer::track)
        .field("channel", &VSoundContainer::channel)
        .field("expiry", &VSoundContainer::expiry)
        .field("repeatExpiry", &VSoundContainer::repeatExpiry)
        .field("volume", &VSoundContainer::volume)
        .field("maxRepeats", &VSoundContainer::maxRepeats)
        .method("done", &VSoundContainer::done)
        .method("isMusic", &VSoundContainer::isMusic);
}
