/*
 * Makes an actor an isometric floor piece and enters it in the engine's grid, in two stages. The
 * first, in init, sets up image, offsets and origin, marks the actor's cell as floor and shouts
 * Ready. The second, on the Initialize event, writes slopes and intercepts for the cell, if the
 * piece is sloped at all. Both find the cell through the same helper, and the grid data is kept by
 * the engine per cell, not per actor.
 */
#include "scripts/iso/Design_24_24_IsometricFloor.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

namespace scripts {

using com::quorbel::models::actor::ActorType;
using platform::core::truncTo;

namespace {

// A grid position in the order the engine's cell calls take it: row, column, level.
struct Cell {
    std::int32_t row, column, level;
};

// The axes are crossed over: the row comes from grid axis 1 (y) and the column from axis 0 (x),
// while the level comes from axis 2 (z). Swapping the first two would mark the mirrored cell, for
// example row 3, column 5 instead of row 5, column 3.
Cell cellOf(const com::quorbel::ActorPtr& actor) {
    return {OrvintEngine::rowAtGridY(OrvintEngine::gridActorPosition(1, actor)),
            OrvintEngine::columnAtGridX(OrvintEngine::gridActorPosition(0, actor)),
            OrvintEngine::levelAtGridZ(OrvintEngine::gridActorPosition(2, actor))};
}

}  // namespace

Design_24_24_IsometricFloor::Design_24_24_IsometricFloor(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                         com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"Image Actor", "ImageActor"},
        {"X Offset", "XOffset"},
        {"Y Offset", "YOffset"},
        {"X Origin", "XOrigin"},
        {"Y Origin", "YOrigin"},
        {"Image File", "ImageFile"},
        {"Use Image File", "UseImageFile"},
        {"Draw Stack Offset", "DrawStackOffset"},
        {"Animation Bit", "AnimationBit"},
        {"Slope X", "SlopeX"},
        {"Slope Y", "SlopeY"},
        {"Intercept X", "InterceptX"},
        {"Intercept Y", "InterceptY"},
        {"r", "_r"},
        {"c", "_c"},
        {"l", "_l"},
        {"Full Bit", "_FullBit"},
        {"Light Blocker", "_LightBlocker"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_24_24_IsometricFloor::init() {
    auto actor = getActor();
    if (!actor) return;
    // The raw image takes precedence over the animation flag, and just the animated image actor
    // keeps the piece simulated.
    if (UseImageFile) {
        OrvintEngine::makeActorIsometric2(actor, 2, ImageFile);
    } else if (AnimationBit) {
        actor->makeAlwaysSimulate();
        OrvintEngine::makeActorIsometric(actor, 2, ImageActor.getObjectAs<ActorType>(), true);
    } else {
        OrvintEngine::makeActorIsometric(actor, 2, ImageActor.getObjectAs<ActorType>(), false);
    }
    // The stack offset and the drawing offsets are cut to whole numbers, so 16.7 is used as 16;
    // the origins below keep their fractions.
    OrvintEngine::setDrawStackOffset(actor, truncTo<std::int32_t>(DrawStackOffset));
    OrvintEngine::setOffset(1, truncTo<std::int32_t>(XOffset), actor);
    OrvintEngine::setOffset(2, truncTo<std::int32_t>(YOffset), actor);
    OrvintEngine::setOriginX(actor, XOrigin);
    OrvintEngine::setOriginY(actor, YOrigin);
    const Cell cell = cellOf(actor);
    // The cell is marked before Ready goes out, so a listener that looks at the grid already finds
    // the floor there.
    OrvintEngine::setFloor(cell.row, cell.column, cell.level, true);
    if (_LightBlocker) OrvintEngine::setLightBlocker(actor, true);
    actor->shout("_customEvent_Ready", Dyn());
}

void Design_24_24_IsometricFloor::forwardMessage(const std::string&) {}

// Slopes wait for this event because values from the map placement have arrived by then. A flat
// piece leaves early and its intercepts are not written, nor is an earlier slope mark on the cell
// cleared.
void Design_24_24_IsometricFloor::_customEvent_Initialize() {
    auto actor = getActor();
    if (!actor) return;
    // Only both slopes exactly 0 mean flat: a NaN counts as sloped.
    if (SlopeX == 0 && SlopeY == 0) return;
    // The cell is worked out again instead of being kept from init, so an actor moved in between
    // writes its slope where it stands now.
    const Cell cell = cellOf(actor);
    _r = cell.row;
    _c = cell.column;
    _l = cell.level;
    // The cell passes through the registered fields, where scripts can read it, and is turned back
    // into whole numbers for the engine calls.
    const auto r = truncTo<std::int32_t>(_r), c = truncTo<std::int32_t>(_c), l = truncTo<std::int32_t>(_l);
    // All five values go to the same cell. With SlopeX 0.5 and SlopeY 0 the cell counts as sloped
    // and the 0 is written too, so no older y slope stays behind.
    OrvintEngine::setSloped(r, c, l, true);
    OrvintEngine::setSlopeX(r, c, l, SlopeX);
    OrvintEngine::setSlopeY(r, c, l, SlopeY);
    OrvintEngine::setIntX(r, c, l, InterceptX);
    OrvintEngine::setIntY(r, c, l, InterceptY);
}

}  // namespace scripts

using scripts::Design_24_24_IsometricFloor;

ORVINT_REGISTER_CLASS(Design_24_24_IsometricFloor, "scripts.Design_24_24_IsometricFloor",
                      com::quorbel::behavior::ActorScript) {
    using F = Design_24_24_IsometricFloor;
    // The actor is taken from the second argument; with fewer arguments an empty value is
    // converted instead, and both init and the event return early if there is no actor.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<F>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("ImageActor", &F::ImageActor)
        .field("XOffset", &F::XOffset)
        .field("YOffset", &F::YOffset)
        .field("XOrigin", &F::XOrigin)
        .field("YOrigin", &F::YOrigin)
        .field("ImageFile", &F::ImageFile)
        .field("UseImageFile", &F::UseImageFile)
        .field("DrawStackOffset", &F::DrawStackOffset)
        .field("AnimationBit", &F::AnimationBit)
        .field("SlopeX", &F::SlopeX)
        .field("SlopeY", &F::SlopeY)
        .field("InterceptX", &F::InterceptX)
        .field("InterceptY", &F::InterceptY)
        .field("_r", &F::_r)
        .field("_c", &F::_c)
        .field("_l", &F::_l)
        .field("_FullBit", &F::_FullBit)
        .field("_LightBlocker", &F::_LightBlocker)
        .method("_customEvent_Initialize", &F::_customEvent_Initialize);
}
