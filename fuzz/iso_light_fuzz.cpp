// libFuzzer target for the wall lighting: a small sector built from fuzzed bytes (map sizes, the
// sector's corner point, walls of fuzzed corners and normals over tile planes of any light model
// with small fuzzed images, a sprite plane with a fuzzed dark image, lights whose fields take NaN,
// infinities, negatives and huge values, and extra shadows of fuzzed quadrilaterals, blurred or
// not), then outlined, assembled, composed, cast, recast, lit by both light models on one thread
// and on two, and asked for per-pixel light lists. No crash, hang or sanitizer report. Kept inputs
// live in tests/data/fuzz/iso_light/.
#include "../tests/support/EngineTestSupport.h"

#include "isometric/resource/ImageResource.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "isometric/light/WallFaceLighting.h"
#include "isometric/map/WallPlane.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The input read front to back; past its end every byte reads 0.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    int pick(int n) { return next() % n; }
    // A coordinate: mostly within +-256 in halves, sometimes a value no sane map has.
    double coord() {
        const std::uint8_t b = next();
        if (b < 240) return (int(next()) - 128) * 2.0 + (b & 1) * 0.5;
        static const double odd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(), 1e9, -1e9, 1e-300, 0, -0.0};
        return odd[b % 8];
    }
    // A field value: small, negative, zero or not finite.
    double value() {
        static const double table[] = {0, 1, -1, 0.5, 2, 64, -64, 0.94, 1e6, -1e6,
                                       std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(), 0.25, 0.7, 16};
        const std::uint8_t b = next();
        return b < 128 ? table[b % 16] : (b - 128) / 32.0;
    }
};

std::shared_ptr<platform::display::BitmapData> image(Bytes& in) {
    const int w = 1 + in.pick(8), h = 1 + in.pick(8);
    auto b = std::make_shared<platform::display::BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t v = in.next();
            b->setPixel32(x, y, v < 40 ? 0u : std::uint32_t(v) << 24 | std::uint32_t(in.next()) * 0x010101u);
        }
    }
    return b;
}

