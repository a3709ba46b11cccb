/*
 * Holds the tracks of a composite sound as parallel lists and works out how loud each one is at a
 * distance. addTrack appends to all the lists at once, so that one index means the same track in
 * each. The lists can also be set one by one from outside, which is why gain reads its
 * coefficients with a bounds check. volumeCopy builds on copy to make scaled versions.
 */
#include "isometric/resource/VSound.h"

#include "com/quorbel/models/Sound.h"
#include "com/quorbel/utils/Assets.h"
#include "platform/core/ClassBuilder.h"

#include <algorithm>

namespace {

double entry(const std::vector<double>& list, std::size_t i) { return i < list.size() ? list[i] : 0.0; }

}  // namespace

void VSound::addTrack(const Track& track, const std::string& fileName) {
    tracks.push_back(track);
    resources.push_back(fileName);
    // The default near curve 1 - x reaches 0 at x = 1, where the all-zero far curve takes over
    // without a jump.
    a.push_back(1);
    b.push_back(-1);
    c.push_back(0);
    d.push_back(0);
    e.push_back(0);
    f.push_back(0);
    volumefactors.push_back(1);
}

std::shared_ptr<VSound> VSound::copy() const {
    // The lists are copied by value but the tracks are shared pointers: a changed factor stays in
    // one copy, a changed Sound shows in both.
    auto out = std::make_shared<VSound>(name);
    out->tracks = tracks;
    out->volumefactors = volumefactors;
    out->resources = resources;
    out->a = a;
    out->b = b;
    out->c = c;
    out->d = d;
    out->e = e;
    out->f = f;
    return out;
}

double VSound::gain(std::size_t i, double x) const {
    // x = 1 still belongs to the near curve. With addTrack's coefficients, x = 0.25 gives 1 - 0.25
    // = 0.75 and x = 2 gives 0.
    const double g = x <= 1 ? (entry(a, i) + entry(b, i) * x) + (entry(c, i) * x) * x
                            : (entry(d, i) + entry(e, i) * x) + (entry(f, i) * x) * x;
    // NaN (a NaN coefficient or distance) plays silent rather than passing NaN to a channel.
    return g > 0 ? std::min(g, 1.0) : 0.0;
}

VSound::Track VSound::readTrack(const std::string& name) {
    const std::string file = name + ".ogg";
    auto sound = std::make_shared<com::quorbel::models::Sound>(-1, file, false, false, 0, 1, "ogg", 0);
    // The asset layer refuses absolute ids and ".." components: such a name loads nothing.
    sound->src = com::quorbel::utils::Assets::getSound("assets/data/" + file, true);
    return sound;
}

std::shared_ptr<VSound> VSound::volumeCopy(const std::shared_ptr<VSound>& source, double factor) {
    if (!source) return nullptr;
    auto out = source->copy();
    // Factors build up over copies: 1 scaled by 0.5 twice is 0.25.
    for (double& v : out->volumefactors) v *= factor;
    return out;
}

ORVINT_REGISTER_CLASS(VSound, "VSound", platform::core::Object) {
    c.constructor<std::string>()
        .field("name", &VSound::name)
        .field("library", &VSound::library)
        .field("tracks", &VSound::tracks)
        .field("volumefactors", &VSound::volumefactors)
        .field("resources", &VSound::resources)
        .field("a", &VSound::a)
        .field("b", &VSound::b)
        .field("c", &VSound::c)
        .field("d", &VSound::d)
        .field("e", &VSound::e)
        .field("f", &VSound::f)
        .method("addTrack", &VSound::addTrack)
        .method("copy", &VSound::copy)
        .rawMethod("gain",
                   [](VSound& s, platform::core::DynamicArray& args) {
                       // A track index from a script: whole, NaN 0; one below 0 reads no entry.
                       auto arg = [&](std::size_t i) { return i < args.size() ? args[i].numberOrZero() : 0.0; };
                       // Fractions are cut toward zero, so 1.9 means track 1 and -0.5 track 0.
                       const auto i = platform::core::truncTo<std::int64_t>(arg(0));
                       return platform::core::Dynamic(i < 0 ? 0.0 : s.gain(static_cast<std::size_t>(i), arg(1)));
                   })
        .staticMethod("readTrack", &VSound::readTrack)
        .staticMethod("volumeCopy", &VSound::volumeCopy);
}
