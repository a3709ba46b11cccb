/*
 * Clips plane polygons against convex windows and registers the polygon operations for calls by
 * name. Clipping comes in two forms with the same edge test and crossing arithmetic: clipPasses
 * works on linked vertex objects and takes crossings from the pool, clipPoints works on
 * coordinates in local arrays. Both cut the subject by one window edge per pass, each pass reading
 * what the last one wrote. The by-name wrappers that take polygons or vertices check and unpack
 * them first, call the C++ method, and write the list back where the method changes it. Vertex
 * objects are shared with the caller, so links set here show outside.
 */
#include "isometric/geom/ClipManager.h"

#include "isometric/core/IsoFields.h"
#include "isometric/core/IsoLink.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using platform::core::Dynamic;
using platform::core::DynamicArray;

ClipManager::State& ClipManager::state() {
    static State s;
    return s;
}

// Assigns into the existing State object instead of replacing it, so the address of the pool that
// is registered as a static field below stays valid.
void ClipManager::resetStatics() { state() = State{}; }

// ---- pool ----

ClipVertexPtr ClipManager::getRecycledClipVertex(double x, double y) {
    auto& cache = state().clipVertexCache;
    if (cache.empty()) return std::make_shared<ClipVertex>(x, y);
    // The move leaves a null pointer in the last slot, and pop_back must remove it before the pool
    // is used again.
    ClipVertexPtr v = std::move(cache.back());
    cache.pop_back();
    v->x = x;
    v->y = y;
    return v;
}

// The caller's pointer still refers to the pooled object. It must not be used as the old vertex
// any more, since a later getRecycledClipVertex may move that same object elsewhere.
void ClipManager::recycleClipVertex(const ClipVertexPtr& v) {
    if (!v) return;
    v->stow();
    state().clipVertexCache.push_back(v);
}

void ClipManager::recycleClipVertices(ClipPolygon& vertices) {
    // Working from the back puts the first vertex on top of the pool: after A, B, C are given
    // back, the next requests get A, then B, then C.
    while (!vertices.empty()) {
        ClipVertexPtr v = std::move(vertices.back());
        vertices.pop_back();
        recycleClipVertex(v);
    }
}

ClipVertexPtr ClipManager::copyVertex(const ClipVertex& v) { return getRecycledClipVertex(v.x, v.y); }

ClipPolygon ClipManager::copyPolygon(const ClipPolygon& p) {
    ClipPolygon out;
    out.reserve(p.size());
    // Only the coordinates are taken over. The copies do not get the links of the originals, so a
    // copied ring has to be chained anew before its links are read.
    for (const auto& v : p) out.push_back(copyVertex(*v));
    return out;
}

void ClipManager::chainPolygon(const ClipPolygon& p) {
    if (p.empty()) return;
    // Starting from the last vertex closes the ring without a special case: for A, B, C the first
    // round links C to A, then come A to B and B to C. A single vertex is linked to itself. A
    // vertex that sits in two polygons keeps the links of the one chained last.
    ClipVertexPtr prev = p.back();
    for (const auto& v : p) {
        prev->vout = v;
        v->vin = prev;
        prev = v;
    }
}

// ---- inside tests ----

bool ClipManager::insideEdge(const ClipVertex& p, const ClipVertex& a, const ClipVertex& b) {
    // Strict, so a point on the edge counts as outside. For a = (0,0) and b = (1,0) the edge value
    // is just p.y: (0.5, 0.1) is inside, (0.5, 0) is not, while insideEdge2 accepts both.
    return edgeValue(p.x, p.y, a.x, a.y, b.x, b.y) > 0;
}

bool ClipManager::insideEdge2(double px, double py, const ClipVertex& a, const ClipVertex& b) {
    return edgeValue(px, py, a.x, a.y, b.x, b.y) >= 0;
}

bool ClipManager::insideEdge3(double px, double py, double ax, double ay, double bx, double by) {
    return edgeValue(px, py, ax, ay, bx, by) > 0;
}

