/*
 * Creates orbiting spikeballs from a flat, comma-separated list of numbers. init sets one timer,
 * and its task runs walk, which reads five pieces a record, checks them, creates an actor, places
 * it at its starting point and writes the orbit's centre and speed into its "Rotate Around Point"
 * behaviour. A bad record is traced and skipped without stopping those after it. The fields hold
 * the values of the record last read.
 */
#include "scripts/enemies/Design_419_419_SpikeballHandler.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "isometric/render/RoomLayer.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "scripts/enemies/DataPieces.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Handler = Design_419_419_SpikeballHandler;

Design_419_419_SpikeballHandler::Design_419_419_SpikeballHandler(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    static constexpr std::pair<const char*, const char*> NAMES[] = {
        {"Spikeball Data", "_SpikeballData"},
        {"Data Array", "DataArray"},
        {"i", "_i"},
        {"n", "_n"},
        {"x", "_x"},
        {"y", "_y"},
        {"a1", "_a1"},
        {"a2", "_a2"},
        {"a3", "_a3"},
        {"a4", "_a4"},
        {"a5", "_a5"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_419_419_SpikeballHandler::init() {
    std::weak_ptr<Handler> weak = std::static_pointer_cast<Handler>(shared_from_this());
    runLater(WALK_MS, Dynamic::function([weak](DynamicArray&) {
                 if (auto me = weak.lock()) me->walk();
                 return Dynamic();
             }));
}

void Design_419_419_SpikeballHandler::forwardMessage(const std::string&) {}

void Design_419_419_SpikeballHandler::walk() {
    auto w = getWrapper();
    if (!w || !w->enabled || DataArray.empty()) return;
    const DynamicArray pieces = datapieces::commaPieces(DataArray);
    _SpikeballData = Dynamic::array(pieces);
    if (pieces.empty()) return;
    TRACE(std::string(NAME) + " " + _SpikeballData.toString());
    // The map's strips and levels; the game's own without a map.
    const bool map = OrvintEngine::currentMap() != nullptr;
    const double strip = map ? OrvintEngine::getDimension(0) : 192;
    const double level = map ? OrvintEngine::getTileDimension(2) : 32;
    auto type = Script::getActorType(SPIKEBALL);
    std::int32_t record = 0;
    // Twelve pieces make three passes, at 0, 5 and 10, the last with just two pieces of its own;
    // reads beyond the end are left to pieceNumber.
    for (std::size_t i = 0; i < pieces.size(); i += 5) {
        _i = static_cast<double>(i);
        // Counted from 1 and before any skip, so the number in a trace is the record's place in
        // the data.
        ++record;
        _a1 = datapieces::pieceNumber(pieces, i);
        _a2 = datapieces::pieceNumber(pieces, i + 1);
        _a3 = datapieces::pieceNumber(pieces, i + 2);
        _a4 = datapieces::pieceNumber(pieces, i + 3);
        _a5 = datapieces::pieceNumber(pieces, i + 4);
        const std::string head = std::string(NAME) + ": record " + std::to_string(record) + " skipped: ";
        if (!type) {
            TRACE(head + "no actor type " + std::to_string(SPIKEBALL) + ".");
            continue;
        }
        const std::pair<double, const char*> checks[] = {
            {_a1, "x"}, {_a2, "y"}, {_a3, "level"}, {_a4, "distance"}, {_a5, "speed"}};
        const char* bad = nullptr;
        for (const auto& [value, what] : checks) {
            // The first bad value is kept, so the trace names the leftmost one.
            if (!bad && !std::isfinite(value)) bad = what;
        }
        // The ball starts at its full distance to the right of the centre, in the strip of its
        // level. For 50, 60, 2, 30 with strips 192 wide and levels 32 high, x is 50 + 30 + 384 =
        // 464, y is 60 and the height given below is 64.
        _x = _a1 + _a4 + strip * _a3;
        _y = _a2;
        // Finite parts can still add up to infinity, as 1e308 and 1e308 do, so the sum has its own
        // check.
        if (!bad && !std::isfinite(_x)) bad = "x";
        if (bad) {
            TRACE(head + bad + " is not a number.");
            continue;
        }
        // The point 1, 1 is a placeholder; placeActor moves the ball to its real place once it is
        // known to exist.
        room_layer::createRecycledActor(type, 1, 1);
        auto ball = Script::getLastCreatedActor();
        if (!ball) {
            if (!noActorTraced_) {
                noActorTraced_ = true;
                TRACE(std::string(NAME) + ": no actor made of type " + std::to_string(SPIKEBALL) + ".");
            }
            continue;
        }
        datapieces::placeActor(ball, _x, _y, level * _a3);
        // The centre leaves out the distance: in the example above it is 384 + 50 = 434, which is
        // 30 from the ball's 464. The level's strip has to be in both, or the ball would circle a
        // point in another strip.
        ball->setValue("Rotate Around Point", "CenterX", Dynamic(strip * _a3 + _a1));
        ball->setValue("Rotate Around Point", "CenterY", Dynamic(_a2));
        ball->setValue("Rotate Around Point", "Speed", Dynamic(_a5));
    }
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_419_419_SpikeballHandler, "scripts.Design_419_419_SpikeballHandler",
                      com::quorbel::behavior::SceneScript) {
    using S = scripts::Design_419_419_SpikeballHandler;
    // The arguments are ignored; the data arrives through the fields registered below.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<S>(0, nullptr); });
    c.field("_SpikeballData", &S::_SpikeballData)
        .field("DataArray", &S::DataArray)
        .field("_i", &S::_i)
        .field("_n", &S::_n)
        .field("_x", &S::_x)
        .field("_y", &S::_y)
        .field("_a1", &S::_a1)
        .field("_a2", &S::_a2)
        .field("_a3", &S::_a3)
        .field("_a4", &S::_a4)
        .field("_a5", &S::_a5);
}
