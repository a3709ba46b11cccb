/*
 * Runs a room with enemies by itself and traces what happens until the player is killed or the end
 * step comes. init() loads the assets and begins the game, and the room's start arrives separately
 * as an Initialize event, which sets the timer and may build a path graph. Each step then traces
 * changes, focuses the camera and picks one path-finding Crawler once the room has started, and
 * compares the shots with those of the step before. The kill is detected by reading the DeviceLog,
 * so the probe depends on the exact text written there.
 */
#include "scripts/enginetest/EnemyRoomProbe.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/VActor.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/nav/AITools.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "scripts/enginetest/DeviceLog.h"

#include <algorithm>
#include <cmath>

namespace scripts::enginetest {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

const std::string PREFIX = std::string(EnemyRoomProbe::NAME) + ": ";
// MONSTERS, SHOTS and HAZARDS are group ids for getActorGroup(), while CRAWLER and SPIKEBALL are
// actor type ids compared with getType()->ID. The two kinds are not interchangeable.
constexpr std::int32_t MONSTERS = 9;
constexpr std::int32_t CRAWLER = 738;
constexpr std::int32_t SHOTS = 20;
constexpr std::int32_t HAZARDS = 21;
constexpr std::int32_t SPIKEBALL = 734;

// The Pit's hall as its map draws it, from row 1 and column 1: floor ".", the gap " ", the pillar "#".
constexpr const char* HALL[] = {
    "......", "......", "      ", "......", "....#..", ".......", "......", "......", "......", "......",
};

std::string stepText(std::int32_t step) { return "step " + std::to_string(step) + ": "; }

com::quorbel::ActorPtr livePlayer() {
    com::quorbel::ActorPtr player;
    if (const auto group = Script::getActorGroup(0)) {
        for (const auto& a : group->list) {
            // No break here: a later live actor replaces an earlier one, and the result stays null
            // when the group has none.
            if (a && a->isAlive()) player = a;
        }
    }
    return player;
}

// A VActor's grid point in whole pixels.
std::string gridText(const VActor& va) {
    // Rounded to the nearest pixel, unlike cellOf(), which floors: an x of 15.6 reads as 16 here
    // although it still lies in cell 0.
    return std::to_string(std::lround(va.gx)) + "," + std::to_string(std::lround(va.gy)) + "," +
           std::to_string(std::lround(va.gz));
}

// An actor's cell as row, column, level: of its VActor's grid point, else of its place on the
// level strips.
std::string cellOf(const com::quorbel::ActorPtr& a) {
    const auto whole = [](double v, double unit) { return std::to_string(static_cast<int>(std::floor(v / unit))); };
    if (const auto va = std::dynamic_pointer_cast<VActor>(a->orvintData)) {
        // For example, a grid point with x 40, y 20 and z 32 gives "1,2,1": row 20 / 16, column 40
        // / 16, level 32 / 32, each floored.
        return whole(va->gy, 16) + "," + whole(va->gx, 16) + "," + whole(va->gz, 32);
    }
    // Axis 1 is asked first because the row leads in the text, as in the branch above.
    return whole(OrvintEngine::gridActorPosition(1, a), 16) + "," + whole(OrvintEngine::gridActorPosition(0, a), 16) +
           "," + whole(OrvintEngine::gridActorPosition(2, a), 32);
}

}  // namespace

EnemyRoomProbe::EnemyRoomProbe(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    nameMap["Game"] = "_Game";
    nameMap["Game Timer"] = "_GameTimer";
    nameMap["Build Graph"] = "_BuildGraph";
    nameMap["End Step"] = "_EndStep";
}