bool ClipManager::pointInClipPolygon(double x, double y, const ClipPolygon& p) {
    const std::size_t n = p.size();
    // The polygon must be convex and positively wound. For the unit square from (0,0) through
    // (1,0) the four edge values are y, 1-x, 1-y and x, so (0.5, 0.25) gives 0.25, 0.5, 0.75, 0.5
    // and passes. A single vertex forms an edge of length 0, whose value is 0 for every finite
    // point, and so contains them all.
    for (std::size_t i = 0; i < n; ++i) {
        const ClipVertex& a = *p[i];
        const ClipVertex& b = *p[(i + 1) % n];
        // Written so that NaN fails.
        if (!(edgeValue(x, y, a.x, a.y, b.x, b.y) >= 0)) return false;
    }
    return true;
}

// True as soon as a vertex of one polygon lies in the other, borders included. False does not
// prove them apart: two bars crossing like a plus share an area, yet neither has a corner inside
// the other.
bool ClipManager::vertexTest(const ClipPolygon& p, const ClipPolygon& q) {
    for (const auto& v : p) {
        if (pointInClipPolygon(v->x, v->y, q)) return true;
    }
    for (const auto& v : q) {
        if (pointInClipPolygon(v->x, v->y, p)) return true;
    }
    return false;
}

// ---- intersection and clipping ----

bool ClipManager::crossing(double p1x, double p1y, double p2x, double p2y, double p3x, double p3y, double p4x,
                           double p4y, double& x, double& y) {
    // Solves for t, the position along p3-p4, which is not limited to 0..1 because the lines are
    // infinite. For (0,0)-(2,2) and (0,2)-(2,0), D = 8 and t = 4 * (1/8) = 0.5, which gives (1,
    // 1). Both clippers come through here, so a change in the arithmetic, even in its rounding,
    // reaches both alike.
    const double d1x = p2x - p1x;
    const double d1y = p2y - p1y;
    const double d2x = p4x - p3x;
    const double d2y = p4y - p3y;
    const double D = d1y * d2x - d1x * d2y;
    if (D == 0) return false;
    const double t = (d1y * (p1x - p3x) - d1x * (p1y - p3y)) * (1 / D);
    x = p3x + t * d2x;
    y = p3y + t * d2y;
    return true;
}

ClipVertexPtr ClipManager::intersection(const ClipVertexPtr& p1, const ClipVertexPtr& p2, const ClipVertex& p3,
                                        const ClipVertex& p4) {
    double x = 0, y = 0;
    // The fallback is the same object as p1, not a copy, so a caller that moves or recycles the
    // result may be touching its own input.
    if (!crossing(p1->x, p1->y, p2->x, p2->y, p3.x, p3.y, p4.x, p4.y, x, y)) return p1;
    return getRecycledClipVertex(x, y);
}

void ClipManager::clipPasses(ClipPolygon& subject, const ClipPolygon& clip) {
    // The window is chained after the subject, so a vertex present in both lists ends up with the
    // window's links, the ones the loop reads. The two lists must be separate vectors, because
    // subject is cleared while clip is still being walked.
    chainPolygon(subject);
    chainPolygon(clip);
    ClipPolygon input;
    for (std::size_t k = 0; k < clip.size(); ++k) {
        const ClipVertexPtr& c = clip[k];
        const ClipVertexPtr w = c->vout.lock();
        // Tested before the swap, so a skipped edge leaves the subject as the previous pass made
        // it.
        if (!w) continue;
        // The last pass's output becomes this pass's input. Once a pass leaves nothing, each later
        // one finds an empty input and the subject stays empty; the test also protects
        // input.back() below.
        input.swap(subject);
        subject.clear();
        if (input.empty()) continue;
        ClipVertexPtr prev = input.back();
        for (const auto& v : input) {
            const bool vIn = insideEdge(*v, *c, *w);
            const bool prevIn = insideEdge(*prev, *c, *w);
            // Entering the window emits the crossing and then v, leaving it emits the crossing
            // alone, which keeps the ring in order. The square (0,0), (2,0), (2,2), (0,2) cut by
            // the edge (1,0) to (1,1), whose inside is x < 1, becomes (0,0), (1,0), (1,2), (0,2).
            if (vIn) {
                if (!prevIn) subject.push_back(intersection(prev, v, *c, *w));
                subject.push_back(v);
            } else if (prevIn) {
                subject.push_back(intersection(prev, v, *c, *w));
            }
            prev = v;
        }
    }
}

