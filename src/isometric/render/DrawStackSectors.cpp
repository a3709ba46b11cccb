// DrawStack: its sectors.
// Sections: showing and hiding sectors · what the shown sectors make visible, redrawn and lit.
#include "isometric/render/DrawStack.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/light/IsometricLight.h"
#include "isometric/core/IsoErrors.h"

#include <algorithm>

using com::quorbel::models::Actor;

namespace {

// Accepts 0 to MAX_SECTOR - 1. Anything else is reported under the caller's own code, and the
// caller then returns before it writes a flag or runs updateSector, so a bad number changes
// nothing.
bool validSector(std::int32_t sector, const char* code, const char* operation) {
    if (sector >= 0 && sector < DrawStack::MAX_SECTOR) return true;
    IsoErrors::report(code, std::string("Invalid sector in ") + operation + ". " + std::to_string(sector) +
                                           "/" + std::to_string(DrawStack::MAX_SECTOR));
    return false;
}

// The per-sector loops run 0..MAX_SECTOR_LOADED, which the scene build keeps below MAX_SECTOR;
// a value set by name past it reads no further than the flags there are.
std::int32_t lastSector() { return std::min(DrawStack::state().MAX_SECTOR_LOADED, DrawStack::MAX_SECTOR - 1); }

// A sector outside the flag list counts as hidden, so the loops may ask about a number the list
// does not reach.
bool shown(std::int32_t sector) {
    const auto& v = DrawStack::state().visibleSectors;
    return sector >= 0 && std::size_t(sector) < v.size() && v[std::size_t(sector)];
}

// An actor without redraw flags, or with fewer flags than the sector number, asks for no redraw
// there. The cast turns a negative sector into a huge index, which the size test turns away.
bool redrawIn(const Actor& actor, std::int32_t sector) {
    return actor.redrawFlagSector && std::size_t(sector) < actor.redrawFlagSector->size() &&
           (*actor.redrawFlagSector)[std::size_t(sector)];
}

}  // namespace

// Searches the actor's own sector list, since one actor may belong to several sectors. An actor
// without a list is in none, so updateSector leaves it hidden even when all sectors are shown.
bool DrawStack::inSector(const Actor& actor, std::int32_t sector) {
    return actor.sectorData &&
           std::find(actor.sectorData->begin(), actor.sectorData->end(), sector) != actor.sectorData->end();
}

// ---- showing and hiding sectors ----

void DrawStack::showAllSectors() {
    // The assign sets the length as well as the values, so the list has MAX_SECTOR flags whatever
    // it held before.
    state().visibleSectors.assign(std::size_t(MAX_SECTOR), true);
    updateSector();
}

void DrawStack::hideAllSectors() {
    state().visibleSectors.assign(std::size_t(MAX_SECTOR), false);
    updateSector();
}

// Changes one flag and leaves the others, so sectors already shown stay shown.
void DrawStack::showSector(std::int32_t sector) {
    if (!validSector(sector, "DS06", "showSector")) return;
    state().visibleSectors[std::size_t(sector)] = true;
    updateSector();
}

void DrawStack::hideSector(std::int32_t sector) {
    if (!validSector(sector, "DS07", "hideSector")) return;
    state().visibleSectors[std::size_t(sector)] = false;
    updateSector();
}

// Shows every sector except the given one. An actor listed in sectors 3 and 4 survives
// showXORSector(3), because sector 4 still shows it.
void DrawStack::showXORSector(std::int32_t sector) {
    if (!validSector(sector, "DS08", "showXORSector")) return;
    state().visibleSectors.assign(std::size_t(MAX_SECTOR), true);
    state().visibleSectors[std::size_t(sector)] = false;
    updateSector();
}

// The reverse of showXORSector: the given sector is the one left shown, so hideXORSector(2) hides
// all but 2.
void DrawStack::hideXORSector(std::int32_t sector) {
    if (!validSector(sector, "DS09", "hideXORSector")) return;
    state().visibleSectors.assign(std::size_t(MAX_SECTOR), false);
    state().visibleSectors[std::size_t(sector)] = true;
    updateSector();
}

// ---- what the shown sectors make visible, redrawn and lit ----

void DrawStack::updateSector() {
    const std::int32_t last = lastSector();
    // By index: the registry is the isometric engine's, and nothing here adds to it.
    auto& registry = IsometricActor::state().isometricRegistry;
    for (std::size_t k = 0; k < registry.size(); ++k) {
        const auto actor = registry[k];
        if (!actor) continue;
        // Hidden first, then shown again by the first shown sector that holds the actor; one such
        // sector is enough.
        IsometricActor::setSectorVisible(actor, false);
        for (std::int32_t i = 0; i <= last; ++i) {
            if (shown(i) && inSector(*actor, i)) {
                IsometricActor::setSectorVisible(actor, true);
                break;
            }
        }
    }
    for (std::size_t k = 0; k < registry.size(); ++k) {
        const auto actor = registry[k];
        if (!actor) continue;
        actor->redrawFlag = false;
        for (std::int32_t i = 0; i <= last; ++i) {
            // All three tests must hold for the same sector. An actor in sectors 1 and 2 with a
            // redraw flag for 1 alone is visible but not redrawn while only 2 is shown.
            if (shown(i) && inSector(*actor, i) && redrawIn(*actor, i)) {
                actor->redrawFlag = true;
                break;
            }
        }
    }
    auto& s = state();
    const std::int32_t buckets = std::min(s.stackSize, MBSL);
    for (std::int32_t b = 0; b < buckets; ++b) {
        const auto& bucket = s.buckets[std::size_t(b)];
        for (std::size_t k = 0; k < bucket.size(); ++k) {
            const auto& e = bucket[k];
            if (!e) continue;
            const auto owner = e->owner.lock();
            const std::int32_t face = e->plane;
            // Unlit before the owner is looked at, so a piece whose owner is gone ends up unlit
            // instead of keeping its last state.
            IsometricActor::setFaceLit(e, face, false);
            if (!owner) continue;
            for (std::int32_t i = 0; i <= last; ++i) {
                // The owner's sector being shown is not enough: the face must also be marked for
                // that sector, which preOptimizeWalls does for the pieces it files.
                if (shown(i) && inSector(*owner, i) && IsometricActor::hasSectorFace(e, face, i)) {
                    IsometricActor::setFaceLit(e, face, true);
                    break;
                }
            }
        }
    }
    // Comes last, once visibility, redraw flags and lit faces are settled for the new set of
    // sectors.
    IsometricLight::updateAllLights();
}
