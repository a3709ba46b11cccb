/*
 * Files image actors into depth buckets, marks which sectors a cell belongs to, and collects error
 * texts and codes. Everything lives in the one State object that state() returns, and registration
 * exposes much of it by name. A caller works out an index with bucketIndex or safeBucketIndex,
 * pushes the actor there, and must pull it with that same index before filing it elsewhere,
 * because no record is kept here of which bucket an actor went to.
 */
#include "isometric/DrawStack.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/MapNode.h"
#include "isometric/OrvintIsometric.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::truncTo;

DrawStack::State& DrawStack::state() {
    static State s;
    return s;
}

// Assigns into the existing object rather than replacing it, since the registration below hands
// out the addresses of its fields. The fresh State also brings MBSL empty buckets, which pullActor
// and pushActor index without asking the vector for its size.
void DrawStack::resetStatics() { state() = State{}; }

std::int32_t DrawStack::bucketIndex(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t offset) {
    const auto& iso = OrvintIsometric::state();
    // A zero divisor set by name must not divide by zero: the quotients then count as 0.
    const double d = iso.bucketDivisor;
    // Each quotient is cut to an integer before the sum: with a divisor of 10, x 19 and y 19 give
    // 1 + 1 = 2, not the 3 that 38 / 10 would give.
    auto q = [d](double v) -> std::int64_t { return d == 0 ? 0 : truncTo<std::int32_t>(v / d); };
    // Summed in 64 bits because four 32-bit terms can leave the 32-bit range; the clamp then pins
    // the result to the nearest limit instead of letting it wrap.
    std::int64_t sum = std::int64_t(offset) + q(x) + q(y) + q(double(z) * iso.drawRatio);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::int32_t DrawStack::safeBucketIndex(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t offset) {
    return std::clamp(bucketIndex(x, y, z, offset), 0, MBSL - 1);
}

namespace {

// Matches by identity and removes one entry at most, so an image filed twice stays in the bucket
// once. The others keep their order.
void eraseFirst(std::vector<DrawStack::ActorPtr>& list, const Actor* a) {
    auto it = std::find_if(list.begin(), list.end(), [a](const DrawStack::ActorPtr& p) { return p.get() == a; });
    if (it != list.end()) list.erase(it);
}

}  // namespace

// Looks in the given bucket only. The second image is taken out only while secondaryImageEnabled
// is set, so pull the actor before turning that flag off, or its second image stays filed.
void DrawStack::pullActor(const ActorPtr& actor, std::int32_t index) {
    if (!actor || index < 0 || index >= MBSL) return;
    auto& bucket = state().buckets[static_cast<std::size_t>(index)];
    if (auto image = actor->imageActor.lock()) eraseFirst(bucket, image.get());
    if (actor->secondaryImageEnabled) {
        if (auto image2 = actor->imageActor2.lock()) eraseFirst(bucket, image2.get());
    }
}

// Does not look for an earlier entry, so two pushes file the image twice and need two pulls. The
// bucket shares ownership: a filed image stays alive until it is pulled or the state is reset.
void DrawStack::pushActor(const ActorPtr& actor, std::int32_t index) {
    if (!actor || index < 0 || index >= MBSL) return;
    auto& bucket = state().buckets[static_cast<std::size_t>(index)];
    if (auto image = actor->imageActor.lock()) bucket.push_back(image);
    if (actor->secondaryImageEnabled) {
        if (auto image2 = actor->imageActor2.lock()) bucket.push_back(image2);
    }
}

// The map is nested level first, unlike the argument order. The result is a copy that ends at the
// highest sector id ever marked, so check its size before reading an id from it.
std::vector<bool> DrawStack::sectorArray(std::int32_t row, std::int32_t column, std::int32_t level) {
    const auto& map = state().sectorMap;
    if (level < 0 || std::size_t(level) >= map.size()) return {};
    const auto& rows = map[std::size_t(level)];
    if (row < 0 || std::size_t(row) >= rows.size()) return {};
    const auto& columns = rows[std::size_t(row)];
    if (column < 0 || std::size_t(column) >= columns.size()) return {};
    return columns[std::size_t(column)];
}

void DrawStack::setSectorArray(std::int32_t row, std::int32_t column, std::int32_t level,
                               const std::vector<std::int32_t>& sectors) {
    if (row < 0 || column < 0 || level < 0) return;
    auto& map = state().sectorMap;
    // Bounded by the grid the set-up describes, so a stray index cannot allocate without end.
    const auto& iso = OrvintIsometric::state();
    // With nLevels 2, levels 0 to 7 are accepted; a count of 0 is taken as 1 and still admits 0 to
    // 3. Anything beyond is dropped without a report.
    if (level >= std::max(iso.nLevels, 1) * 4 || row >= std::max(iso.nRows, 1) * 4 ||
        column >= std::max(iso.nColumns, 1) * 4) {
        return;
    }
    // Each dimension grows only as far as this cell needs, so rows and columns differ in length;
    // that is why sectorArray checks the size at each step.
    if (map.size() <= std::size_t(level)) map.resize(std::size_t(level) + 1);
    auto& rows = map[std::size_t(level)];
    if (rows.size() <= std::size_t(row)) rows.resize(std::size_t(row) + 1);
    auto& columns = rows[std::size_t(row)];
    if (columns.size() <= std::size_t(column)) columns.resize(std::size_t(column) + 1);
    auto& entry = columns[std::size_t(column)];
    for (std::int32_t id : sectors) {
        // An id out of range is skipped while the rest still count. Marks add up over calls and
        // are not cleared here: ids 2 and 5 on a new cell give six entries, with 2 and 5 true.
        if (id < 0 || id >= MAX_SECTOR) continue;
        if (entry.size() <= std::size_t(id)) entry.resize(std::size_t(id) + 1, false);
        entry[std::size_t(id)] = true;
    }
    TRACE_CLASS("DrawStack", "DEBUG: " + platform::core::toDynamic(entry).toString());
}

void DrawStack::sectorMapReset() {}

void DrawStack::resetErrors() {
    auto& s = state();
    s.errorState = false;
    s.errorString.clear();
    s.errorStrings = {};
    s.errorCodes = {};
}

void DrawStack::recordError(const std::string& code, const std::string& text) {
    auto& s = state();
    // Text and code are appended together, so the same position in both lists describes one error.
    s.errorStrings.push_back(text);
    s.errorCodes.push_back(code);
    // errorString keeps the first error since the last reset; later ones show up only in the
    // lists.
    if (!s.errorState) {
        s.errorState = true;
        s.errorString = text;
    }
}

ORVINT_STATIC_STATE(DrawStack, "DrawStack");

ORVINT_REGISTER_STATICS(DrawStack, "DrawStack") {
    auto& s = DrawStack::state();
    // Static, because registration takes the addresses of these values and they must outlive this
    // function.
    static const std::int32_t mbsl = DrawStack::MBSL;
    static const std::int32_t maxSector = DrawStack::MAX_SECTOR;
    c.staticReadOnly("MBSL", &mbsl)
        .staticReadOnly("MAX_SECTOR", &maxSector)
        .staticField("MAX_SECTOR_LOADED", &s.MAX_SECTOR_LOADED)
        .staticField("stackSize", &s.stackSize)
        .staticField("currentMap", &s.currentMap)
        .staticField("drawRegistry", &s.drawRegistry)
        .staticField("updateLights", &s.updateLights)
        .staticField("errorState", &s.errorState)
        .staticField("errorString", &s.errorString)
        .staticField("errorStrings", &s.errorStrings)
        .staticField("errorCodes", &s.errorCodes)
        .staticMethod("bucketIndex", &DrawStack::bucketIndex)
        .staticMethod("safeBucketIndex", &DrawStack::safeBucketIndex)
        .staticMethod("pullActor", &DrawStack::pullActor)
        .staticMethod("pushActor", &DrawStack::pushActor)
        .staticMethod("sectorArray", &DrawStack::sectorArray)
        .staticMethod("setSectorArray", &DrawStack::setSectorArray)
        .staticMethod("sectorMapReset", &DrawStack::sectorMapReset)
        .staticMethod("resetErrors", &DrawStack::resetErrors);
    // ---- view box ----
    c.staticField("viewWidth", &s.viewWidth)
        .staticField("viewHeight", &s.viewHeight)
        .staticField("viewDepth", &s.viewDepth)
        .staticField("viewBuckets", &s.viewBuckets)
        .staticField("minBucket", &s.minBucket)
        .staticField("maxBucket", &s.maxBucket)
        .staticMethod("setViewWidth", &DrawStack::setViewWidth)
        .staticMethod("setViewHeight", &DrawStack::setViewHeight)
        .staticMethod("setViewDepth", &DrawStack::setViewDepth)
        .staticMethod("updateMargins", &DrawStack::updateMargins)
        .staticMethod("preOptimizeWalls", &DrawStack::preOptimizeWalls);
}