ClipPolygon ClipManager::clipPolygon(ClipPolygon& subject, const ClipPolygon& clip) {
    if (clip.empty() || subject.empty()) return subject;
    clipPasses(subject, clip);
    // The returned list shares its vertices with the rewritten subject, which may still hold the
    // duplicates that are dropped here.
    return cleanPolygon(subject);
}

void ClipManager::antiClipPolygon(ClipPolygon& subject, const ClipPolygon& clip) {
    if (clip.empty() || subject.empty()) return;
    clipPasses(subject, clip);
}

ClipPolygon ClipManager::clipQuadrilateral(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                                           double ax4, double ay4, double bx1, double by1, double bx2, double by2,
                                           double bx3, double by3, double bx4, double by4) {
    // Braced lists are evaluated left to right, so pool vertices are taken in corner order. Those
    // that do not reach the result are released with the local lists and not put back in the pool.
    ClipPolygon a{getRecycledClipVertex(ax1, ay1), getRecycledClipVertex(ax2, ay2), getRecycledClipVertex(ax3, ay3),
                  getRecycledClipVertex(ax4, ay4)};
    ClipPolygon b{getRecycledClipVertex(bx1, by1), getRecycledClipVertex(bx2, by2), getRecycledClipVertex(bx3, by3),
                  getRecycledClipVertex(bx4, by4)};
    return clipPolygon(a, b);
}

void ClipManager::clipQuadrilateralPoints(const double a[4][2], const double b[4][2], ClipPoints& out) {
    clipPoints(a, 4, b, 4, out);
}

void ClipManager::clipPoints(const double (*a)[2], std::size_t na, const double (*b)[2], std::size_t nb,
                             ClipPoints& out) {
    // Two rings in turn, each pass reading one and writing the other; a parallel crossing repeats
    // the previous vertex, as `intersection` hands back its first argument.
    na = std::min<std::size_t>(na, 6);
    // Corners past the sixth are ignored, not refused. The limit is what keeps the rings within
    // capacity: growing by half in each pass, 6 corners become at most 9, 13, 19, 28, 42 and 63.
    nb = std::min<std::size_t>(nb, 6);
    ClipPoints ring[2];
    for (std::size_t i = 0; i < na; ++i) ring[0].x[i] = a[i][0], ring[0].y[i] = a[i][1];
    ring[0].n = na;
    if (na == 0 || nb == 0) {
        // As clipPolygon: an empty window or subject comes back as it is, duplicates and all.
        out = ring[0];
        return;
    }
    bool inside[ClipPoints::CAPACITY];
    for (std::size_t k = 0; k < nb; ++k) {
        const ClipPoints& in = ring[k & 1];
        ClipPoints& next = ring[(k + 1) & 1];
        // Emptied before the early exit, since this ring may still hold points from two passes
        // ago. Without that, a subject clipped away entirely could come back with old points.
        next.n = 0;
        if (in.n == 0) continue;
        const double cx = b[k][0], cy = b[k][1], wx = b[(k + 1) % nb][0], wy = b[(k + 1) % nb][1];
        // Each vertex is tested once per pass and the answer is used twice, as v and later as
        // prev. The strict test matches insideEdge, which is needed for both clippers to give the
        // same points.
        for (std::size_t v = 0; v < in.n; ++v) inside[v] = edgeValue(in.x[v], in.y[v], cx, cy, wx, wy) > 0;
        // The bound above makes a full ring impossible; the guard keeps a miscount from writing past it.
        auto push = [&next](double x, double y) {
            if (next.n == ClipPoints::CAPACITY) return;
            next.x[next.n] = x;
            next.y[next.n] = y;
            ++next.n;
        };
        auto cross = [&](std::size_t p, std::size_t v) {
            // Preset to the previous vertex because crossing leaves x and y untouched for parallel
            // lines; that is why its return value can be ignored.
            double x = in.x[p], y = in.y[p];
            crossing(in.x[p], in.y[p], in.x[v], in.y[v], cx, cy, wx, wy, x, y);
            push(x, y);
        };
        std::size_t prev = in.n - 1;
        for (std::size_t v = 0; v < in.n; ++v) {
            if (inside[v]) {
                if (!inside[prev]) cross(prev, v);
                push(in.x[v], in.y[v]);
            } else if (inside[prev]) {
                cross(prev, v);
            }
            prev = v;
        }
    }
    // Duplicate removal: the first of every group of equal points.
    const ClipPoints& last = ring[nb & 1];
    out.n = 0;
    for (std::size_t v = 0; v < last.n; ++v) {
        bool seen = false;
        for (std::size_t u = 0; u < out.n && !seen; ++u) seen = pointsEqual(out.x[u], out.y[u], last.x[v], last.y[v]);
        if (seen) continue;
        out.x[out.n] = last.x[v];
        out.y[out.n] = last.y[v];
        ++out.n;
    }
}

