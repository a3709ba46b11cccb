// A busy room's sound work in one logic step: 40 `VJukebox.playToPlayer` of a two-track composite
// sound (a near layer, a far layer) from seeded points of a 48 x 8 hall of two sectors, most of
// them refused, then one `VJukebox.update` over the held containers. Two rooms: "free:2" holds 28
// channels, two of them the sound's own tracks inside long repeat windows, so every near play
// passes the channel test and is refused by the repeat limit, silently; "free:0" holds all 30, so
// every near play is refused for want of channels, with its trace line (silenced here, its text
// still made). Beside "baseline": a plain loop of the same arithmetic over plain arrays (distance,
// sector of the cell, path cost, the two gains, the countdowns). Set-up checks that the engine and
// the baseline agree on which sources are audible and that a step starts and frees nothing.
//
// The step also holds one tick of the "Jukebox" behaviour's 50 ms clock over a full playlist of 31
// effects, none due to end (the clock fires every fifth 10 ms step; the figure is a step where it
// does); "Jukebox.clockTick" and its baseline show that tick alone.
#include "../tests/isometric/map/IsoCellMapFixture.h"
#include "../tests/support/EngineTestSupport.h"
#include "com/quorbel/Engine.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/MapNode.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/sound/VSoundContainer.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "scripts/iso/Design_406_406_Jukebox2.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int SOURCES = 40;
constexpr int COLUMNS = 48, ROWS = 8, TILE = 16;
constexpr double COST = 400;  // the way round between the two sectors
constexpr double PLAYER_X = 40, PLAYER_Y = 64;
constexpr int LONG = 1000000000;  // steps: the room's containers outlive any run
constexpr int PLAYLIST = scripts::Design_406_406_Jukebox2::EFFECT_CHANNELS;  // one entry a channel
constexpr double CLOCK_MS = scripts::Design_406_406_Jukebox2::CLOCK_MS;
constexpr double LONG_MS = 1e15;  // the playlist's effects outlive any run

struct Point {
    double x, y, z;
};

// Traces off before the engine is made (it says what GL it found), back on at the end.
struct Quiet {
    Quiet() { platform::core::Trace::silence(); }
    ~Quiet() { platform::core::Trace::restoreDefault(); }
};

// The hall, its player, the sound and the seeded sources, on a bare engine.
struct Room {
    Quiet quiet;
    testsupport::BareEngine bare;
    std::unique_ptr<isotest::CellMap> hall;
    std::shared_ptr<VActor> player;
    std::shared_ptr<VSound> sound;
    platform::core::Dynamic soundArg;
    std::vector<Point> sources;
    std::shared_ptr<scripts::Design_406_406_Jukebox2> jukebox;

    explicit Room(int freeChannels) {
        std::vector<std::string> floor(ROWS, std::string(COLUMNS, '.'));
        std::vector<std::string> sectors(ROWS, std::string(COLUMNS / 2, '0') + std::string(COLUMNS / 2, '1'));
        hall = std::make_unique<isotest::CellMap>(std::vector<isotest::CellMap::Picture>{floor},
                                                  std::vector<isotest::CellMap::Picture>{sectors}, TILE, 32);
        hall->map->costMatrix = {{0, COST}, {COST, 0}};
        MapNode::state().currentMap = hall->map;
        player = VActor::create(nullptr, nullptr, nullptr, nullptr);
        player->gx = PLAYER_X, player->gy = PLAYER_Y, player->gz = 0;
        hall->map->player = player;

        com::quorbel::Engine::state().STEP_SIZE = 10;
        VJukebox::initialize();
        sound = std::make_shared<VSound>("chord");
        sound->addTrack(VSound::readTrack("near"), "near");
        sound->addTrack(VSound::readTrack("far"), "far");
        sound->d[1] = -1, sound->e[1] = 1;  // the far layer rises from one reach on
        soundArg = platform::core::Dynamic(sound);
        std::mt19937 rng(406);
        std::uniform_real_distribution<double> across(-200, COLUMNS * TILE + 400), along(0, ROWS * TILE);
        for (int i = 0; i < SOURCES; ++i) sources.push_back({across(rng), along(rng), 0});
        this->freeChannels = freeChannels;
        // The behaviour's playlist as its effect block leaves it: sound, no-repeat ms, play ms, channel.
        jukebox = std::make_shared<scripts::Design_406_406_Jukebox2>(0, bare.engine.get());
        jukebox->_SFXPlaylist = platform::core::Dynamic::array();
        for (int c = 0; c < PLAYLIST; ++c) {
            jukebox->_SFXPlaylist.push(platform::core::Dynamic::array(
                {platform::core::Dynamic(), platform::core::Dynamic(LONG_MS), platform::core::Dynamic(LONG_MS),
                 platform::core::Dynamic(c)}));
        }
    }
    int freeChannels = 0;

