// Shared by the sound, channel and font tests: a temporary game directory (asset scale "1x"),
// generated Ogg tones written where the sound resources look for them, a bare engine with its 32
// channels, and the mixer pulled by hand (no device: the mix and the end events are exact).
#pragma once

#include "../platform_audio/Tones.h"
#include "../support/EngineTestSupport.h"
#include "../support/GameDir.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/SoundChannel.h"
#include "platform/assets/Assets.h"
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace soundtest {

constexpr int RATE = 44100;
constexpr double AMP = 0.4;
// The level of a full-volume tone on each side.
inline const double TONE_RMS = AMP / std::sqrt(2.0);

inline int frames(double ms) { return static_cast<int>(ms * RATE / 1000); }

// The sound tests' game directory, with the tones they play.
class GameDir : public testsupport::GameDir {
public:
    GameDir() : testsupport::GameDir("orvint-scenes-audio") {}

    // A mono 441 Hz tone of `ms` milliseconds at amplitude AMP.
    void tone(const std::string& id, double ms) const {
        write(id, tones::ogg(tones::sine(441, frames(ms), RATE, {static_cast<float>(AMP)}), 1, RATE));
    }
};

inline std::string effectFile(int id) { return "assets/sfx/sound-" + std::to_string(id) + ".ogg"; }
inline std::string musicFile(int id) { return "assets/music/sound-" + std::to_string(id) + ".ogg"; }

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto& m = platform::audio::Mixer::shared();
        m.close();
        m.stopAll();
        m.setRate(RATE);
        com::quorbel::models::GameModel::makeEmpty();
    }
    void TearDown() override { platform::audio::Mixer::shared().stopAll(); }

    // An effect of `ms` milliseconds, loaded (atlas 0: it loads only when asked).
    com::quorbel::models::SoundPtr effect(int id, double ms, const std::string& name = "Tone") {
        dir.tone(effectFile(id), ms);
        auto s = std::make_shared<com::quorbel::models::Sound>(id, name, false, false, 0, 100, "ogg", 0);
        s->loadGraphics();
        return s;
    }
    com::quorbel::models::SoundChannel& channel(int n) {
        return *bare.engine->channels->items[static_cast<std::size_t>(n)];
    }
    // `ms` of mix, then the end events of what finished in it.
    std::vector<float> run(double ms) {
        auto out = tones::pull(frames(ms));
        platform::audio::Mixer::shared().pump();
        return out;
    }
    // The left side's level over [fromMs, toMs) of what `run` returned.
    static double level(const std::vector<float>& mix, double fromMs, double toMs) {
        return tones::rms(mix, 2, 0, static_cast<size_t>(frames(fromMs)), static_cast<size_t>(frames(toMs)));
    }

    GameDir dir;
    testsupport::BareEngine bare;
};

}  // namespace soundtest