// ---- duplicates and text ----

bool ClipManager::polygonContainsVertex(const ClipPolygon& p, const ClipVertex& v) {
    for (const auto& q : p) {
        if (verticesEqual(*q, v)) return true;
    }
    return false;
}

ClipPolygon ClipManager::cleanPolygon(const ClipPolygon& p) {
    ClipPolygon out;
    out.reserve(p.size());
    // Each vertex is compared with the kept ones only, so closeness does not carry along a row.
    // With equal y and x at 0, 0.000008 and 0.000016, the second is dropped for the first, but the
    // third is kept, being more than CP_TINY from it.
    for (const auto& v : p) {
        if (!polygonContainsVertex(out, *v)) out.push_back(v);
    }
    return out;
}

std::string ClipManager::polygonString(const ClipPolygon& p) {
    std::string out;
    // Large enough for two finite values at full length: "%.15g" needs at most 22 characters, as
    // in -1.23456789012345e-308, so a pair with its brackets, comma and end mark takes 48.
    char buf[64];
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (i > 0) out += "; ";
        std::snprintf(buf, sizeof buf, "(%.15g,%.15g)", p[i]->x, p[i]->y);
        out += buf;
    }
    return out;
}

// ---- by name ----
// Polygons by name are arrays of ClipVertex objects; anything else is refused with one trace line
// naming the operation, and the operation gives its neutral result.

