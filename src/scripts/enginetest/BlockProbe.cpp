/*
 * Plays a fixed list of editor actions through simulated keys and traces which blocks are alive
 * after each, so that placing and deleting can be followed in the log. A timer started in init
 * calls tick, whose runs alternate: one sets up the editor and presses a key, the next releases it
 * and lists the blocks. held_ tells the two apart and step_ points at the next action. Kill events
 * are counted on the side.
 */
#include "scripts/enginetest/BlockProbe.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <iterator>

namespace scripts::enginetest {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

constexpr const char* BLOCK_EDITOR = "Editor Behavior";
constexpr std::int32_t BLOCK_GROUP = 11;
constexpr std::int32_t BLOCK_TAGGED = 2701, BLOCK_PLAIN = 2702;

void blockTrace(const std::string& line) { platform::core::trace(Dynamic("Block Probe: " + line)); }

// An unknown type clears the selection instead of keeping the old one.
void chooseBlock(std::int32_t type, const char* special) {
    const auto t = Script::getActorType(type);
    Script::setValueForScene(BLOCK_EDITOR, "_SelectedBlock", t ? Dynamic(std::static_pointer_cast<platform::core::Object>(t)) : Dynamic());
    Script::setValueForScene(BLOCK_EDITOR, "_Special", Dynamic(special));
}

// The live blocks, each as its type's name and its cell (row, column, level).
std::string liveBlocks() {
    std::string out;
    const auto group = Script::getActorGroup(BLOCK_GROUP);
    if (!group) return " (no group)";
    for (const auto& a : group->list) {
        // The group may still list blocks that are dead or recycled; counting them would hide a
        // deletion.
        if (!a || a->dead || a->recycled) continue;
        out += " " + (a->getType() ? a->getType()->name : std::string("?")) + "@" +
               std::to_string(OrvintEngine::rowAtGridY(OrvintEngine::gridActorPosition(1, a))) + "," +
               std::to_string(OrvintEngine::columnAtGridX(OrvintEngine::gridActorPosition(0, a))) + "," +
               std::to_string(OrvintEngine::levelAtGridZ(OrvintEngine::gridActorPosition(2, a)));
    }
    return out.empty() ? " none" : out;
}

// With type 0 the selection stays, and special is passed on only if the control is "enter"; a
// cursor step changes neither.
struct BlockStep {
    const char* what;
    std::int32_t type;      // 0: the selection stays
    const char* special;
    const char* control;
};

// Each step: the choice, then its control pressed in one logic step and released in the next.
const BlockStep BLOCK_STEPS[] = {
    {"place tagged at 0,0", BLOCK_TAGGED, "", "enter"},
    {"cursor right", 0, "", "right"},
    {"place plain at 0,1", BLOCK_PLAIN, "", "enter"},
    {"delete plain at 0,1", BLOCK_PLAIN, "Delete", "enter"},
    {"cursor left", 0, "", "left"},
    {"delete tagged at 0,0", 0, "Delete", "enter"},
    {"delete where nothing is", 0, "Delete", "enter"},
    {"place tagged", BLOCK_TAGGED, "", "enter"},
    {"place tagged on it", 0, "", "enter"},
    {"delete one of the pair", 0, "Delete", "enter"},
    {"delete the other", 0, "Delete", "enter"},
};

}  // namespace

BlockProbe::BlockProbe(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {}

void BlockProbe::init() {
    std::weak_ptr<BlockProbe> weak = std::static_pointer_cast<BlockProbe>(shared_from_this());
    // After the editor's palette set-up (10 ms); a press and its release take a run each.
    Script::runPeriodically(50, Dynamic::function([weak](DynamicArray&) {
                                if (auto me = weak.lock()) me->tick();
                                return Dynamic();
                            }));
}

void BlockProbe::tick() {
    // The release comes a run after the press, so the editor has time to see the key held, and the
    // list shows the step's result. The first step is pressed in run 1 and reported in run 2.
    if (!held_.empty()) {
        Script::simulateKeyRelease(held_);
        held_.clear();
        blockTrace("blocks:" + liveBlocks());
        return;
    }
    if (step_ >= static_cast<int>(std::size(BLOCK_STEPS))) {
        blockTrace("kill events: " + std::to_string(kills_));
        Script::exitGame();
    }
    // step_ moves on at the press, so the release run needs only held_.
    const BlockStep& s = BLOCK_STEPS[step_++];
    blockTrace(s.what);
    // "delete tagged at 0,0" comes here with type 0: it sets "Delete" while the plain type chosen
    // two steps earlier stays selected.
    if (s.type != 0) chooseBlock(s.type, s.special);
    else if (std::string(s.control) == "enter") Script::setValueForScene(BLOCK_EDITOR, "_Special", Dynamic(s.special));
    held_ = s.control;
    Script::simulateKeyPress(held_);
}

// Counts and traces at once, so each event shows up in the log between the steps around it.
void BlockProbe::_customEvent_T() {
    ++kills_;
    blockTrace("T");
}

}  // namespace scripts::enginetest

ORVINT_REGISTER_CLASS(scripts::enginetest::BlockProbe, "scripts.enginetest.BlockProbe", com::quorbel::behavior::SceneScript) {
    using P = scripts::enginetest::BlockProbe;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<P>(0, nullptr); });
    // Registered so that the event can be reached by its name; no code of the probe calls it
    // directly.
    c.method("_customEvent_T", &P::_customEvent_T);
}