void EnemyRoomProbe::init() {
    for (const auto& library : ResourceHandler::readIndex("orvint.xml")) ResourceHandler::readAssets(library);
    ResourceHandler::startMapProcessing();
    // Stops at the first call that returns true, and after 100 calls at the latest, so init cannot
    // hang here.
    for (int i = 0; i < 100 && !ResourceHandler::processNextMap(); ++i) {
    }
    if (OrvintEngine::beginGame(_Game)) {
        TRACE(PREFIX + "game " + _Game + " begun on scene " + std::to_string(Script::getCurrentScene()));
    } else {
        TRACE(PREFIX + "the game " + _Game + " did not begin");
    }
    std::weak_ptr<EnemyRoomProbe> weak = std::static_pointer_cast<EnemyRoomProbe>(shared_from_this());
    // Added even when the game did not begin, so step() still runs and can reach the end step. The
    // weak pointer keeps the listener from extending the probe's life.
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->step();
                               return Dynamic();
                           }));
}

void EnemyRoomProbe::_customEvent_Initialize() {
    // A repeated event must not reset the timer or build the graph again.
    if (started) return;
    started = true;
    Script::setGameAttribute("Game Timer", Dynamic(_GameTimer));
    TRACE(PREFIX + stepText(steps) + "room started; Game Timer " + Dynamic(_GameTimer).toString());
    if (_BuildGraph) buildGraph();
}

// Turns HALL into a graph of floor cells joined to their direct neighbours, without diagonals. The
// map as drawn gives 55 cells and 86 links. The gap row has no nodes, so the 12 cells above it
// have no link to the 43 below.
void EnemyRoomProbe::buildGraph() {
    AITools::createGraph(GRAPH, true);
    std::int32_t nodes = 0, links = 0;
    const std::int32_t rows = static_cast<std::int32_t>(std::size(HALL));
    auto floor = [&](std::int32_t r, std::int32_t c) {
        // Anything outside the drawing counts as no floor. This lets the link pass look one cell
        // past the edge, and copes with rows of different lengths.
        if (r < 0 || r >= rows || c < 0) return false;
        const std::string line = HALL[r];
        return c < static_cast<std::int32_t>(line.size()) && line[static_cast<std::size_t>(c)] == '.';
    };
    for (std::int32_t r = 0; r < rows; ++r) {
        // Eight columns cover the longest row, which has seven; floor() rejects the surplus.
        for (std::int32_t c = 0; c < 8; ++c) {
            if (!floor(r, c)) continue;
            // HALL is indexed from 0 but starts at the map's row 1 and column 1, so index 0,0
            // becomes the node "1,1".
            AITools::addNode(GRAPH, r + 1, c + 1, std::to_string(r + 1) + "," + std::to_string(c + 1));
            ++nodes;
        }
    }
    // A second pass, so that both ends of every link are already in the graph when they are
    // connected.
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < 8; ++c) {
            if (!floor(r, c)) continue;
            // Looking only right and down meets each neighbouring pair once. The pair is then
            // connected both ways but counted as one link.
            if (floor(r, c + 1)) {
                AITools::connectNode(GRAPH, r + 1, c + 1, r + 1, c + 2, 1, "");
                AITools::connectNode(GRAPH, r + 1, c + 2, r + 1, c + 1, 1, "");
                ++links;
            }
            if (floor(r + 1, c)) {
                AITools::connectNode(GRAPH, r + 1, c + 1, r + 2, c + 1, 1, "");
                AITools::connectNode(GRAPH, r + 2, c + 1, r + 1, c + 1, 1, "");
                ++links;
            }
        }
    }
    TRACE(PREFIX + stepText(steps) + "graph " + GRAPH + " of " + std::to_string(nodes) + " cells and " +
          std::to_string(links) + " links");
}

