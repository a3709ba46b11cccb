/*
 * Loads the isometric libraries and maps, begins a game, then writes a trace line whenever
 * something it follows changes. All the work after init happens in step(), which runs from an
 * update listener: it compares the camera sector and the player's state with the values last
 * traced, then lets watch() do the same for each mover and jumper. The last traced values live in
 * members and in a map keyed by actor id, so an unchanged step writes nothing. Once a positive end
 * step is reached, a closing summary is traced and the game is told to exit.
 */
#include "scripts/enginetest/DeviceProbe.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/VActor.h"
#include "isometric/assets/ResourceHandler.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

namespace scripts::enginetest {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

const std::string DEVICE_PROBE = "Device Probe: ";
const std::string MOVER = "4 Way Movement";
const std::string JUMPER = "Isometric Jump";

std::string cellOf(const com::quorbel::ActorPtr& a) {
    // Floor, not a plain cast, keeps cells left of or above the origin apart from cell 0: x = -5
    // gives -1, where a cast would give 0.
    return std::to_string(static_cast<int>(std::floor(a->getX() / 16))) + "," +
           std::to_string(static_cast<int>(std::floor(a->getY() / 16)));
}

// A tenth of a pixel: enough to tell the movers apart, and stable across builds.
std::string tenths(double v) {
    // Rounds before cutting the text: 12.34 becomes 12.3, printed as "12.300000" and cut one digit
    // after the point to "12.3". A small negative such as -0.04 rounds to minus zero, which the
    // last line turns into "0.0" so that the sign does not flicker in transcripts.
    const double r = std::round(v * 10) / 10;
    std::string text = std::to_string(r);
    text.erase(text.find('.') + 2);
    return text == "-0.0" ? "0.0" : text;
}

}  // namespace

DeviceProbe::DeviceProbe(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    nameMap["Game"] = "_Game";
}

void DeviceProbe::init() {
    // Assets are read first, then map processing is started, and only then is the game begun, so
    // that its start finds libraries and maps in place.
    for (const auto& library : ResourceHandler::readIndex("orvint.xml")) ResourceHandler::readAssets(library);
    ResourceHandler::startMapProcessing();
    // Stops at the first call that returns true; the limit of 100 calls keeps init from looping
    // forever if none does.
    for (int i = 0; i < 100 && !ResourceHandler::processNextMap(); ++i) {
    }
    if (OrvintEngine::beginGame(_Game)) {
        TRACE(DEVICE_PROBE + "game " + _Game + " begun on scene " + std::to_string(Script::getCurrentScene()));
    } else {
        TRACE(DEVICE_PROBE + "the game " + _Game + " did not begin");
    }
    // The listener holds the probe weakly, so it does not prolong the probe's life; once the probe
    // is gone the callback does nothing.
    std::weak_ptr<DeviceProbe> weak = std::static_pointer_cast<DeviceProbe>(shared_from_this());
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->step();
                               return Dynamic();
                           }));
}

void DeviceProbe::step() {
    ++steps;
    const std::int32_t sector = OrvintEngine::getCameraSector();
    // The remembered sector starts at -2, so even a first reading of -1 counts as a change and is
    // traced.
    if (sector != lastSector) {
        TRACE(DEVICE_PROBE + "step " + std::to_string(steps) + ": camera sector " + std::to_string(sector));
        lastSector = sector;
    }
    // The player is the last live actor of the players' group (the HUD's reading too).
    com::quorbel::ActorPtr player;
    if (const auto group = Script::getActorGroup(0)) {
        for (const auto& a : group->list) {
            if (a && a->isAlive()) player = a;
        }
    }
    const std::string cell = player ? std::to_string(static_cast<int>(player->getX()) / 16) + "," +
                                          std::to_string(static_cast<int>(player->getY()) / 16)
                                    : std::string("none");
    if (cell != lastCell) {
        TRACE(DEVICE_PROBE + "step " + std::to_string(steps) + ": player at " + cell);
        lastCell = cell;
    }
    // Without a live player the last look is left as it was, so a player who comes back looking
    // the same gets a new cell line but no new look line.
    if (player) {
        const std::string look = Script::getGameAttribute("Player State").toString() + " facing " +
                                 Script::getGameAttribute("Player Direction").toString() + ", drawn as \"" +
                                 player->getAnimation() + "\"";
        if (look != lastLook) {
            TRACE(DEVICE_PROBE + "step " + std::to_string(steps) + ": player " + look);
            lastLook = look;
        }
    }
    watch();
    // Checked last, so the changes of the final step are traced before the summary.
    if (_EndStep > 0 && steps >= _EndStep) end(player);
}