    // The sound's own tracks first, then other effects, all held for the whole run.
    void fill() {
        VJukebox::playSFX(sound->tracks[0], 1, LONG);
        VJukebox::playSFX(sound->tracks[1], 1, LONG);
        for (int i = 2; i < 30 - freeChannels; ++i) {
            VJukebox::playSFX(VSound::readTrack("room" + std::to_string(i)), 1, LONG);
        }
    }
    // How many tracks one play from p starts in an empty jukebox.
    int started(const Point& p) {
        VJukebox::state().channels.clear();
        VJukebox::reset();
        VJukebox::playToPlayer(soundArg, p.x, p.y, p.z);
        const int n = int(VJukebox::state().channels.size());
        VJukebox::state().channels.clear();
        VJukebox::reset();
        return n;
    }
    ~Room() {
        jukebox.reset();
        platform::core::StaticStates::resetAll();
    }

    void step() {
        for (const auto& p : sources) VJukebox::playToPlayer(soundArg, p.x, p.y, p.z);
        VJukebox::update();
        jukebox->clockTick();
    }
};

// The same step as plain arithmetic: the sector of each cell from an int table, the cost from a
// 2 x 2 table, the two curves, and the countdowns of as many containers.
struct Plain {
    std::array<int, COLUMNS * ROWS> sectorOf{};
    std::array<std::array<double, 2>, 2> cost{{{0, COST}, {COST, 0}}};
    // The sound's two tracks: both fall as 1 - x near; the second rises as x - 1 far.
    std::array<std::array<double, 3>, 2> nearCurve{{{1, -1, 0}, {1, -1, 0}}};
    std::array<std::array<double, 3>, 2> farCurve{{{0, 0, 0}, {-1, 1, 0}}};
    std::vector<Point> sources;
    std::vector<int> expiry, repeatExpiry;
    std::array<double, PLAYLIST> playMs{}, noRepeatMs{};
    int audible = 0, ended = 0;

    Plain(const Room& room, int containers) : sources(room.sources), expiry(containers, LONG), repeatExpiry(containers, LONG) {
        playMs.fill(LONG_MS);
        noRepeatMs.fill(LONG_MS);
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < COLUMNS; ++c) sectorOf[std::size_t(r * COLUMNS + c)] = c < COLUMNS / 2 ? 0 : 1;
        }
    }
    int sectorAt(double x, double y) const {
        if (!(x >= 0 && y >= 0 && x < COLUMNS * TILE && y < ROWS * TILE)) return -1;
        return sectorOf[std::size_t(int(y / TILE) * COLUMNS + int(x / TILE))];
    }
    // How many tracks of the source are audible.
    int tracksHeard(const Point& p) const {
        const double dx = p.x - PLAYER_X, dy = p.y - PLAYER_Y, dz = p.z;
        const double d = std::max(0.0, std::sqrt(dx * dx + dy * dy + dz * dz) - 8.0 * TILE);
        const int a = sectorAt(p.x, p.y), b = sectorAt(PLAYER_X, PLAYER_Y);
        const double c = a == b ? 0 : (a < 0 || b < 0 ? -1 : cost[std::size_t(a)][std::size_t(b)]);
        const double x = std::max(d, c) / (TILE * 12.0);
        if (x > 3) return 0;
        int heard = 0;
        for (std::size_t i = 0; i < 2; ++i) {
            const auto& k = x <= 1 ? nearCurve[i] : farCurve[i];
            const double g = (k[0] + k[1] * x) + (k[2] * x) * x;
            heard += (g > 0 ? std::min(g, 1.0) : 0.0) > 0;
        }
        return heard;
    }
    void step() {
        audible = 0;
        for (const auto& p : sources) audible += tracksHeard(p) > 0;
        for (std::size_t i = 0; i < expiry.size(); ++i) {
            --repeatExpiry[i];
            --expiry[i];
        }
        clockTick();
        benchmark::DoNotOptimize(audible);
    }
    // The behaviour's clock: each entry ages by a tick in both windows, and ends below 0.
    void clockTick() {
        for (std::size_t i = 0; i < playMs.size(); ++i) {
            noRepeatMs[i] -= CLOCK_MS;
            playMs[i] -= CLOCK_MS;
            ended += playMs[i] < 0;
        }
        benchmark::DoNotOptimize(ended);
    }
};