void EnemyRoomProbe::step() {
    // Steps that still arrive after end() has asked the game to exit are ignored, so the summary
    // is written once.
    if (done) return;
    ++steps;
    const std::int32_t sector = OrvintEngine::getCameraSector();
    if (sector != lastSector) {
        TRACE(PREFIX + stepText(steps) + "camera sector " + std::to_string(sector));
        lastSector = sector;
    }
    const auto player = livePlayer();
    const std::string cell = player ? cellOf(player) : std::string("none");
    if (cell != lastCell) {
        TRACE(PREFIX + stepText(steps) + "player at " + cell);
        lastCell = cell;
    }
    // The camera rests on the player's sector once she stands in the room: what wakes the
    // monsters of that sector.
    if (started && player && !cameraFocused) {
        // Set before the shout, and never cleared here, so the camera event is sent once per run.
        cameraFocused = true;
        TRACE(PREFIX + stepText(steps) + "the camera focuses on the player");
        player->shout("_customEvent_CameraInitialize", Dynamic());
    }
    std::int32_t monsters = 0;
    com::quorbel::ActorPtr firstCrawler;
    if (const auto group = Script::getActorGroup(MONSTERS)) {
        for (const auto& a : group->list) {
            if (!a || !a->isAlive()) continue;
            ++monsters;
            // Takes the first live Crawler in the group's order; an actor without a type is
            // counted as a monster but passed over here.
            if (!firstCrawler && a->getType() && a->getType()->ID == CRAWLER) firstCrawler = a;
        }
    }
    if (monsters != lastMonsters) {
        TRACE(PREFIX + stepText(steps) + std::to_string(monsters) + " monsters alive");
        lastMonsters = monsters;
    }
    // The first Crawler placed finds its way over the graph; the others walk straight.
    if (_BuildGraph && started && !pathfinderChosen && firstCrawler) {
        // The choice is made once. If this Crawler dies, no other takes over its path finding.
        pathfinderChosen = true;
        firstCrawler->setValue("Enemy Manager", "_PathfindingSteps", Dynamic(1));
        TRACE(PREFIX + stepText(steps) + firstCrawler->toString() + " walks by " + GRAPH);
    }
    // Each second: the shots in flight (they come and go: the recyclers end them) and where each
    // spikeball stands from the point it circles.
    if (steps % 100 == 0) {
        std::int32_t shots = 0;
        if (const auto group = Script::getActorGroup(SHOTS)) {
            // The condition is added as 0 or 1, so this counts the live shots.
            for (const auto& a : group->list) shots += a && a->isAlive();
        }
        std::string balls;
        if (const auto group = Script::getActorGroup(HAZARDS)) {
            for (const auto& a : group->list) {
                if (!a || !a->isAlive() || !a->getType() || a->getType()->ID != SPIKEBALL) continue;
                // From the centre in grid space: a VActor's grid point (x along the level strips), or
                // the actor's own centre.
                double x = a->getXCenter(), y = a->getYCenter();
                if (const auto va = std::dynamic_pointer_cast<VActor>(a->orvintData)) {
                    // The levels lie side by side along x, so the level number times the map's x
                    // dimension is added. With a dimension of 320, z 40 and x 50 give 320 * 1 + 50
                    // = 370. This puts the point in the same space as the centre it is compared
                    // with below.
                    x = OrvintEngine::getDimension(0) * std::floor(va->gz / 32) + va->gx;
                    y = va->gy;
                }
                const double dx = x - a->getValue("Rotate Around Point", "CenterX").asNumber();
                const double dy = y - a->getValue("Rotate Around Point", "CenterY").asNumber();
                balls += ", spikeball at " + std::to_string(static_cast<int>(std::lround(dx))) + "," +
                         std::to_string(static_cast<int>(std::lround(dy))) + " from its centre";
            }
        }
        if (shots > 0 || !balls.empty()) {
            TRACE(PREFIX + stepText(steps) + std::to_string(shots) + " shots in flight" + balls);
        }
        // Each Crawler's animation, grid point and screen point (its frame's corner) beside the
        // player's grid point: what a window test looks for in its picture.
        const auto pv = player ? std::dynamic_pointer_cast<VActor>(player->orvintData) : nullptr;
        const auto group = Script::getActorGroup(MONSTERS);
        // Crawlers are listed only after one has been chosen to find its way, which needs the
        // graph, and only while the player has a VActor.
        if (pathfinderChosen && pv && group) {
            std::string crawlers;
            for (const auto& a : group->list) {
                if (!a || !a->isAlive() || !a->getType() || a->getType()->ID != CRAWLER) continue;
                if (const auto cv = std::dynamic_pointer_cast<VActor>(a->orvintData)) {
                    crawlers += a->toString() + " " + a->getAnimation() + " at " + gridText(*cv) + " drawn at " +
                                std::to_string(std::lround(a->getScreenX())) + "," +
                                std::to_string(std::lround(a->getScreenY())) + ", ";
                }
            }
            // Each Crawler's entry ends in a comma and a space, so the player's part can follow
            // directly.
            if (!crawlers.empty()) TRACE(PREFIX + stepText(steps) + crawlers + "the player at " + gridText(*pv));
        }
    }
    // Runs before both ways of ending, so a shot that vanishes on the last step is still traced.
    traceShotsGone();
    if (playerKilled()) {
        TRACE(PREFIX + stepText(steps) + "the HUD is told to kill the player");
        end();
        // Without this return, a kill on the end step would run end() twice.
        return;
    }
    if (steps >= _EndStep) end();
}

