// Sector: its buckets. The sector's place on the screen, its depth buckets and ordered cell list
// that the drawing side walks, its objects and specials, the walls of its statues, and the depth
// canvas made on request. Called by the map's post-load pipeline in its fixed order; the object and
// special lists also at play time.
#include "isometric/map/Sector.h"

#include "isometric/map/MapNode.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/SectorCanvas.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "isometric/map/WallIndexData.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>

using platform::core::truncTo;

namespace {
// The map's width as a divisor of graph columns; 1 for a map without columns.
std::int32_t columnsOf(const MapNode* map) { return map && map->width > 0 ? map->width : 1; }
}  // namespace

void Sector::setX(std::int32_t column) { cameraX = column; }
void Sector::setY(std::int32_t row) { cameraY = row; }
void Sector::setZ(std::int32_t level) { cameraZ = level; }

void Sector::setScreenOffset() {
    auto map = owner.lock();
    if (!map) {
        TRACE_CLASS("Sector", "setScreenOffset: sector " + std::to_string(id) + " belongs to no map; nothing done");
        return;
    }
    const double ts = map->tileSize, td = map->tileDepth;
    v0_x = cameraX * ts;
    v0_y = cameraY * ts;
    v0_z = cameraZ * td;
    x = truncTo<std::int32_t>(v0_x - v0_y + (ts * map->height + map->margin_x) - double(height) * ts);
    y = truncTo<std::int32_t>((double(map->depth) * td + map->margin_y) + (0.5 * v0_y + 0.5 * v0_x) - v0_z -
                              td * double(depth));
}

std::int32_t Sector::origin_x() const {
    auto map = owner.lock();
    return map ? map->origin_x() : 0;
}

std::int32_t Sector::origin_y() const {
    auto map = owner.lock();
    return map ? map->origin_y() : 0;
}

void Sector::makeRenderer(std::int32_t width, std::int32_t height, std::int32_t depth) {
    renderer = std::make_shared<SectorRenderer>(width, height, depth, std::static_pointer_cast<Sector>(shared_from_this()));
}

void Sector::newBucketArray() {
    auto map = owner.lock();
    if (!map) {
        TRACE_CLASS("Sector", "newBucketArray: sector " + std::to_string(id) + " belongs to no map; nothing done");
        return;
    }
    // In 64 bits: the view box and aspect come from files and by name.
    const std::int64_t offset = (std::int64_t(map->viewboxDepth) - 1) * map->aspectRatio;
    const std::int64_t count = offset < 0 || offset > MAX_BUCKETS ? -1
                               : (std::int64_t(map->viewboxWidth) + offset) * (std::int64_t(map->viewboxHeight) + offset);
    if (count < 0 || count > MAX_BUCKETS) {
        TRACE_CLASS("Sector", "newBucketArray: sector " + std::to_string(id) + " of map " + map->name + " asks for " +
                                  std::to_string(count) + " buckets, outside 0.." + std::to_string(MAX_BUCKETS) +
                                  "; check the map's view box and aspect ratio. No buckets made");
        return;
    }
    widthOffset = std::int32_t(offset);
    minBucket = std::int32_t(offset * offset);
    maxBucket = std::int32_t(count);
    buckets.resize(buckets.size() + std::size_t(count));
}

std::int32_t Sector::bucketKey(std::int32_t row, std::int32_t column, std::int32_t level) const {
    auto map = owner.lock();
    const std::int64_t aspect = map ? map->aspectRatio : 0;
    const std::int64_t vw = map ? map->viewboxWidth : 0;
    // In doubles: a level and aspect set by name make products beyond 64 bits; every valid key is
    // below MAX_BUCKETS, so it is exact.
    const double w = double(widthOffset) - double(aspect) * level;
    const double key = (w + row) * double(vw) + (w + column);
    if (!(key >= 0 && key < maxBucket)) {
        IsoErrors::report("SE00", "Bad bucket key. (" + std::to_string(row) + "," + std::to_string(column) +
                                                 "," + std::to_string(level) + "," + platform::core::numberToString(key) +
                                                 "/" + std::to_string(std::int64_t(maxBucket) - 1) + ")");
        return 0;
    }
    return std::int32_t(key);
}

void Sector::addToBucket(const std::shared_ptr<VGraphNode>& cell, std::int32_t row, std::int32_t column,
                         std::int32_t level) {
    auto map = owner.lock();
    if (!map || !cell) {
        TRACE_CLASS("Sector", "addToBucket: needs a VGraphNode and a sector of a map (sector " + std::to_string(id) +
                                  "); nothing done");
        return;
    }
    if (row < 0 || row >= map->viewboxHeight || column < 0 || column >= map->viewboxWidth || level < 0 ||
        level >= map->viewboxDepth) {
        IsoErrors::report(
            "SE01", "Bad argument to bucket key. " + map->name + "." + std::to_string(id) + ".(" + std::to_string(row) +
                        "/" + std::to_string(std::int64_t(map->viewboxHeight) - 1) + "," + std::to_string(column) + "/" +
                        std::to_string(std::int64_t(map->viewboxWidth) - 1) + "," + std::to_string(level) + "/" +
                        std::to_string(std::int64_t(map->viewboxDepth) - 1) + ")");
        return;
    }
    const std::int32_t key = bucketKey(row, column, level);
    // A key inside the box but past the table (buckets never made) has been reported already.
    if (std::size_t(key) < buckets.size()) buckets[std::size_t(key)].push_back(cell);
}