std::shared_ptr<TilePlane> tilePlane(Bytes& in) {
    static const int models[] = {0, 11, 17, 32, 5};
    auto tp = std::make_shared<TilePlane>("f", 0, models[in.pick(5)]);
    const int n = in.pick(6);
    for (int k = 0; k < n; ++k) {
        auto r = std::make_shared<ImageResource>();
        if (in.next() % 5) r->image = image(in);
        tp->images.push_back(r);
    }
    return tp;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::core::Trace::setHandler({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    platform::core::StaticStates::resetAll();
    testsupport::BareEngine bare;
    WallFaceLighting::setThreads(1 + in.pick(2));

    auto map = std::make_shared<MapNode>("F");
    map->width = map->height = 8;
    map->depth = 4;
    map->tileSize = 32 - 16 * in.pick(3);     // 32, 16, 0
    map->tileDepth = 16 - 24 * in.pick(2);    // 16, -8
    map->viewboxHeight = in.pick(12);
    map->viewboxDepth = in.pick(8);
    map->initialize();
    auto sector = std::make_shared<Sector>(0);
    sector->owner = map;
    map->sectors.push_back(sector);
    sector->v0_x = in.coord(), sector->v0_y = in.coord(), sector->v0_z = in.coord();
    sector->renderer = std::make_shared<SectorRenderer>(sector);
    sector->baseAmbient = in.value();

    // Walls of one to three planes each.
    std::vector<std::shared_ptr<VGraphNode>> cells;
    const int wallCount = 1 + in.pick(4);
    for (int k = 0; k < wallCount; ++k) {
        auto w = std::make_shared<Wall>(sector);
        w->id = k;
        w->nx = in.value(), w->ny = in.value(), w->nz = in.value();
        w->nodeType = in.pick(13);
        auto tp = tilePlane(in);
        const int planes = 1 + in.pick(3);
        for (int p = 0; p < planes; ++p) {
            auto cell = std::make_shared<VGraphNode>(k, p, map);
            cell->gridr = k, cell->gridc = p, cell->gridl = in.pick(3);
            cell->nodeType = in.pick(13);
            cells.push_back(cell);
            auto plane = std::make_shared<WallPlane>(cell);
            for (int c = 0; c < 4; ++c) plane->addVertex(in.coord(), in.coord(), in.coord());
            plane->finalize();
            if (in.next() % 4) plane->tilePlane = std::make_shared<TilePlaneInstance>(tp);
            plane->no_cast = in.next() % 7 == 0;
            cell->wallPlanes.push_back(plane);
            // A statue's floor plane at index 4 (or missing, when it has fewer).
            while (cell->nodeType == VGraphNode::NODE_TYPE_STATUE && cell->wallPlanes.size() < std::size_t(in.pick(7))) {
                cell->wallPlanes.push_back(plane);
            }
            w->wallPlanes.push_back(plane);
        }
        sector->walls.push_back(w);
    }
    // A sprite plane on the first wall, its dark image fuzzed.
    if (in.next() % 2) {
        auto sp = std::make_shared<SpritePlane>("g");
        sp->lightModel = 17;
        sp->gridLength = in.value();
        sp->gridHeight = in.value();
        for (int k = 0; k < 3; ++k) {
            auto r = std::make_shared<ImageResource>();
            r->image = image(in);
            sp->images.push_back(r);
        }
        auto instance = std::make_shared<SpritePlaneInstance>(sp);
        sector->walls[0]->pushSpritePlane(instance);
        instance->gx = in.coord(), instance->gy = in.coord(), instance->gz = in.coord();
        instance->makeWall(sector);
    }
    // Lights, from in front and anywhere.
    const int lightCount = in.pick(4);
    for (int k = 0; k < lightCount; ++k) {
        auto l = VLight::create(in.coord(), in.coord(), in.coord());
        l->fRadius = in.value();
        l->power = in.value();
        l->sectorAmbient = in.value();
        l->redMultiplier = in.value(), l->greenMultiplier = in.value(), l->blueMultiplier = in.value();
        if (in.next() % 2) {
            l->setSpot(in.value(), in.value(), in.value(), in.value());
        } else {
            l->spot = in.value();
            l->dirx = in.value(), l->diry = in.value(), l->dirz = in.value();
        }
        l->sector = sector;
        sector->myLights.push_back(l);
    }
    auto actor = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
    actor->gx = in.coord(), actor->gy = in.coord(), actor->gz = in.coord();
    actor->isPlayer = in.next() % 2;
    if (in.next() % 2) actor->light = VLight::create();
    sector->population.push_back(actor);

    sector->renderer->computeAmbient();
    for (const auto& w : sector->walls) {
        if (w->isSPWall) continue;
        w->setVertices();
        w->visible = w->visible || in.next() % 3 == 0;
        w->no_redraw = w->no_redraw && in.next() % 2;
    }
    sector->renderer->makeVisibleWalls();
    sector->renderer->constructWallFaces();
    sector->castShadows();
    // Extra shadows of fuzzed quadrilaterals, lasting or temporary, blurred or not.
    for (const auto& w : sector->walls) {
        for (const auto& l : w->illuminatedBy) {
            if (in.next() % 2) continue;
            double q[12];
            for (double& v : q) v = in.coord();
            const bool blur = in.next() % 2;
            w->castLightAgainstWall(l, sector->walls[std::size_t(in.pick(int(sector->walls.size())))], in.next() % 2,
                                    q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8], q[9], q[10], q[11], blur,
                                    in.coord(), in.coord(), in.coord());
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& w : sector->walls) w->drawWall();
        sector->reCastShadows();
        sector->castActorShadows();
    }
    for (const auto& w : sector->walls) {
        w->computeAverageLight();
        if (!w->wallFaces) continue;
        for (const auto& f : *w->wallFaces) {
            const std::size_t pixels = std::size_t(std::max(0, f->width)) * std::size_t(std::max(0, f->height));
            std::vector<std::vector<std::shared_ptr<VLight>>> lists(std::min<std::size_t>(pixels, 4096));
            f->updateLights(w->illuminatedBy, lists);
        }
    }
    sector->population.clear();
    return 0;
}
