// The stored wall records of a prepared map written as the map's "wid" elements, one a line, and
// each sector's layer count as its "wsd" element, the way a saved map carries them; tests and
// benchmarks write them into a map's text and read it again to take the stored-id road.
#pragma once

#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/map/WallIndexData.h"
#include "platform/core/Dynamic.h"

#include <string>

namespace testsupport {

inline std::string storedWallElements(const MapNode& m) {
    const auto num = [](double v) { return platform::core::numberToString(v); };
    std::string out;
    for (const auto& s : m.sectors) {
        if (!s || !s->wids) continue;
        for (const auto& d : *s->wids) {
            if (!d) continue;
            std::string planes;
            for (std::size_t i = 0; i < d->wparray.size(); ++i) planes += (i ? "," : "") + std::to_string(d->wparray[i]);
            out += "<wid se=\"" + std::to_string(s->id) + "\" id=\"" + std::to_string(d->id) + "\" nt=\"" +
                   std::to_string(d->nodeType) + "\" nx=\"" + num(d->nx) + "\" ny=\"" + num(d->ny) + "\" nz=\"" +
                   num(d->nz) + "\" a1=\"" + std::to_string(d->wparray.size()) + "\" a2=\"" + planes + "\" vw=\"" +
                   std::to_string(d->visibleWallPosition) + "\" ds=\"" + std::to_string(d->drawStackPosition) +
                   "\" li=\"" + std::to_string(d->layerIndex) + "\"";
            if (d->hasSubs) out += " su=\"\" sv=\"" + std::to_string(d->subsLayerIndex) + "\"";
            out += "/>\n";
        }
        if (s->renderer) {
            out += "<wsd se=\"" + std::to_string(s->id) + "\" wl=\"" + std::to_string(s->renderer->sectorDepth) + "\"/>\n";
        }
    }
    return out;
}

// The map file's text with those elements written in before its map element ends; empty when the
// text has no end of an asset element.
inline std::string withStoredWalls(std::string text, const MapNode& m) {
    const auto end = text.rfind("</asset>");
    if (end == std::string::npos) return {};
    text.insert(end, storedWallElements(m));
    return text;
}

}  // namespace testsupport
