// The loudness and placement of one playback: a value type given to Sound::play and assigned to a
// SoundChannel. The engine's sound channels build one per channel and assign it on every change.
#pragma once

namespace platform::audio {

struct SoundTransform {
    SoundTransform() = default;
    explicit SoundTransform(double volume, double pan = 0) : volume(volume), pan(pan) {}

    // A factor on the samples; not clamped (above 1 amplifies, the mix is clipped at the end).
    double volume = 1;
    // -1 full left .. 1 full right; the opposite side is attenuated linearly. Values outside
    // -1..1 act as the nearer end.
    double pan = 0;
    // How much of each source channel reaches each output channel, before pan and volume. A mono
    // source feeds both inputs.
    double leftToLeft = 1;
    double leftToRight = 0;
    double rightToLeft = 0;
    double rightToRight = 1;

    bool operator==(const SoundTransform&) const = default;
};

}  // namespace platform::audio
