// ClipManager: its cover tests. The wall-and-shadow tests of the light casting (the wall as the
// unit square in its own plane coordinates) and the cover graph of overlapping screen quads that
// sets a subsector's layer.
#include "isometric/geom/ClipManager.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"

namespace {

constexpr double CORNERS[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace

std::vector<std::vector<double>> ClipManager::clipQuadrilateralAsArray(double ax1, double ay1, double ax2, double ay2,
                                                                       double ax3, double ay3, double ax4, double ay4,
                                                                       double bx1, double by1, double bx2, double by2,
                                                                       double bx3, double by3, double bx4,
                                                                       double by4) {
    const ClipPolygon p =
        clipQuadrilateral(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4, bx1, by1, bx2, by2, bx3, by3, bx4, by4);
    std::vector<std::vector<double>> out;
    out.reserve(p.size());
    for (const auto& v : p) out.push_back({v->x, v->y});
    return out;
}

bool ClipManager::everyPointOutsideWall(const ClipPolygon& shadow) {
    for (const auto& v : shadow) {
        if (v->x >= 0 && v->x <= 1 && v->y >= 0 && v->y <= 1) return false;
    }
    return true;
}

bool ClipManager::noWallVerticesInsideShadow(const ClipPolygon& shadow) {
    for (const auto& k : CORNERS) {
        if (pointInClipPolygon(k[0], k[1], shadow)) return false;
    }
    return true;
}

bool ClipManager::wallContainedInShadow(const ClipPolygon& shadow) {
    for (const auto& k : CORNERS) {
        if (!pointInClipPolygon(k[0], k[1], shadow)) return false;
    }
    return true;
}

bool ClipManager::overlaps(const ClipPolygon& subject, const ClipPolygon& window) {
    // Copies of the lists: the clip rewrites its subject, and the callers' polygons stay whole.
    ClipPolygon s = subject;
    const ClipPolygon w = window;
    const ClipPolygon out = clipPolygon(s, w);
    // Written so that a NaN area fails.
    return out.size() > 2 && polygonArea(out) >= CP_TINY;
}

namespace {

// Steps 1 to 3 of the cover graph; `count` is the number of polygons taking part.
std::shared_ptr<GenGraph> coverGraph(const ClipPolygon& first, const std::vector<ClipPolygon>& others,
                                     std::size_t& count) {
    auto graph = std::make_shared<GenGraph>();
    std::vector<const ClipPolygon*> list{&first};
    graph->add(std::make_shared<GenNode>(0, 0));
    for (std::size_t i = 0; i < others.size(); ++i) {
        if (!ClipManager::overlaps(others[i], first)) continue;
        list.push_back(&others[i]);
        graph->add(std::make_shared<GenNode>(0, std::int32_t(list.size() - 1)));
    }
    count = list.size();
    for (std::size_t a = 0; count >= 2 && a < count; ++a) {
        for (std::size_t b = a + 1; b < count; ++b) {
            if (ClipManager::overlaps(*list[b], *list[a])) graph->connect(0, std::int32_t(a), 0, std::int32_t(b), 1.0);
        }
    }
    return graph;
}

}  // namespace

std::shared_ptr<GenGraph> ClipManager::quadCoverGraph(const ClipPolygon& first, const std::vector<ClipPolygon>& others) {
    std::size_t count = 0;
    return coverGraph(first, others, count);
}

double ClipManager::quadCoverIndex(const ClipPolygon& first, const std::vector<ClipPolygon>& others) {
    std::size_t count = 0;
    auto graph = coverGraph(first, others, count);
    return count < 2 ? 0 : graph->depth();
}
