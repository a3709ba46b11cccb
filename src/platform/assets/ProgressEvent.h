// "progress" of the asset preloader: how many of the assets to preload are loaded so far.
#pragma once

#include "platform/events/Event.h"

namespace platform::assets {

class ProgressEvent : public events::Event {
public:
    ProgressEvent(int loaded, int total) : Event(PROGRESS), loaded(loaded), total(total) {}
    int loaded;
    int total;
    static constexpr const char* PROGRESS = "progress";
};

}  // namespace platform::assets
