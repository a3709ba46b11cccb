// Sections: state · buckets · sector map · errors · registration by name (all of DrawStack's
// members, whichever file defines them).
#include "isometric/render/DrawStack.h"

#include "isometric/core/IsoErrors.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::truncTo;

// ---- state ----

DrawStack::State& DrawStack::state() {
    // Built on the first call, so code that runs during another source's static initialization
    // still finds a complete state with its full-length arrays.
    static State s;
    return s;
}

// Assigns a fresh State into the one static object instead of replacing the object, so the field
// addresses handed out at registration stay valid. The error log lives in IsoErrors and is not
// touched here.
void DrawStack::resetStatics() { state() = State{}; }

// ---- buckets ----

std::int32_t DrawStack::bucketIndex(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t offset) {
    const auto& iso = OrvintIsometric::state();
    // A zero divisor set by name must not divide by zero: the quotients then count as 0.
    const double d = iso.bucketDivisor;
    // Each quotient is truncated on its own before the sum. With a divisor of 10, x 25, y 19, z 0
    // and offset 3 the bucket is 3 + 2 + 1 + 0 = 6, whereas dividing x + y as one number would
    // give 7. Truncation goes toward zero, so -5 and 5 both give 0.
    auto q = [d](double v) -> std::int64_t { return d == 0 ? 0 : truncTo<std::int32_t>(v / d); };
    // Summed in 64 bits: four 32-bit terms can pass the 32-bit range, and signed overflow would be
    // undefined.
    std::int64_t sum = std::int64_t(offset) + q(x) + q(y) + q(double(z) * iso.drawRatio);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::int32_t DrawStack::safeBucketIndex(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t offset) {
    // Negative indices collapse into bucket 0 and anything from 14000 up into bucket 13999, so the
    // result can index the bucket arrays directly.
    return std::clamp(bucketIndex(x, y, z, offset), 0, MBSL - 1);
}

namespace {

// Matches by identity and removes one entry only; an image filed twice keeps its second entry. The
// others keep their order, which matters because the frame draws a bucket from front to back.
void eraseFirst(std::vector<DrawStack::ActorPtr>& list, const Actor* a) {
    auto it = std::find_if(list.begin(), list.end(), [a](const DrawStack::ActorPtr& p) { return p.get() == a; });
    if (it != list.end()) list.erase(it);
}

}  // namespace

// The buckets hold image actors, not the actor passed in, so it is the images that are looked up.
// The index must be the one used for the push: no other bucket is searched, and an image that is
// not found is silently left alone.
void DrawStack::pullActor(const ActorPtr& actor, std::int32_t index) {
    if (!actor || index < 0 || index >= MBSL) return;
    auto& bucket = state().buckets[static_cast<std::size_t>(index)];
    if (auto image = actor->imageActor.lock()) eraseFirst(bucket, image.get());
    if (actor->secondaryImageEnabled) {
        if (auto image2 = actor->imageActor2.lock()) eraseFirst(bucket, image2.get());
    }
}

// Does not look for an existing entry, so an actor that changes bucket has to be pulled from its
// old one first or it is drawn from both. The bucket's shared pointer keeps the image alive while
// it is filed.
void DrawStack::pushActor(const ActorPtr& actor, std::int32_t index) {
    if (!actor || index < 0 || index >= MBSL) return;
    auto& bucket = state().buckets[static_cast<std::size_t>(index)];
    if (auto image = actor->imageActor.lock()) bucket.push_back(image);
    if (actor->secondaryImageEnabled) {
        // Appended after the first image, so within this bucket the second one is drawn later, on
        // top of it.
        if (auto image2 = actor->imageActor2.lock()) bucket.push_back(image2);
    }
}

// ---- sector map ----

std::vector<bool> DrawStack::sectorArray(std::int32_t row, std::int32_t column, std::int32_t level) {
    // The map nests level, then row, then column, unlike the parameter order. Its lists grow only
    // as far as cells were marked, so neighbouring rows can differ in length and each depth needs
    // its own bounds check.
    const auto& map = state().sectorMap;
    if (level < 0 || std::size_t(level) >= map.size()) return {};
    const auto& rows = map[std::size_t(level)];
    if (row < 0 || std::size_t(row) >= rows.size()) return {};
    const auto& columns = rows[std::size_t(row)];
    if (column < 0 || std::size_t(column) >= columns.size()) return {};
    // Returns a copy. A list built by setSectorArray ends at its highest marked id, not at
    // MAX_SECTOR, so callers must check its size before indexing.
    return columns[std::size_t(column)];
}

void DrawStack::setSectorArray(std::int32_t row, std::int32_t column, std::int32_t level,
                               const std::vector<std::int32_t>& sectors) {
    // Bounded by the grid the set-up describes, so a stray index cannot allocate without end.
    const auto& iso = OrvintIsometric::state();
    // The factor is applied in 64 bits so that a huge grid size cannot overflow. A size of 0 or
    // less counts as 1, which still allows indices 0..3; 10 rows allow 0..39.
    const std::int64_t maxLevel = std::int64_t(std::max(iso.nLevels, 1)) * 4;
    const std::int64_t maxRow = std::int64_t(std::max(iso.nRows, 1)) * 4;
    const std::int64_t maxColumn = std::int64_t(std::max(iso.nColumns, 1)) * 4;
    // Must come before the resizes below: a negative index converted to size_t would ask for an
    // enormous list.
    if (row < 0 || column < 0 || level < 0 || level >= maxLevel || row >= maxRow || column >= maxColumn) {
        TRACE_CLASS("DrawStack", "setSectorArray: cell (row " + std::to_string(row) + ", column " +
                                     std::to_string(column) + ", level " + std::to_string(level) +
                                     ") is outside 0.." + std::to_string(maxRow - 1) + ", 0.." +
                                     std::to_string(maxColumn - 1) + ", 0.." + std::to_string(maxLevel - 1) +
                                     "; nothing marked");
        return;
    }
    auto& map = state().sectorMap;
    // Each list grows before a reference into it is taken, since a resize may move its elements.
    // Lists never shrink here, so cells marked earlier are kept.
    if (map.size() <= std::size_t(level)) map.resize(std::size_t(level) + 1);
    auto& rows = map[std::size_t(level)];
    if (rows.size() <= std::size_t(row)) rows.resize(std::size_t(row) + 1);
    auto& columns = rows[std::size_t(row)];
    if (columns.size() <= std::size_t(column)) columns.resize(std::size_t(column) + 1);
    auto& entry = columns[std::size_t(column)];
    // Marks only accumulate: ids from earlier calls stay true. Ids 2 and 5 on an empty cell give
    // six entries, with 2 and 5 true and the rest false.
    for (std::int32_t id : sectors) {
        // A bad id is skipped without a trace, and the remaining ids are still marked.
        if (id < 0 || id >= MAX_SECTOR) continue;
        if (entry.size() <= std::size_t(id)) entry.resize(std::size_t(id) + 1, false);
        entry[std::size_t(id)] = true;
    }
    // Shows the whole entry, earlier marks included, and not just the ids of this call.
    TRACE_CLASS("DrawStack", "DEBUG: " + platform::core::toDynamic(entry).toString());
}

// Marks made by setSectorArray survive this call; resetStatics drops them with the rest of the
// state.
void DrawStack::sectorMapReset() {}

// ---- errors ----

void DrawStack::resetErrors() { IsoErrors::reset(); }

// ---- registration by name ----

namespace {

using Slots = std::vector<std::vector<DrawStack::ActorPtr>>;

// The fixed-length arrays keep their length when a script replaces them: the walks index them
// by bucket and sector id.
Slots fixedSlots(Slots slots) {
    // A longer array loses its tail, and a shorter one is padded with empty buckets.
    slots.resize(std::size_t(DrawStack::MBSL));
    return slots;
}
// Hands out a copy of all the slots, though the actors in them are shared. Changing the returned
// array has no effect on the stack until it is written back through setBuckets.
Slots getBuckets() { return DrawStack::state().buckets; }
// pullActor and pushActor check an index against MBSL, not against the vector's size, so a shorter
// vector stored here would be indexed past its end.
void setBuckets(const Slots& v) { DrawStack::state().buckets = fixedSlots(v); }
Slots getTBuckets() { return DrawStack::state().tBuckets; }
void setTBuckets(const Slots& v) { DrawStack::state().tBuckets = fixedSlots(v); }
std::vector<bool> getVisibleSectors() { return DrawStack::state().visibleSectors; }
void setVisibleSectors(const std::vector<bool>& v) {
    auto& shown = DrawStack::state().visibleSectors;
    shown = v;
    // Ids the script left out become hidden: a list of 3 leaves sectors 3..99 off. Only the list
    // changes; updateSector is not run from here.
    shown.resize(std::size_t(DrawStack::MAX_SECTOR), false);
}
// The scratch values read as arrays: [x, y] and [a, b, c, d, tx, ty].
std::vector<double> getP() { return {DrawStack::state().p.x, DrawStack::state().p.y}; }
// A snapshot of the last raw-image fill, which resets the matrix and then translates it: after a
// fill at (40, 25) it reads [1, 0, 0, 1, 40, 25].
std::vector<double> getM() {
    const auto& m = DrawStack::state().m;
    return {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

}  // namespace

ORVINT_STATIC_STATE(DrawStack, "DrawStack");

ORVINT_REGISTER_STATICS(DrawStack, "DrawStack") {
    using D = DrawStack;
    // Fields are registered by address, which relies on state() returning the same object for the
    // whole run.
    auto& s = D::state();
    // Static because registration takes their addresses, which have to outlive this function.
    static const std::int32_t mbsl = D::MBSL;
    static const std::int32_t maxSector = D::MAX_SECTOR;
    // Plain fields are written as given, past the clamping of setters such as setCameraX, so the
    // frame must cope with odd values. The arrays of fixed length go through properties instead,
    // to restore their length, and p and m have no setter. The four error names point into
    // IsoErrors' state.
    c.staticReadOnly("MBSL", &mbsl)
        .staticReadOnly("MAX_SECTOR", &maxSector)
        .staticField("MAX_SECTOR_LOADED", &s.MAX_SECTOR_LOADED)
        .staticProperty("buckets", &getBuckets, &setBuckets)
        .staticField("stackSize", &s.stackSize)
        .staticField("triangleSize", &s.triangleSize)
        .staticProperty("tBuckets", &getTBuckets, &setTBuckets)
        .staticField("tBucketRows", &s.tBucketRows)
        .staticField("tBucketColumns", &s.tBucketColumns)
        .staticProperty("visibleSectors", &getVisibleSectors, &setVisibleSectors)
        .staticField("population", &s.population)
        .staticField("cameraX", &s.cameraX)
        .staticField("cameraY", &s.cameraY)
        .staticField("cameraZ", &s.cameraZ)
        .staticField("cameraSector", &s.cameraSector)
        .staticField("viewWidth", &s.viewWidth)
        .staticField("viewHeight", &s.viewHeight)
        .staticField("viewDepth", &s.viewDepth)
        .staticField("marginX", &s.marginX)
        .staticField("marginY", &s.marginY)
        .staticField("currentMap", &s.currentMap)
        .staticField("movingCamera", &s.movingCamera)
        .staticField("frames", &s.frames)
        .staticField("frame", &s.frame)
        .staticField("cameraPositions", &s.cameraPositions)
        .staticField("sectorMap", &s.sectorMap)
        .staticField("xDir", &s.xDir)
        .staticField("yDir", &s.yDir)
        .staticField("zDir", &s.zDir)
        .staticField("viewBuckets", &s.viewBuckets)
        .staticField("minBucket", &s.minBucket)
        .staticField("maxBucket", &s.maxBucket)
        .staticField("drawRegistry", &s.drawRegistry)
        .staticField("drawFrame", &s.drawFrame)
        .staticField("frameColor", &s.frameColor)
        .staticField("errorState", &IsoErrors::state().errorState)
        .staticField("errorString", &IsoErrors::state().errorString)
        .staticField("errorStrings", &IsoErrors::state().errorStrings)
        .staticField("errorCodes", &IsoErrors::state().errorCodes)
        .staticField("updateLights", &s.updateLights)
        .staticProperty("p", &getP, nullptr)
        .staticProperty("m", &getM, nullptr);
    // Bucket grid, camera and view box.
    c.staticMethod("initDrawStack", &D::initDrawStack)
        .staticMethod("bucketIndex", &D::bucketIndex)
        .staticMethod("safeBucketIndex", &D::safeBucketIndex)
        .staticMethod("pullActor", &D::pullActor)
        .staticMethod("pushActor", &D::pushActor)
        .staticMethod("setCameraX", &D::setCameraX)
        .staticMethod("setCameraY", &D::setCameraY)
        .staticMethod("setCameraZ", &D::setCameraZ)
        .staticMethod("setViewWidth", &D::setViewWidth)
        .staticMethod("setViewHeight", &D::setViewHeight)
        .staticMethod("setViewDepth", &D::setViewDepth)
        .staticMethod("updateMargins", &D::updateMargins)
        .staticMethod("moveCameraToXYZ", &D::moveCameraToXYZ)
        .staticMethod("moveCameraToXYZ2", &D::moveCameraToXYZ2)
        .staticMethod("setCameraSector", &D::setCameraSector)
        .staticMethod("getCameraSectorX", &D::getCameraSectorX)
        .staticMethod("getCameraSectorY", &D::getCameraSectorY)
        .staticMethod("getCameraSectorZ", &D::getCameraSectorZ);
    // Shown sectors, sector map, errors.
    c.staticMethod("showAllSectors", &D::showAllSectors)
        .staticMethod("hideAllSectors", &D::hideAllSectors)
        .staticMethod("showSector", &D::showSector)
        .staticMethod("hideSector", &D::hideSector)
        .staticMethod("showXORSector", &D::showXORSector)
        .staticMethod("hideXORSector", &D::hideXORSector)
        .staticMethod("updateSector", &D::updateSector)
        .staticMethod("sectorArray", &D::sectorArray)
        .staticMethod("setSectorArray", &D::setSectorArray)
        .staticMethod("sectorMapReset", &D::sectorMapReset)
        .staticMethod("resetErrors", &D::resetErrors);
    // The frame and the wall passes.
    c.staticMethod("doDrawStack", &D::doDrawStack)
        .staticMethod("drawActor", &D::drawActor)
        .staticMethod("drawLight", &D::drawLight)
        .staticMethod("xShift", &D::xShift)
        .staticMethod("drawActorX", &D::drawActorX)
        .staticMethod("drawActorY", &D::drawActorY)
        .staticMethod("doDrawFrame", &D::doDrawFrame)
        .staticMethod("preOptimizeWalls", &D::preOptimizeWalls)
        .staticMethod("optimizeWalls", &D::optimizeWalls)
        .staticMethod("tBucketRow", &D::tBucketRow)
        .staticMethod("tBucketCol", &D::tBucketCol);
}
