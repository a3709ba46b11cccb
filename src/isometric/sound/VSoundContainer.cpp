#include "isometric/sound/VSoundContainer.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Sound.h"
#include "isometric/sound/VJukebox.h"
#include "platform/core/ClassBuilder.h"

#include <algorithm>
#include <cmath>

using Script = com::quorbel::behavior::Script;

namespace {

void mark(std::int32_t channel, bool inUse) {
    if (channel < 0) return;
    auto& marks = VJukebox::state().channelsInUse;
    if (static_cast<std::size_t>(channel) >= marks.size()) marks.resize(static_cast<std::size_t>(channel) + 1, false);
    marks[static_cast<std::size_t>(channel)] = inUse;
}

}  // namespace

VSoundContainer::VSoundContainer(Track track, std::int32_t channel, double volume, double expiryArg,
                                 double maxRepeatsArg)
    : track(std::move(track)), channel(channel), volume(volume),
      maxRepeats(platform::core::truncTo<std::int32_t>(maxRepeatsArg)) {
    const double stepMs = std::max<std::int32_t>(1, Script::getStepSize());
    const double life = 1 + Script::getSoundLength(this->track) / stepMs;
    repeatExpiry = platform::core::truncTo<std::int32_t>(expiryArg < 1 ? life : expiryArg);
    expiry = platform::core::truncTo<std::int32_t>(std::max(expiryArg, life));
    Script::playSoundOnChannel(this->track, channel);
    const auto& s = VJukebox::state();
    const double v = volume * (isMusic() ? s.masterMusicVolume : s.masterSFXVolume);
    Script::setVolumeForChannel(std::clamp(v, 0.0, 1.0), channel);
}

std::shared_ptr<VSoundContainer> VSoundContainer::start(const Track& track, std::int32_t channel, double volume,
                                                        double expiry, double maxRepeats) {
    auto c = std::make_shared<VSoundContainer>(track, channel, volume, expiry, maxRepeats);
    mark(channel, true);
    VJukebox::state().channels.push_back(c);
    return c;
}

void VSoundContainer::done() {
    mark(channel, false);
    auto& list = VJukebox::state().channels;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
    if (it != list.end()) list.erase(it);
}

ORVINT_REGISTER_CLASS(VSoundContainer, "VSoundContainer", platform::core::Object) {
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
