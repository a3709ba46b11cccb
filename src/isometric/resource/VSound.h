// A composite sound: named tracks that start together, each on its own effect channel, each at a
// loudness its two quadratic curves (near and far) give for the listener's distance. Built by the
// asset reader from "sound" assets and kept in ResourceHandler's registry; NPC kinds hold scaled
// copies. Played through VJukebox.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace com::quorbel::models {
class Sound;
}

class VSound : public platform::core::Object {
public:
    using Track = std::shared_ptr<com::quorbel::models::Sound>;

    explicit VSound(std::string name = {}) : name(std::move(name)) {}
    std::string toString() const override { return "[VSound " + name + "]"; }

    // ---- fields, in declaration order; every list is indexed by track ----
    std::string name;
    std::optional<std::string> library;  // the library file it was read from
    std::vector<Track> tracks;
    std::vector<double> volumefactors;
    std::vector<std::string> resources;  // track file names as the library writes them
    std::vector<double> a, b, c;         // near curve: a + b x + c x^2
    std::vector<double> d, e, f;         // far curve:  d + e x + f x^2

    // Appends a track with the default curves (1 - x near, silent far) and volume factor 1.
    void addTrack(const Track& track, const std::string& fileName);
    // Same name and per-track entries; the track sounds are shared; no library.
    std::shared_ptr<VSound> copy() const;
    // Gain of track i at normalised distance x, clamped to 0..1; a missing entry reads as 0.
    double gain(std::size_t i, double x) const;

    // The engine sound of "assets/data/" + name + ".ogg" (ID -1, named name + ".ogg"); a file
    // that does not load gives a sound without data, never null.
    static Track readTrack(const std::string& name);
    // A copy with every volume factor multiplied by factor; the source is unchanged. Null source:
    // null.
    static std::shared_ptr<VSound> volumeCopy(const std::shared_ptr<VSound>& source, double factor);
};