// Collects live actors that have either behaviour, and returns an empty list while there is no
// engine or actor table. An actor with both behaviours appears once and is handled by both halves
// of watch().
std::vector<com::quorbel::ActorPtr> DeviceProbe::watched() {
    std::vector<com::quorbel::ActorPtr> list;
    auto* engine = com::quorbel::Engine::get();
    if (!engine || !engine->allActors) return list;
    engine->allActors->forEachValue([&](com::quorbel::ActorPtr& a) {
        if (a && a->isAlive() && (a->hasBehavior(MOVER) || a->hasBehavior(JUMPER))) list.push_back(a);
    });
    // Sorting by id makes the transcript independent of the order in which the actor table is
    // walked.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->getID() < b->getID(); });
    return list;
}

void DeviceProbe::watch() {
    const std::string at = DEVICE_PROBE + "step " + std::to_string(steps) + ": ";
    for (const auto& a : watched()) {
        // The first lookup creates an entry with an empty cell and a floor state of -1. Neither
        // can equal a real reading, so an actor's first sighting is always traced.
        auto& s = seen[a->getID()];
        if (a->hasBehavior(MOVER)) {
            const std::string cell = cellOf(a);
            if (cell != s.cell) {
                TRACE(at + a->toString() + " at " + cell);
                s.cell = cell;
            }
        }
        if (a->hasBehavior(JUMPER)) {
            const int onFloor = OrvintEngine::isOnFloor(a) ? 1 : 0;
            const double z = OrvintEngine::gridActorPosition(2, a);
            if (onFloor != s.onFloor) {
                std::string line =
                    at + a->toString() + (onFloor ? " on the floor at height " : " in the air at height ") + tenths(z);
                // The peak is given only on a landing after a seen flight (state 0 to 1), not on
                // first sight (-1 to 1). A jumper that leaves the floor at 0, rises to 24.3 and
                // lands at 0 is written as "on the floor at height 0.0, the highest 24.3".
                if (onFloor && s.onFloor == 0 && s.highest > z) line += ", the highest " + tenths(s.highest);
                TRACE(line);
                s.onFloor = onFloor;
                // Each change of contact restarts the peak at the present height, so one jump's
                // peak does not carry into the next.
                s.highest = z;
            }
            s.highest = std::max(s.highest, z);
        }
    }
}

void DeviceProbe::end(const com::quorbel::ActorPtr& player) {
    const std::string at = DEVICE_PROBE + "step " + std::to_string(steps) + ": ";
    // Without a player, or when its data is not a VActor, this line is left out and the rest of
    // the summary still follows.
    if (const auto va = player ? std::dynamic_pointer_cast<VActor>(player->orvintData) : nullptr) {
        const auto whole = [](double v, double unit) { return std::to_string(static_cast<int>(std::floor(v / unit))); };
        // The grid's y comes first, then x, then the level. The level's unit is held to at least 1
        // so that a tile height of 0 cannot divide by zero.
        TRACE(at + "the player stands on cell " + whole(va->gy, 16) + "," + whole(va->gx, 16) + "," +
              whole(va->gz, std::max(1, OrvintEngine::getTileDimension(2))) + ", drawn as \"" +
              player->getAnimation() + "\"");
    }
    for (const auto& a : watched()) {
        TRACE(at + a->toString() + " stands at " + tenths(a->getX()) + "," + tenths(a->getY()) + ", velocity " +
              tenths(a->getXVelocity()) + "," + tenths(a->getYVelocity()));
    }
    TRACE(at + "HP " + Script::getGameAttribute("HP").toString() + ", the run is done");
    Script::exitGame();
}

}  // namespace scripts::enginetest

using scripts::enginetest::DeviceProbe;
ORVINT_REGISTER_CLASS(DeviceProbe, "scripts.enginetest.DeviceProbe", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<DeviceProbe>(0, nullptr); });
    c.field("_Game", &DeviceProbe::_Game).field("_EndStep", &DeviceProbe::_EndStep);
}