namespace {

// Fills out with the caller's own vertex objects in a separate list, so a change to the list
// reaches the caller only through writeBack. After a refusal out may be partly filled and must not
// be used. Traces count arguments from 1 but entries from 0.
bool polygonArg(const DynamicArray& args, std::size_t i, const char* op, ClipPolygon& out) {
    out.clear();
    auto a = i < args.size() ? args[i].getArray() : nullptr;
    if (!a) {
        TRACE_CLASS("ClipManager", std::string(op) + ": argument " + std::to_string(i + 1) +
                                       " is not a list of ClipVertex; nothing done");
        return false;
    }
    out.reserve(a->size());
    for (std::size_t k = 0; k < a->size(); ++k) {
        auto v = (*a)[k].getObjectAs<ClipVertex>();
        if (!v) {
            TRACE_CLASS("ClipManager", std::string(op) + ": entry " + std::to_string(k) + " of argument " +
                                           std::to_string(i + 1) + " is not a ClipVertex; nothing done");
            return false;
        }
        out.push_back(std::move(v));
    }
    return true;
}

ClipVertexPtr vertexArg(const DynamicArray& args, std::size_t i, const char* op) {
    auto v = i < args.size() ? args[i].getObjectAs<ClipVertex>() : nullptr;
    if (!v) {
        TRACE_CLASS("ClipManager", std::string(op) + ": argument " + std::to_string(i + 1) +
                                       " is not a ClipVertex; nothing done");
    }
    return v;
}

using isometric_fields::numberArg;

// A list of polygons by name; any entry that is not a polygon refuses the whole list.
bool polygonsArg(const DynamicArray& args, std::size_t i, const char* op, std::vector<ClipPolygon>& out) {
    out.clear();
    auto a = i < args.size() ? args[i].getArray() : nullptr;
    if (!a) {
        TRACE_CLASS("ClipManager", std::string(op) + ": argument " + std::to_string(i + 1) +
                                       " is not a list of polygons; nothing done");
        return false;
    }
    for (std::size_t k = 0; k < a->size(); ++k) {
        ClipPolygon p;
        auto items = (*a)[k].getArray();
        // A missing inner list stops the loop through ok before items is read. An empty inner list
        // is accepted as a polygon without vertices.
        bool ok = bool(items);
        for (std::size_t j = 0; ok && j < items->size(); ++j) {
            auto v = (*items)[j].getObjectAs<ClipVertex>();
            ok = bool(v);
            p.push_back(std::move(v));
        }
        if (!ok) {
            TRACE_CLASS("ClipManager", std::string(op) + ": polygon " + std::to_string(k) + " of argument " +
                                           std::to_string(i + 1) + " is not a list of ClipVertex; nothing done");
            return false;
        }
        out.push_back(std::move(p));
    }
    return true;
}

Dynamic toArray(const ClipPolygon& p) {
    DynamicArray items;
    items.reserve(p.size());
    for (const auto& v : p) items.emplace_back(v);
    return Dynamic::array(std::move(items));
}

// Writes the rewritten subject back into the caller's own list.
void writeBack(const Dynamic& list, const ClipPolygon& p) {
    if (auto a = list.getArray()) {
        // Clearing the caller's list cannot destroy the vertices about to be written, because p
        // holds its own references to them.
        a->clear();
        for (const auto& v : p) a->emplace_back(v);
    }
}

// clipPolygon and antiClipPolygon by name: a null subject gives null, a null or empty window the
// subject itself.
Dynamic clipByName(DynamicArray& args, bool clean, const char* op) {
    if (args.empty() || args[0].isNull()) return Dynamic();
    if (args.size() < 2 || args[1].isNull()) return args[0];
    ClipPolygon subject, clip;
    if (!polygonArg(args, 0, op, subject) || !polygonArg(args, 1, op, clip)) return Dynamic();
    // Returns the caller's own list, not a new one with the same vertices, and leaves it as it
    // was.
    if (clip.empty() || subject.empty()) return args[0];
    if (clean) {
        ClipPolygon out = ClipManager::clipPolygon(subject, clip);
        // The caller's list receives the raw output of the last pass, while the return value is a
        // new list without duplicates.
        writeBack(args[0], subject);
        return toArray(out);
    }
    ClipManager::antiClipPolygon(subject, clip);
    writeBack(args[0], subject);
    return args[0];
}

}  // namespace

ORVINT_STATIC_STATE(ClipManager, "ClipManager");

