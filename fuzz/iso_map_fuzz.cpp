// libFuzzer target for the isometric map: any bytes as the XML text of a map library, read after
// the fixed prerequisite library (tileset "ProbeTiles" and its planes and actors), then every map
// it registered prepared by makeDrawData, looked up at cells in, on and beyond its edges, its walls
// stored by buildWalls; and the stored-id road: the input read again with those records written
// back as "wid" elements, then prepared from them. Bad input must end in the reader's or the
// pipeline's error reports, never a crash, hang, leak or sanitizer report. The navigation runs on
// from there: the in-sector graphs and the cost matrix built again, and searches over the cell
// graph, each in-sector graph and the sector graph between their first, middle and last nodes. Kept inputs live in
// tests/data/fuzz/iso_map/.
#include "IsoAssetTarget.h"

#include "isometric/nav/GAStar.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/VGraphTools.h"
#include "isometric/map/MapNode.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VAStar.h"
#include "isometric/map/WallIndexData.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

std::string joined(const std::vector<std::int32_t>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
    return out;
}

// The cell look-ups at the corners, one past them and far beyond, in grid cells and pixels.
void lookUps(const MapNode& m) {
    const std::int32_t rows[] = {-1, 0, m.height - 1, m.height, std::numeric_limits<std::int32_t>::max()};
    const std::int32_t cols[] = {-1, 0, m.width - 1, m.width, std::numeric_limits<std::int32_t>::min()};
    const std::int32_t lvls[] = {-1, 0, m.depth - 1, m.depth};
    for (auto r : rows) {
        for (auto c : cols) {
            for (auto l : lvls) {
                m.nodeAtGrid(r, c, l);
                m.PNTileAtGrid(r, c, l);
                m.floorAt(r, c, l);
                m.sectorAt(r, c, l);
                m.safeSectorAt(r, c, l);
                m.sectorAtGrid(r, c, l);
                m.getLightData(r, c, l);
                m.blockerAtPosition(r, c, l);
                m.nodeAt(r, c);
                m.hasNodeAt(r, c);
                m.PNTileAt(r, c);
                m.blockerAtScenePosition(r, c);
            }
        }
    }
    const double xyz[] = {-1, 0, 7.5, 1e9, NaN, std::numeric_limits<double>::infinity()};
    for (double x : xyz) {
        m.nodeAtGridXYZ(x, x, x);
        m.PNTileAtGridXYZ(x, 0, x);
        m.sectorAtGridXYZ(x, x, 0);
        m.graphRowAtGrid(x);
        m.graphColumnAtGrid(x, x);
        m.getSector(x);
    }
    for (const auto& a : m.sectors) {
        for (const auto& b : m.sectors) m.costMatrixLookup(a, b);
        m.costMatrixLookup(a, nullptr);
    }
    m.listSectors();
}

// Searches between the first, middle and last nodes of a graph, in both directions.
void searches(const std::shared_ptr<GenGraph>& g, GAStar::CostFunction cost) {
    if (!g || g->nodes.empty()) return;
    const auto& n = g->nodes;
    const std::shared_ptr<GenNode> ends[] = {n.front(), n[n.size() / 2], n.back()};
    for (const auto& a : ends)
        for (const auto& b : ends) (void)GAStar::findPath(g, a, b, cost);
}

// The navigation built on the prepared map: the in-sector graphs, the cost matrix, and searches
// on every graph the map holds.
void navigate(MapNode& m) {
    m.buildInSectorGraph();
    m.makeAIGraphCostMatrix();
    for (const auto& s : m.sectors) {
        if (!s) continue;
        searches(s->inSectorGraph, &GAStar::cfMap);
        searches(s->inSectorGraph, &GAStar::cfEuclidean2D);
    }
    searches(m.sectorGraph, &GAStar::cfSector);
    if (m.mapGraph && !m.mapGraph->nodes.empty()) {
        const auto& n = m.mapGraph->nodes;
        const std::shared_ptr<VGraphNode> ends[] = {n.front(), n[n.size() / 2], n.back()};
        for (const auto& a : ends)
            for (const auto& b : ends) (void)VAStar::bestPath(m.mapGraph, a->r, a->c, b->r, b->c, false);
    }
}

// The stored wall records of every sector, as the map file keeps them.
void appendWids(pugi::xml_node map, const MapNode& m) {
    for (const auto& s : m.sectors) {
        if (!s || !s->wids) continue;
        for (const auto& d : *s->wids) {
            auto e = map.append_child("wid");
            e.append_attribute("se") = std::to_string(s->id).c_str();
            e.append_attribute("id") = std::to_string(d->id).c_str();
            e.append_attribute("nt") = std::to_string(d->nodeType).c_str();
            e.append_attribute("nx") = d->nx;
            e.append_attribute("ny") = d->ny;
            e.append_attribute("nz") = d->nz;
            e.append_attribute("a1") = "0";
            e.append_attribute("a2") = joined(d->wparray).c_str();
            e.append_attribute("vw") = std::to_string(d->visibleWallPosition).c_str();
            e.append_attribute("ds") = std::to_string(d->drawStackPosition).c_str();
            e.append_attribute("li") = std::to_string(d->layerIndex).c_str();
            if (d->hasSubs) {
                e.append_attribute("su") = "1";
                e.append_attribute("sv") = std::to_string(d->subsLayerIndex).c_str();
            }
        }
    }
}

// Reads the library, prepares every map it registered; with `withWids`, returns the library text
// again with each prepared map's stored wall records appended to its element ("" when none).
std::string readAndPrepare(const std::uint8_t* data, std::size_t size, bool withWids) {
    isofuzz::Session session;
    isofuzz::writeData("m.xml", data, size);
    ResourceHandler::readAssets("m.xml");
    const auto maps = ResourceHandler::state().maps;
    for (const auto& m : maps) {
        if (!m) continue;
        m->makeDrawData();
        lookUps(*m);
        m->buildWalls();
        navigate(*m);
    }
    if (!withWids) return {};
    auto doc = ResourceHandler::parseData("m.xml");
    if (!doc) return {};
    bool any = false;
    auto each = [&](pugi::xml_node e) {
        if (std::string_view(e.attribute("type").value()) != "map") return;
        auto m = ResourceHandler::getMapData(e.attribute("name").value());
        if (!m) return;
        for (const auto& s : m->sectors) any = any || (s && s->wids && !s->wids->empty());
        appendWids(e, *m);
    };
    auto root = doc->document_element();
    if (std::string_view(root.name()) == "asset") each(root);
    for (auto e : root.children("asset")) each(e);
    if (!any) return {};
    std::ostringstream out;
    doc->save(out, "", pugi::format_raw);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    isofuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string stored = readAndPrepare(data, size, true);
    if (!stored.empty()) readAndPrepare(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size(), false);
    return 0;
}