void Sector::sortBuckets() {
    auto map = owner.lock();
    const std::int32_t w = columnsOf(map.get());
    const auto levelOf = [w](const std::shared_ptr<VGraphNode>& n) { return n ? n->c / w : 0; };
    const std::size_t count = std::min(buckets.size(), std::size_t(std::max(maxBucket, 0)));
    for (std::size_t k = 0; k < count; ++k) {
        auto& b = buckets[k];
        // Highest level first; equal levels keep the order they entered in.
        std::stable_sort(b.begin(), b.end(), [&](const auto& a, const auto& c) { return levelOf(a) > levelOf(c); });
    }
}

void Sector::connectBuckets() {
    const std::size_t count = std::min(buckets.size(), std::size_t(std::max(maxBucket, 0)));
    for (std::size_t k = 0; k < count; ++k) {
        const auto& b = buckets[k];
        for (std::size_t i = 1; i < b.size(); ++i) {
            if (b[i - 1] && b[i]) VGraphNode::metaConnectTo(b[i - 1]->dconnections, b[i], 1.0, id);
        }
    }
}

void Sector::addNode(const std::shared_ptr<VGraphNode>& cell) {
    if (!cell) {
        TRACE_CLASS("Sector", "addNode: needs a VGraphNode; nothing done");
        return;
    }
    myNodes.push_back(cell);
    cell->sector = std::static_pointer_cast<Sector>(shared_from_this());
    if (cell->light) {
        if (auto map = owner.lock()) map->myLights.push_back(cell->light);
    }
}

void Sector::sortNodes() {
    auto map = owner.lock();
    const std::int32_t w = columnsOf(map.get());
    const auto sum = [w](const std::shared_ptr<VGraphNode>& n) {
        return n ? std::int64_t(n->r) + n->c % w + n->c / w : std::int64_t(0);
    };
    // Ascending sums; equal sums end reversed from their order before the sort.
    std::reverse(myNodes.begin(), myNodes.end());
    std::stable_sort(myNodes.begin(), myNodes.end(), [&](const auto& a, const auto& b) { return sum(a) < sum(b); });
}

void Sector::removeObject(const std::shared_ptr<VObject>& object) {
    auto it = std::find(objects.begin(), objects.end(), object);
    if (it != objects.end()) objects.erase(it);
}

void Sector::addSpecial(const std::shared_ptr<MapSpecial>& special) {
    if (!special) {
        TRACE_CLASS("Sector", "addSpecial: needs a MapSpecial; nothing done");
        return;
    }
    mapSpecials.push_back(special);
    if (auto map = owner.lock()) map->mapSpecials.push_back(special);
}

void Sector::makeStatues() {
    auto self = std::static_pointer_cast<Sector>(shared_from_this());
    // By index: makeWall appends the statue walls to this very list, and they are visited too.
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const auto wall = walls[i];
        if (!wall) continue;
        const auto sprites = wall->spritePlanes;
        for (const auto& sp : sprites) {
            if (sp) sp->makeWall(self);
        }
    }
    // Walls rebuilt from stored records leave the statues' records without a wall (they name no
    // plane); each statue wall made here takes back the first such record of its id, or the
    // stored order would find a record without its wall.
    if (!wids) return;
    for (const auto& w : walls) {
        if (!w || !w->isSPWall || w->index.lock()) continue;
        for (const auto& d : *wids) {
            if (!d || d->wall.lock() || d->id != w->id) continue;
            d->wall = w;
            w->index = d;
            break;
        }
    }
}

void Sector::setDepthCanvas() {
    auto map = owner.lock();
    if (!map) {
        TRACE_CLASS("Sector", "setDepthCanvas: sector " + std::to_string(id) + " belongs to no map; nothing done");
        return;
    }
    // In doubles, then saturated: view boxes are set by name too; the canvas refuses what is
    // too large for it.
    const double ts = map->tileSize, td = map->tileDepth;
    const double vw = map->viewboxWidth, vh = map->viewboxHeight, vd = map->viewboxDepth;
    const auto w = truncTo<std::int32_t>(ts * (vw + vh));
    const auto h = truncTo<std::int32_t>(ts * std::max(vw, vh) + td * vd);
    canvas = SectorCanvas::make(std::static_pointer_cast<Sector>(shared_from_this()), w, h);
    if (!renderer) return;
    SectorCanvas& cv = *canvas;
    // Filling changes no wall list, so the renderer's own list is walked.
    for (const auto& wall : renderer->visibleWalls) {
        if (!wall || !wall->wallFaces) continue;
        for (const auto& face : *wall->wallFaces) {
            if (!face) continue;
            const WallFace& f = *face;
            const std::int64_t x1 = std::int64_t(f.x) + f.width, y1 = std::int64_t(f.y) + f.height;
            for (std::int64_t x = f.x; x < x1; ++x) {
                for (std::int64_t y = f.y; y < y1; ++y) {
                    if (x < 0 || y < 0 || x >= cv.width || y >= cv.height) {
                        TRACE_CLASS("Sector", "!!! " + std::to_string(x) + "," + std::to_string(y) + "," +
                                                  std::to_string(cv.width) + "," + std::to_string(cv.height));
                        return;
                    }
                    const double X = double(x), Y = double(y);
                    const double s = (f.q1 - f.b1_y * X + f.b1_x * Y) / f.d;
                    const double t = (f.b0_y * X + f.q2 - f.b0_x * Y) / f.d;
                    cv.scPixelSetCoord(std::int32_t(x), std::int32_t(y), f.v0_x + f.gb1_x * s + f.gb2_x * t,
                                       f.v0_y + f.gb1_y * s + f.gb2_y * t, f.v0_z + f.gb1_z * s + f.gb2_z * t);
                }
            }
        }
    }
}