ORVINT_REGISTER_STATICS(ClipManager, "ClipManager") {
    // Static because its address is registered, so the value has to outlive this function.
    static const double tiny = ClipManager::CP_TINY;
    c.staticField("clipVertexCache", &ClipManager::state().clipVertexCache).staticReadOnly("CP_TINY", &tiny);
    c.staticMethod("getRecycledClipVertex", &ClipManager::getRecycledClipVertex);
    c.rawStaticMethod("recycleClipVertex", [](DynamicArray& args) {
        if (auto v = vertexArg(args, 0, "recycleClipVertex")) ClipManager::recycleClipVertex(v);
        return Dynamic();
    });
    c.rawStaticMethod("recycleClipVertices", [](DynamicArray& args) {
        ClipPolygon p;
        // The whole list is checked before anything is recycled, so one bad entry leaves both the
        // pool and the caller's list unchanged. On success p comes back empty, and the write-back
        // empties the caller's list too.
        if (!polygonArg(args, 0, "recycleClipVertices", p)) return Dynamic();
        ClipManager::recycleClipVertices(p);
        writeBack(args[0], p);
        return Dynamic();
    });
    c.rawStaticMethod("copyVertex", [](DynamicArray& args) {
        auto v = vertexArg(args, 0, "copyVertex");
        return v ? Dynamic(ClipManager::copyVertex(*v)) : Dynamic();
    });
    c.rawStaticMethod("copyPolygon", [](DynamicArray& args) {
        ClipPolygon p;
        return polygonArg(args, 0, "copyPolygon", p) ? toArray(ClipManager::copyPolygon(p)) : Dynamic();
    });
    c.rawStaticMethod("chainPolygon", [](DynamicArray& args) {
        ClipPolygon p;
        if (polygonArg(args, 0, "chainPolygon", p)) ClipManager::chainPolygon(p);
        return Dynamic();
    });
    c.rawStaticMethod("insideEdge", [](DynamicArray& args) {
        auto p = vertexArg(args, 0, "insideEdge");
        // Each argument is looked at only when the one before it was good, so a bad call leaves a
        // single trace line. The other wrappers with several vertices follow this pattern.
        auto a = p ? vertexArg(args, 1, "insideEdge") : nullptr;
        auto b = a ? vertexArg(args, 2, "insideEdge") : nullptr;
        return Dynamic(b ? ClipManager::insideEdge(*p, *a, *b) : false);
    });
    c.rawStaticMethod("insideEdge2", [](DynamicArray& args) {
        auto a = vertexArg(args, 2, "insideEdge2");
        auto b = a ? vertexArg(args, 3, "insideEdge2") : nullptr;
        return Dynamic(b ? ClipManager::insideEdge2(numberArg(args, 0), numberArg(args, 1), *a, *b) : false);
    });
    c.staticMethod("insideEdge3", &ClipManager::insideEdge3);
    c.rawStaticMethod("pointInClipPolygon", [](DynamicArray& args) {
        ClipPolygon p;
        if (!polygonArg(args, 2, "pointInClipPolygon", p)) return Dynamic(false);
        return Dynamic(ClipManager::pointInClipPolygon(numberArg(args, 0), numberArg(args, 1), p));
    });
    c.rawStaticMethod("vertexTest", [](DynamicArray& args) {
        ClipPolygon p, q;
        if (!polygonArg(args, 0, "vertexTest", p) || !polygonArg(args, 1, "vertexTest", q)) return Dynamic(false);
        return Dynamic(ClipManager::vertexTest(p, q));
    });
    c.rawStaticMethod("intersection", [](DynamicArray& args) {
        ClipVertexPtr v[4];
        for (std::size_t i = 0; i < 4; ++i) {
            v[i] = vertexArg(args, i, "intersection");
            if (!v[i]) return Dynamic();
        }
        return Dynamic(ClipManager::intersection(v[0], v[1], *v[2], *v[3]));
    });
    c.rawStaticMethod("clipPolygon", [](DynamicArray& args) { return clipByName(args, true, "clipPolygon"); });
    c.rawStaticMethod("antiClipPolygon",
                      [](DynamicArray& args) { return clipByName(args, false, "antiClipPolygon"); });
    c.staticMethod("clipQuadrilateral", &ClipManager::clipQuadrilateral);
    // ---- measures and fixed shapes ----
    // Area and centroid take a null polygon as one without vertices.
    c.rawStaticMethod("polygonArea", [](DynamicArray& args) {
        ClipPolygon p;
        // An explicit null returns here without a trace. A missing or unsuitable argument goes on
        // to polygonArg, which traces it, and then gives the same 0.
        if (!args.empty() && args[0].isNull()) return Dynamic(0.0);
        return Dynamic(polygonArg(args, 0, "polygonArea", p) ? ClipManager::polygonArea(p) : 0.0);
    });
    c.rawStaticMethod("polygonCentroidX", [](DynamicArray& args) {
        ClipPolygon p;
        if (!args.empty() && args[0].isNull()) return Dynamic(std::nan(""));
        return Dynamic(polygonArg(args, 0, "polygonCentroidX", p) ? ClipManager::polygonCentroidX(p) : std::nan(""));
    });
    c.rawStaticMethod("polygonCentroidY", [](DynamicArray& args) {
        ClipPolygon p;
        if (!args.empty() && args[0].isNull()) return Dynamic(std::nan(""));
        return Dynamic(polygonArg(args, 0, "polygonCentroidY", p) ? ClipManager::polygonCentroidY(p) : std::nan(""));
    });
    c.rawStaticMethod("vertexAngle", [](DynamicArray& args) {
        ClipVertexPtr v[3];
        for (std::size_t i = 0; i < 3; ++i) {
            v[i] = vertexArg(args, i, "vertexAngle");
            if (!v[i]) return Dynamic(std::nan(""));
        }
        return Dynamic(ClipManager::vertexAngle(*v[0], *v[1], *v[2]));
    });
    c.rawStaticMethod("polygonAngles", [](DynamicArray& args) {
        ClipPolygon p;
        DynamicArray items;
        // A refused polygon gives an empty list and not null, so the caller can loop over the
        // result either way.
        if (polygonArg(args, 0, "polygonAngles", p)) {
            for (double a : ClipManager::polygonAngles(p)) items.emplace_back(a);
        }
        return Dynamic::array(std::move(items));
    });
    c.rawStaticMethod("tinyAngleTest", [](DynamicArray& args) {
        ClipPolygon p;
        if (!polygonArg(args, 0, "tinyAngleTest", p)) return Dynamic(false);
        return Dynamic(ClipManager::tinyAngleTest(p, numberArg(args, 1)));
    });
    c.staticMethod("quadrilateral", &ClipManager::quadrilateral);
    c.staticMethod("clipQuadHexagon", &ClipManager::clipQuadHexagon);
    c.staticMethod("clipQuadrilateralAsArray", &ClipManager::clipQuadrilateralAsArray);
    // ---- wall and shadow, cover graph ----
    using Test = bool (*)(const ClipPolygon&);
    static const struct {
        const char* name;
        Test fn;
    } shadowTests[] = {{"everyPointOutsideWall", &ClipManager::everyPointOutsideWall},
                       {"noWallVerticesInsideShadow", &ClipManager::noWallVerticesInsideShadow},
                       {"wallContainedInShadow", &ClipManager::wallContainedInShadow}};
    for (const auto& t : shadowTests) {
        // Captures the table row by value, so the stored function does not depend on the loop's
        // reference.
        c.rawStaticMethod(t.name, [t](DynamicArray& args) {
            ClipPolygon p;
            return Dynamic(polygonArg(args, 0, t.name, p) ? t.fn(p) : false);
        });
    }
    c.rawStaticMethod("quadCoverGraph", [](DynamicArray& args) {
        ClipPolygon first;
        std::vector<ClipPolygon> others;
        if (!polygonArg(args, 0, "quadCoverGraph", first) || !polygonsArg(args, 1, "quadCoverGraph", others)) {
            return Dynamic();
        }
        return IsoLink<GenGraph>::up(ClipManager::quadCoverGraph(first, others));
    });
    c.rawStaticMethod("quadCoverIndex", [](DynamicArray& args) {
        ClipPolygon first;
        std::vector<ClipPolygon> others;
        if (!polygonArg(args, 0, "quadCoverIndex", first) || !polygonsArg(args, 1, "quadCoverIndex", others)) {
            // The same 0 as for a polygon that nothing overlaps; only the trace line tells the two
            // apart.
            return Dynamic(0.0);
        }
        return Dynamic(ClipManager::quadCoverIndex(first, others));
    });
    c.rawStaticMethod("cleanPolygon", [](DynamicArray& args) {
        ClipPolygon p;
        return polygonArg(args, 0, "cleanPolygon", p) ? toArray(ClipManager::cleanPolygon(p)) : Dynamic();
    });
    c.rawStaticMethod("verticesEqual", [](DynamicArray& args) {
        auto a = vertexArg(args, 0, "verticesEqual");
        auto b = a ? vertexArg(args, 1, "verticesEqual") : nullptr;
        return Dynamic(b ? ClipManager::verticesEqual(*a, *b) : false);
    });
    c.rawStaticMethod("polygonContainsVertex", [](DynamicArray& args) {
        ClipPolygon p;
        if (!polygonArg(args, 0, "polygonContainsVertex", p)) return Dynamic(false);
        auto v = vertexArg(args, 1, "polygonContainsVertex");
        return Dynamic(v ? ClipManager::polygonContainsVertex(p, *v) : false);
    });
    c.rawStaticMethod("polygonString", [](DynamicArray& args) {
        ClipPolygon p;
        // Refused input gives the same empty string as a polygon without vertices.
        return Dynamic(polygonArg(args, 0, "polygonString", p) ? ClipManager::polygonString(p) : std::string());
    });
}
