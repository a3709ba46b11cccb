#include "mbs/io/MbsIO.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace mbs::io {

namespace {

// The data sources alive now: a moved layout advances each one's epoch.
struct Sources {
    std::mutex lock;
    std::vector<MbsIO*> live;
};
Sources& sources() {
    // Never destroyed: data sources held by other statics may outlive any order of teardown.
    static Sources* registry = new Sources;
    return *registry;
}

void enter(MbsIO* source) {
    Sources& s = sources();
    std::lock_guard<std::mutex> hold(s.lock);
    s.live.push_back(source);
}

}  // namespace

MbsIO::MbsIO() { enter(this); }

MbsIO::MbsIO(const MbsIO& other) : lent(other.lent) { enter(this); }

MbsIO& MbsIO::operator=(const MbsIO& other) {
    lent = other.lent;
    return *this;
}

MbsIO::~MbsIO() {
    Sources& s = sources();
    std::lock_guard<std::mutex> hold(s.lock);
    auto at = std::find(s.live.begin(), s.live.end(), this);
    if (at != s.live.end()) {
        *at = s.live.back();
        s.live.pop_back();
    }
}

void MbsIO::layoutMoved() {
    Sources& s = sources();
    std::lock_guard<std::mutex> hold(s.lock);
    for (MbsIO* source : s.live) ++source->lent.epoch;
}

}  // namespace mbs::io