// Finds the shots that were alive last step and are not now. A shot seen at 120,48 on step 300 and
// missing on step 301 is traced on step 301 with 120,48, its last known place.
void EnemyRoomProbe::traceShotsGone() {
    const auto group = Script::getActorGroup(SHOTS);
    std::vector<Shot> now;
    if (group) {
        for (const auto& a : group->list) {
            // The text and the centre are copied now because the actor itself may no longer exist
            // when its end is noticed.
            if (a && a->isAlive()) now.push_back({a, a->toString(), a->getXCenter(), a->getYCenter()});
        }
    }
    for (const auto& was : shots) {
        const auto a = was.actor.lock();
        // Shots are matched by the actor object, not by their text. A lock that fails means the
        // actor has been destroyed, which counts as gone.
        const bool still = a && a->isAlive() && std::any_of(now.begin(), now.end(), [&](const Shot& s) {
                               return s.actor.lock() == a;
                           });
        if (still) continue;
        TRACE(PREFIX + stepText(steps) + was.text + " gone from " + std::to_string(std::lround(was.x)) + "," +
              std::to_string(std::lround(was.y)));
    }
    // Must come last: the loop above still needs the previous step's list.
    shots = std::move(now);
}

bool EnemyRoomProbe::playerKilled() {
    const auto& lines = DeviceLog::lines();
    bool killed = false;
    // The index persists between calls, so each log line is examined once. The loop goes on after
    // a match to mark the remaining lines as read.
    for (; hudLinesSeen < lines.size(); ++hudLinesSeen) {
        // The whole line has to match, sender, message and argument alike. A change to how
        // DeviceLog joins these parts or how numbers are described would make the kill go
        // unnoticed.
        killed = killed || lines[hudLinesSeen] == "HUD Behavior: _customBlock_hud_dmgplayer(999999)";
    }
    return killed;
}

void EnemyRoomProbe::end() {
    // Set before anything else so that step() does no more work while the game shuts down.
    done = true;
    TRACE(PREFIX + stepText(steps) + "HP " + Script::getGameAttribute("HP").toString());
    if (const auto group = Script::getActorGroup(MONSTERS)) {
        for (const auto& a : group->list) {
            if (!a || !a->isAlive()) continue;
            // Only monsters still alive are listed, so one that is missing from the summary had
            // died or left the group by then.
            TRACE(PREFIX + stepText(steps) + a->toString() + " HP " + a->getValue("Enemy Manager", "_HP").toString() +
                  " at " + cellOf(a));
        }
    }
    TRACE(PREFIX + stepText(steps) + "the run is done");
    Script::exitGame();
}

}  // namespace scripts::enginetest

using scripts::enginetest::EnemyRoomProbe;
// The fields and the Initialize event are registered by name, which is how the scene's data and
// messages reach them; renaming a member means keeping its string in step with the callers.
ORVINT_REGISTER_CLASS(EnemyRoomProbe, "scripts.enginetest.EnemyRoomProbe", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<EnemyRoomProbe>(0, nullptr); });
    c.field("_Game", &EnemyRoomProbe::_Game)
        .field("_GameTimer", &EnemyRoomProbe::_GameTimer)
        .field("_BuildGraph", &EnemyRoomProbe::_BuildGraph)
        .field("_EndStep", &EnemyRoomProbe::_EndStep)
        .method("_customEvent_Initialize", &EnemyRoomProbe::_customEvent_Initialize);
}