[[noreturn]] void refuse(const std::string& why) {
    std::fprintf(stderr, "sound_jukebox_step: %s\n", why.c_str());
    std::exit(1);
}

// The engine starts exactly the tracks the baseline hears, source by source; some sources are
// heard, some not; in the filled room a step starts and frees nothing.
void check(Room& room) {
    Plain plain(room, 30 - room.freeChannels);
    int audible = 0;
    for (std::size_t i = 0; i < room.sources.size(); ++i) {
        const int heard = plain.tracksHeard(room.sources[i]), got = room.started(room.sources[i]);
        if (heard != got) {
            refuse("source " + std::to_string(i) + ": the baseline hears " + std::to_string(heard) +
                   " tracks, the jukebox starts " + std::to_string(got));
        }
        audible += heard > 0;
    }
    if (audible == 0 || audible == int(room.sources.size())) refuse("the sources should be partly audible");
    room.fill();
    const auto before = VJukebox::state().channels.size();
    room.step();
    if (VJukebox::state().channels.size() != before || VJukebox::channelsAvailable() != room.freeChannels) {
        refuse("a step started or freed containers: " + std::to_string(VJukebox::state().channels.size()) + " of " +
               std::to_string(before));
    }
    const auto playlist = room.jukebox->_SFXPlaylist.getArray();
    if (!playlist || playlist->size() != std::size_t(PLAYLIST)) refuse("a clock tick ended an effect");
    const auto first = (*playlist)[0].getArray();
    if (!first || (*first)[2].numberOrZero() != LONG_MS - CLOCK_MS) refuse("a clock tick did not age the playlist");
}

void BM_JukeboxStep(benchmark::State& state) {
    const int freeChannels = int(state.range(0));
    Room room(freeChannels);
    check(room);
    for (auto _ : state) room.step();
    state.counters["containers"] = double(VJukebox::state().channels.size());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * SOURCES);
}

void BM_PlainLoopBaseline(benchmark::State& state) {
    const int freeChannels = int(state.range(0));
    const Room room(freeChannels);
    Plain plain(room, 30 - freeChannels);
    for (auto _ : state) plain.step();
    state.SetItemsProcessed(std::int64_t(state.iterations()) * SOURCES);
}

void BM_ClockTick(benchmark::State& state) {
    Room room(2);
    for (auto _ : state) room.jukebox->clockTick();
    state.SetItemsProcessed(std::int64_t(state.iterations()) * PLAYLIST);
}

void BM_ClockTickBaseline(benchmark::State& state) {
    const Room room(2);
    Plain plain(room, 0);
    for (auto _ : state) plain.clockTick();
    state.SetItemsProcessed(std::int64_t(state.iterations()) * PLAYLIST);
}

BENCHMARK(BM_JukeboxStep)->Name("VJukebox.step")->ArgName("free")->Arg(2)->Arg(0);
BENCHMARK(BM_PlainLoopBaseline)->Name("baseline")->ArgName("free")->Arg(2)->Arg(0);
BENCHMARK(BM_ClockTick)->Name("Jukebox.clockTick");
BENCHMARK(BM_ClockTickBaseline)->Name("baseline/clockTick");

}  // namespace
