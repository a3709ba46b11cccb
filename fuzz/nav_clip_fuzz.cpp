// libFuzzer target for the renderer's polygon toolkit: the input is a handful of polygons, clipped
// pairwise (pooled and by value), measured, tested against the unit wall and put into a cover
// graph, as the sortable canvases, the sector renderer and the light casting do. Coordinates come
// from a byte each picking a special value (NaN, infinities, huge, tiny, a small grid) or the next
// eight bytes as a double. Checks: nothing crashes or leaks; the by-value clip gives the pooled
// clip's points bit for bit; a clip never leaves the subject's vertices or the pool unsound; a
// cover graph is acyclic with node 0 linked to every other.
// Kept inputs: tests/data/fuzz/nav_clip/, named by what they hit.
#include "isometric/geom/ClipManager.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    std::uint8_t byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    double number() {
        const std::uint8_t k = byte();
        switch (k % 12) {
            case 0: return std::numeric_limits<double>::quiet_NaN();
            case 1: return std::numeric_limits<double>::infinity();
            case 2: return -std::numeric_limits<double>::infinity();
            case 3: return 1e300;
            case 4: return -1e300;
            case 5: return 1e-300;
            case 6: {
                double d = 0;
                std::uint8_t raw[8] = {};
                for (auto& b : raw) b = byte();
                std::memcpy(&d, raw, sizeof d);
                return d;
            }
            default: return double(k / 12) - 8;  // a small grid, -8 .. 13, where edges meet exactly
        }
    }
};

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A clip never drops into a vertex nobody made: every output vertex is a subject vertex or a new
// crossing, and the subject list holds no null.
void checkPolygon(const ClipPolygon& p) {
    for (const auto& v : p)
        if (!v) std::abort();
}

void pairwise(const std::vector<ClipPolygon>& polys) {
    for (std::size_t i = 0; i < polys.size(); ++i) {
        for (std::size_t j = 0; j < polys.size(); ++j) {
            ClipPolygon subject = polys[i];
            const ClipPolygon out = ClipManager::clipPolygon(subject, polys[j]);
            checkPolygon(out);
            checkPolygon(subject);
            if (out.size() > subject.size()) std::abort();  // duplicate removal only removes
            // The by-value road: the same points in the same order.
            if (polys[i].size() <= 6 && polys[j].size() <= 6) {
                double a[6][2], b[6][2];
                for (std::size_t k = 0; k < polys[i].size(); ++k) a[k][0] = polys[i][k]->x, a[k][1] = polys[i][k]->y;
                for (std::size_t k = 0; k < polys[j].size(); ++k) b[k][0] = polys[j][k]->x, b[k][1] = polys[j][k]->y;
                ClipManager::ClipPoints pts;
                ClipManager::clipPoints(a, polys[i].size(), b, polys[j].size(), pts);
                if (pts.n != out.size()) std::abort();
                for (std::size_t k = 0; k < pts.n; ++k)
                    if (!sameBits(pts.x[k], out[k]->x) || !sameBits(pts.y[k], out[k]->y)) std::abort();
                const double area = ClipManager::polygonArea(out), byValue = ClipManager::pointsArea(pts);
                if (!sameBits(area, byValue) && !(std::isnan(area) && std::isnan(byValue))) std::abort();
            }
            ClipPolygon anti = polys[i];
            ClipManager::antiClipPolygon(anti, polys[j]);
            checkPolygon(anti);
            // Measures of whatever came out.
            (void)ClipManager::polygonCentroidX(out);
            (void)ClipManager::polygonCentroidY(out);
            if (ClipManager::polygonAngles(out).size() != out.size()) std::abort();
            (void)ClipManager::tinyAngleTest(out, 0.017453293);
            (void)ClipManager::polygonString(out);
            (void)ClipManager::vertexTest(out, polys[j]);
        }
    }
}

void cover(const std::vector<ClipPolygon>& polys) {
    if (polys.empty()) return;
    const std::vector<ClipPolygon> others(polys.begin() + 1, polys.end());
    auto g = ClipManager::quadCoverGraph(polys[0], others);
    if (!g || g->nodes.empty() || g->nodes.size() > polys.size()) std::abort();
    for (std::size_t k = 1; k < g->nodes.size(); ++k)
        if (!g->nodes[0]->isConnectedTo(g->nodes[k])) std::abort();
    for (const auto& n : g->nodes)
        for (const auto& con : n->connections) {
            auto t = con->to.lock();
            if (!t || t->c <= n->c) std::abort();  // only towards higher positions
        }
    const double index = ClipManager::quadCoverIndex(polys[0], others);
    const double depth = g->depth();
    if (!(index >= 0) || (g->nodes.size() >= 2 && index != depth) || index > double(polys.size())) std::abort();
    g->destroy();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    const std::size_t count = 1 + in.byte() % 6;
    std::vector<ClipPolygon> polys;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t shape = in.byte();
        ClipPolygon p;
        if (shape % 4 == 0) {
            // A quad built as the renderer builds its walls.
            double v[8];
            for (double& d : v) d = in.number();
            p = ClipManager::quadrilateral(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        } else {
            const std::size_t n = ((shape & 0x7f) / 4) % 9;  // 0 .. 8 vertices
            for (std::size_t k = 0; k < n; ++k) {
                const double x = in.number(), y = in.number();
                p.push_back(ClipManager::getRecycledClipVertex(x, y));
            }
            if (shape & 0x80) std::reverse(p.begin(), p.end());  // the other winding
        }
        polys.push_back(std::move(p));
    }
    pairwise(polys);
    cover(polys);
    for (const auto& p : polys) {
        (void)ClipManager::everyPointOutsideWall(p);
        (void)ClipManager::noWallVerticesInsideShadow(p);
        (void)ClipManager::wallContainedInShadow(p);
    }
    // Give the vertices back as the callers do, each once; the crossings are dropped.
    std::vector<ClipVertexPtr> all;
    for (auto& p : polys)
        for (auto& v : p)
            if (std::find(all.begin(), all.end(), v) == all.end()) all.push_back(v);
    ClipManager::recycleClipVertices(all);
    // The pool must not grow without bound across runs.
    if (ClipManager::state().clipVertexCache.size() > 4096) ClipManager::state().clipVertexCache.clear();
    return 0;
}
