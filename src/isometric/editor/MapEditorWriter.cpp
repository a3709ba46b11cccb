// `MapEditor`: the map file writer. The edited map becomes the text of a map asset file in the
// form the map reader reads back to an equal map: one element a line, tabs, explicit end tags,
// escaped values. The text is checked as XML and written atomically, so a failed save leaves the
// old file whole; a map the reader would refuse is not written at all.
#include "isometric/editor/MapEditor.h"

#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/RecoveryCopy.h"
#include "isometric/light/VLight.h"
#include "isometric/map/Doorway.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/MetaNode.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/Tileset.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/WallIndexData.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/resource/AssetXml.h"
#include "isometric/world/Flag.h"
#include "platform/core/Dynamic.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/io/Files.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using platform::core::Dynamic;
using platform::core::numberToString;

namespace {

constexpr std::int64_t MAX_MAP_CELLS = std::int64_t(1) << 20;
constexpr std::int32_t MAX_SECTOR_ID = 99;
const std::string DATA_FOLDER = "assets/data/";

// ---- text forms ----

std::string integer(std::int64_t v) { return std::to_string(v); }
std::string decimal(double v) { return numberToString(v); }

// Attribute values and element texts alike: the five markup characters as entities, control
// characters as character references (the asset loader strips raw line breaks and tabs).
void appendEscaped(std::string& out, std::string_view text) {
    // Most values need nothing escaped: appended whole.
    const auto plain = [](char ch) {
        const auto u = static_cast<unsigned char>(ch);
        return u >= 0x20 && u != 0x7F && ch != '&' && ch != '<' && ch != '>' && ch != '"';
    };
    if (std::all_of(text.begin(), text.end(), plain)) {
        out.append(text);
        return;
    }
    for (const char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (u < 0x20 || u == 0x7F) {
                    out += "&#" + std::to_string(u) + ";";
                } else {
                    out += ch;
                }
        }
    }
}

// The shortest text of v / unit that the reader, which multiplies by unit and cuts toward zero,
// turns back into the whole number v ("%.15g" of 52 / 48 gives 51).
std::string lightPosition(double v, double unit) {
    const double q = v / unit;
    const std::string plain = decimal(q);
    if (v != std::trunc(v) || !std::isfinite(q)) return plain;
    const auto readsBack = [&](const std::string& text) {
        const auto parsed = AssetXml::decimal(text);
        return parsed && std::trunc(unit * *parsed) == v;
    };
    if (readsBack(plain)) return plain;
    char buf[40];
    for (int precision = 16; precision <= 17; ++precision) {
        const auto end = std::to_chars(buf, buf + sizeof buf, q, std::chars_format::general, precision).ptr;
        std::string text(buf, end);
        if (readsBack(text)) return text;
    }
    // The quotient rounded below: step up to the next doubles until the product reaches v.
    double up = q;
    for (int i = 0; i < 8; ++i) {
        up = std::nextafter(up, q < 0 ? -INFINITY : INFINITY);
        const auto end = std::to_chars(buf, buf + sizeof buf, up, std::chars_format::general, 17).ptr;
        std::string text(buf, end);
        if (readsBack(text)) return text;
    }
    return plain;
}

// A special's parameter in its natural text form.
std::string parameterText(const Dynamic& v) {
    if (v.isNull()) return "null";
    if (v.isBool()) return v.getBool() ? "true" : "false";
    if (v.isInt()) return integer(v.getInt());
    if (v.isFloat()) return decimal(v.getFloat());
    if (v.isString()) return v.getString();
    return v.toString();
}

// The attribute of each written parameter of the seven kinds: 's' string, 'n' number.
struct SpecialKind {
    const char* name;
    const char* params;
};
const SpecialKind SPECIAL_KINDS[] = {
    {"chest", "s"},        {"door", "ssssssssss"}, {"fbwall", "nnnssssnnnn"}, {"flag", "s"},
    {"sensor", "nnnss"},   {"spikes", "ssn"},      {"switch", "ssss"},
};

const SpecialKind* specialKind(const std::string& name) {
    for (const auto& k : SPECIAL_KINDS) {
        if (name == k.name) return &k;
    }
    return nullptr;
}

std::string joined(const std::vector<std::int32_t>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += integer(values[i]);
    }
    return out;
}

std::string rcl(std::int32_t r, std::int32_t c, std::int32_t l) {
    return "(" + integer(r) + ", " + integer(c) + ", " + integer(l) + ")";
}

// The cell's node and sprite tile without a reference count each: the writer visits every cell
// several times.
const VGraphNode* cellAt(const MapNode& m, std::int32_t r, std::int32_t c, std::int32_t l) {
    if (r < 0 || c < 0 || l < 0 || r >= m.height || c >= m.width || l >= m.depth) return nullptr;
    if (std::size_t(r) >= m.mapNodes.size()) return nullptr;
    const auto& row = m.mapNodes[std::size_t(r)];
    const auto i = std::size_t(std::int64_t(c) + std::int64_t(l) * m.width);
    return i < row.size() ? row[i].get() : nullptr;
}

const Tile* spriteAt(const MapNode& m, std::int32_t r, std::int32_t c, std::int32_t l) {
    if (r < 0 || c < 0 || l < 0 || r >= m.height || c >= m.width || l >= m.depth) return nullptr;
    if (std::size_t(r) >= m.mapPNTiles.size()) return nullptr;
    const auto& row = m.mapPNTiles[std::size_t(r)];
    const auto i = std::size_t(std::int64_t(c) + std::int64_t(l) * m.width);
    return i < row.size() ? row[i].get() : nullptr;
}

// ---- the emitter ----

class MapText {
public:
    explicit MapText(const MapNode& map) : m(map) {}

    std::string build();

private:
    const MapNode& m;
    std::string out;

    // One element: open(tabs, name), attributes, then close() on the same line or openEnd() for
    // an element with children.
    void open(int tabs, const char* name) {
        out.append(std::size_t(tabs), '\t');
        out += '<';
        out += name;
        current = name;
    }
    // A whole number: its digits need no escaping.
    void attr(const char* name, std::int64_t value) {
        out += ' ';
        out += name;
        out += "=\"";
        char buf[24];
        out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
        out += '"';
    }
    void attr(const char* name, const char* value) { attr(name, std::string_view(value)); }
    void attr(const char* name, const std::string& value) { attr(name, std::string_view(value)); }
    void attr(const char* name, std::string_view value) {
        out += ' ';
        out += name;
        out += "=\"";
        appendEscaped(out, value);
        out += '"';
    }
    void close() {
        out += "></";
        out += current;
        out += ">\n";
    }
    void closeWithText(std::string_view text) {
        out += '>';
        appendEscaped(out, text);
        out += "</";
        out += current;
        out += ">\n";
    }
    void openEnd() { out += ">\n"; }
    void end(int tabs, const char* name) {
        out.append(std::size_t(tabs), '\t');
        out += "</";
        out += name;
        out += ">\n";
    }
    const char* current = "";

    void metaNodes(int tabs, const std::vector<std::shared_ptr<MetaNode>>& nodes, std::size_t count);
    void sectors();
    void sectorMap();
    void floorplans();
    void lights();
    void cells();
    void spriteTiles();
    void places();
    void flags();
    void doorways();
    void exits();
    void sectorGraph();
    void inSectorGraphs();
    void specials();
    void storedWalls();

    bool remadeFromTiles(const PlaceNode& p) const;
    std::string spriteSectors(std::int32_t r, std::int32_t c, std::int32_t l, const Tile& tile) const;
};

std::string MapText::build() {
    open(0, "asset");
    attr("type", "map");
    attr("name", m.name);
    attr("description", m.description);
    if (m.short_description) attr("shortdesc", *m.short_description);
    attr("tilesize", std::int64_t(m.tileSize));
    attr("tiledepth", std::int64_t(m.tileDepth));
    attr("width", std::int64_t(m.width));
    attr("height", std::int64_t(m.height));
    attr("depth", std::int64_t(m.depth));
    openEnd();
    open(1, "viewbox");
    attr("width", std::int64_t(m.viewboxWidth));
    attr("height", std::int64_t(m.viewboxHeight));
    attr("depth", std::int64_t(m.viewboxDepth));
    close();
    open(1, "light");
    attr("maxradius", decimal(m.sceneLightReach));
    close();
    // Map texts: the reader keeps them as "text" meta nodes of the map.
    for (const auto& node : m.metaNodes) {
        if (!node) continue;
        open(1, "text");
        attr("behavior", node->behavior);
        attr("attribute", node->attribute);
        closeWithText(node->valueText());
    }
    sectors();
    sectorMap();
    floorplans();
    lights();
    cells();
    spriteTiles();
    places();
    flags();
    doorways();
    exits();
    sectorGraph();
    inSectorGraphs();
    specials();
    storedWalls();
    end(0, "asset");
    return std::move(out);
}

void MapText::metaNodes(int tabs, const std::vector<std::shared_ptr<MetaNode>>& nodes, std::size_t count) {
    for (std::size_t i = 0; i < count && i < nodes.size(); ++i) {
        const auto& node = nodes[i];
        if (!node || node->tag.empty()) continue;
        open(tabs, node->tag.c_str());
        attr("behavior", node->behavior);
        attr("attribute", node->attribute);
        closeWithText(node->valueText());
    }
}

void MapText::sectors() {
    for (const auto& s : m.sectors) {
        if (!s) continue;
        open(1, "sector");
        attr("id", std::int64_t(s->id));
        attr("cameraX", std::int64_t(s->cameraX));
        attr("cameraY", std::int64_t(s->cameraY));
        attr("cameraZ", std::int64_t(s->cameraZ));
        attr("col", std::int64_t(s->min_column));
        attr("row", std::int64_t(s->min_row));
        attr("level", std::int64_t(s->min_level));
        attr("width", std::int64_t(s->width));
        attr("height", std::int64_t(s->height));
        attr("depth", std::int64_t(s->depth));
        attr("refname", s->referenceName);
        attr("displayname", s->displayName);
        attr("baseambient", decimal(s->baseAmbient));
        attr("multambient", decimal(s->multAmbient));
        close();
    }
}

void MapText::sectorMap() {
    out += "\t<sectormap3D>";
    bool first = true;
    for (std::int32_t l = 0; l < m.depth; ++l) {
        for (std::int32_t r = 0; r < m.height; ++r) {
            for (std::int32_t c = 0; c < m.width; ++c) {
                if (!first) out += ',';
                first = false;
                char buf[16];
                out.append(buf, std::to_chars(buf, buf + sizeof buf, m.sectorAt(r, c, l)).ptr);
            }
        }
    }
    out += "</sectormap3D>\n";
}

// Cells of plain tiles, which `pt` refuses: one floor plan per level and tileset, its entries the
// tile ids row by row, empty where another tile or none stands. "map" takes each placement's
// sector from the sector map, as the tile-made placements had it.
void MapText::floorplans() {
    for (std::int32_t l = 0; l < m.depth; ++l) {
        std::vector<const Tileset*> done;
        for (;;) {
            const Tileset* set = nullptr;
            std::string ids;
            bool any = false;
            for (std::int32_t r = 0; r < m.height; ++r) {
                for (std::int32_t c = 0; c < m.width; ++c) {
                    if (r || c) ids += ',';
                    const auto node = cellAt(m, r, c, l);
                    if (!node || !node->tile || node->tile->tileType != Tile::TILE_TYPE_TILE) continue;
                    const auto owner = node->tile->owner.lock();
                    if (!owner || std::find(done.begin(), done.end(), owner.get()) != done.end()) continue;
                    if (!set) set = owner.get();
                    if (owner.get() != set) continue;
                    ids += integer(node->tile->id);
                    any = true;
                }
            }
            if (!any) break;
            done.push_back(set);
            open(1, "floorplan");
            attr("tileset", set->name);
            attr("level", std::int64_t(l));
            attr("sector", "map");
            closeWithText(ids);
        }
    }
}

void MapText::lights() {
    for (const auto& light : m.myLights) {
        if (!light || light->autoSun) continue;
        open(1, "vlight");
        attr("row", lightPosition(light->y, m.tileSize));
        attr("col", lightPosition(light->x, m.tileSize));
        attr("level", lightPosition(light->z, m.tileDepth));
        attr("radius", decimal(light->radius));
        attr("fullradius", decimal(light->fRadius));
        attr("power", decimal(light->power));
        attr("sectorambient", decimal(light->sectorAmbient));
        attr("red", decimal(light->redMultiplier));
        attr("green", decimal(light->greenMultiplier));
        attr("blue", decimal(light->blueMultiplier));
        attr("spot", decimal(light->spot));
        attr("dirx", decimal(light->dirx));
        attr("diry", decimal(light->diry));
        attr("dirz", decimal(light->dirz));
        // Without a sector the reader finds it by the light's cell.
        if (const auto s = light->sector.lock()) attr("sector", std::int64_t(s->id));
        close();
    }
}

void MapText::cells() {
    for (std::int32_t r = 0; r < m.height; ++r) {
        for (std::int32_t c = 0; c < m.width; ++c) {
            for (std::int32_t l = 0; l < m.depth; ++l) {
                const auto node = cellAt(m, r, c, l);
                if (!node || !node->tile || node->tile->tileType == Tile::TILE_TYPE_TILE) continue;
                const auto owner = node->tile->owner.lock();
                open(1, "pt");
                attr("r", std::int64_t(r));
                attr("c", std::int64_t(c));
                attr("l", std::int64_t(l));
                attr("ts", owner ? owner->name : std::string());
                attr("tid", std::int64_t(node->tile->id));
                close();
            }
        }
    }
}

// The sector list of the placement the tile made there, else the cell's sector.
std::string MapText::spriteSectors(std::int32_t r, std::int32_t c, std::int32_t l, const Tile& tile) const {
    if (tile.asset) {
        for (const auto& p : m.placements) {
            if (!p || !p->fromTile || p->asset != tile.asset || p->row != r || p->column != c || p->level != l) continue;
            if (!p->sectors.empty()) return joined(p->sectors);
        }
    }
    return integer(m.sectorAt(r, c, l));
}

void MapText::spriteTiles() {
    for (std::int32_t r = 0; r < m.height; ++r) {
        for (std::int32_t c = 0; c < m.width; ++c) {
            for (std::int32_t l = 0; l < m.depth; ++l) {
                const auto tile = spriteAt(m, r, c, l);
                if (!tile) continue;
                const auto owner = tile->owner.lock();
                open(1, "pt");
                attr("r", std::int64_t(r));
                attr("c", std::int64_t(c));
                attr("l", std::int64_t(l));
                attr("ts", owner ? owner->name : std::string());
                attr("tid", std::int64_t(tile->id));
                attr("sec", spriteSectors(r, c, l, *tile));
                close();
            }
        }
    }
}

// A placement a cell's tile made is made again by the floor plan or sprite tile written for it.
bool MapText::remadeFromTiles(const PlaceNode& p) const {
    if (!p.fromTile || !p.asset) return false;
    const auto r = platform::core::truncTo<std::int32_t>(p.row), c = platform::core::truncTo<std::int32_t>(p.column),
               l = platform::core::truncTo<std::int32_t>(p.level);
    if (r != p.row || c != p.column || l != p.level) return false;
    if (const auto node = cellAt(m, r, c, l);
        node && node->tile && node->tile->tileType == Tile::TILE_TYPE_TILE && node->tile->asset == p.asset) {
        return true;
    }
    const auto sprite = spriteAt(m, r, c, l);
    return sprite && sprite->tileType == Tile::TILE_TYPE_VACTOR && sprite->asset == p.asset;
}

void MapText::places() {
    for (const auto& p : m.placements) {
        if (!p || !p->asset || remadeFromTiles(*p)) continue;
        // The reader appends a matching flag's nodes at the end of the read: they are not the
        // placement's own.
        std::size_t own = p->metaNodes.size();
        if (const auto flag = m.getFlag(p->asset->name, p->row, p->column, p->level)) {
            own -= std::min(own, flag->metaNodes.size());
        }
        open(1, "place");
        attr("asset", p->asset->name);
        attr("row", decimal(p->row));
        attr("col", decimal(p->column));
        attr("level", decimal(p->level));
        if (!p->sectors.empty()) attr("sector", joined(p->sectors));
        if (own == 0) {
            close();
            continue;
        }
        openEnd();
        metaNodes(2, p->metaNodes, own);
        end(1, "place");
    }
}

void MapText::flags() {
    for (const auto& f : m.flags) {
        if (!f) continue;
        open(1, "flag");
        attr("modifies", f->name);
        attr("row", decimal(f->row));
        attr("col", decimal(f->col));
        attr("level", decimal(f->level));
        if (f->saves) attr("saves", "true");
        if (f->metaNodes.empty()) {
            close();
            continue;
        }
        openEnd();
        metaNodes(2, f->metaNodes, f->metaNodes.size());
        end(1, "flag");
    }
}

void MapText::doorways() {
    for (const auto& s : m.sectors) {
        if (!s) continue;
        for (const auto& d : s->doorways) {
            const auto to = d ? d->to.lock() : nullptr;
            if (!to) continue;
            open(1, "doorway");
            attr("ownerid", std::int64_t(s->id));
            attr("toid", std::int64_t(to->id));
            attr("minrow", std::int64_t(d->min_row));
            attr("mincol", std::int64_t(d->min_col));
            attr("minlvl", std::int64_t(d->min_lvl));
            attr("maxrow", std::int64_t(d->max_row));
            attr("maxcol", std::int64_t(d->max_col));
            attr("maxlvl", std::int64_t(d->max_lvl));
            close();
        }
    }
}

void MapText::exits() {
    for (const auto& e : m.mapExits) {
        const auto s = e ? e->sector.lock() : nullptr;
        if (!s) continue;
        open(1, "mapexit");
        attr("referencename", e->referenceName);
        attr("mapname", e->mapName);
        attr("targetname", e->targetName);
        attr("sector", std::int64_t(s->id));
        attr("minrow", std::int64_t(e->min_row));
        attr("mincol", std::int64_t(e->min_col));
        attr("minlvl", std::int64_t(e->min_lvl));
        attr("maxrow", std::int64_t(e->max_row));
        attr("maxcol", std::int64_t(e->max_col));
        attr("maxlvl", std::int64_t(e->max_lvl));
        close();
    }
}

// Taken from the sectors and their doorways, not from the graph object: a sector added or a
// doorway found since the graph was last built would otherwise be missing from it, and the
// reader stops the map at a doorway its graph lacks (SE09). Each joined pair is written once:
// the reader joins both ways for each `cons`, so one per doorway (two per pair of sectors) would
// double every connection at each save. The cost is the graph's for a pair it joins, else the
// doorway's; it is written as it stands when it is whole (the reader reads whole costs); any
// other cost was worked out from the sectors' centres and is 0, which makes the reader work it
// out again.
void MapText::sectorGraph() {
    if (!m.sectorGraph) return;
    open(1, "sectorgraph");
    openEnd();
    for (const auto& s : m.sectors) {
        if (!s) continue;
        open(2, "node");
        attr("sec", std::int64_t(s->id));
        close();
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> written;
    for (const auto& s : m.sectors) {
        if (!s) continue;
        for (const auto& d : s->doorways) {
            const auto to = d ? d->to.lock() : nullptr;
            if (!to) continue;
            const std::int32_t from = s->id, toId = to->id;
            const std::pair<std::int32_t, std::int32_t> pair{std::min(from, toId), std::max(from, toId)};
            if (std::find(written.begin(), written.end(), pair) != written.end()) continue;
            written.push_back(pair);
            const auto a = s->sectorGraphNode, b = to->sectorGraphNode;
            const auto con = a && b && m.sectorGraph->isConnectedNode(a, b) ? a->getConnectionToNode(b) : nullptr;
            const double given = con ? con->cost : d->aicost;
            const double cost = given == std::trunc(given) && std::fabs(given) < 2147483647.0 ? given : 0;
            open(2, "cons");
            attr("from", std::int64_t(from));
            attr("to", std::int64_t(toId));
            attr("cost", decimal(cost));
            close();
        }
    }
    end(1, "sectorgraph");
}

void MapText::inSectorGraphs() {
    for (const auto& s : m.sectors) {
        if (!s || !s->inSectorGraph) continue;
        open(1, "insectorgraph");
        attr("sector", std::int64_t(s->id));
        openEnd();
        for (const auto& n : s->inSectorGraph->nodes) {
            if (!n) continue;
            open(2, "node");
            attr("r", std::int64_t(n->r));
            attr("c", std::int64_t(n->c));
            close();
        }
        end(1, "insectorgraph");
    }
    for (const auto& s : m.sectors) {
        if (!s || !s->inSectorGraph) continue;
        open(1, "insectorgraph");
        attr("sector", std::int64_t(s->id));
        openEnd();
        for (const auto& n : s->inSectorGraph->nodes) {
            if (!n) continue;
            for (const auto& con : n->connections) {
                const auto to = con ? con->to.lock() : nullptr;
                if (!to) continue;
                open(2, "cons");
                attr("fromrow", std::int64_t(n->r));
                attr("fromcol", std::int64_t(n->c));
                attr("torow", std::int64_t(to->r));
                attr("tocol", std::int64_t(to->c));
                attr("cost", decimal(con->cost));
                attr("color", std::int64_t(con->color));
                attr("name", con->name);
                close();
            }
        }
        end(1, "insectorgraph");
    }
}

void MapText::specials() {
    for (const auto& sp : m.mapSpecials) {
        if (!sp) continue;
        open(1, "special");
        attr("name", sp->name);
        attr("row", std::int64_t(sp->row));
        attr("col", std::int64_t(sp->col));
        attr("lvl", std::int64_t(sp->lvl));
        if (sp->tileSpecial) attr("tilespecial", "true");
        if (sp->spriteSpecial) attr("spritespecial", "true");
        openEnd();
        const auto param = [&](std::size_t i, bool number) {
            open(2, "param");
            attr(number ? "number" : "string",
                 parameterText(i < sp->parameters.size() ? sp->parameters[i] : Dynamic()));
            close();
        };
        if (const auto kind = specialKind(sp->name)) {
            for (std::size_t i = 0; kind->params[i]; ++i) param(i, kind->params[i] == 'n');
        } else {
            // Kept whole, each by its stored type, so nothing of a kind this writer does not know
            // is lost.
            TRACE_CLASS("MapEditor", "ME52: No sprite special " + sp->name +
                                         " to write. File written anyway, but will need to be repaired.");
            for (std::size_t i = 0; i < sp->parameters.size(); ++i) param(i, sp->parameters[i].isNumber());
        }
        end(1, "special");
    }
}

void MapText::storedWalls() {
    for (const auto& s : m.sectors) {
        if (!s || !s->wids) continue;
        open(1, "wsd");
        attr("se", std::int64_t(s->id));
        attr("wl", std::int64_t(s->renderer ? s->renderer->sectorDepth : std::max(s->widLayers, 0)));
        close();
        for (const auto& w : *s->wids) {
            if (!w) continue;
            open(1, "wid");
            attr("se", std::int64_t(s->id));
            attr("id", std::int64_t(w->id));
            attr("nt", std::int64_t(w->nodeType));
            attr("nx", decimal(w->nx));
            attr("ny", decimal(w->ny));
            attr("nz", decimal(w->nz));
            attr("a1", std::int64_t(std::int64_t(w->wparray.size())));
            attr("a2", joined(w->wparray));
            attr("vw", std::int64_t(w->visibleWallPosition));
            attr("ds", std::int64_t(w->drawStackPosition));
            attr("li", std::int64_t(w->layerIndex));
            if (w->hasSubs) {
                attr("su", "true");
                attr("sv", std::int64_t(w->subsLayerIndex));
            }
            close();
        }
    }
}

// ---- what the reader would refuse ----

// The first thing of the map the reader refuses, as "what, where; fix", or nullopt.
std::optional<std::string> unreadable(const MapNode& m) {
    const std::string dims = integer(m.width) + " x " + integer(m.height) + " x " + integer(m.depth);
    if (m.width < 1 || m.height < 1 || m.depth < 1 ||
        std::int64_t(m.width) * m.height * m.depth > MAX_MAP_CELLS) {
        return "the map's size " + dims + " is outside 1 to " + integer(MAX_MAP_CELLS) + " cells";
    }
    if (m.tileSize < 1 || m.tileDepth < 1) {
        return "the tile size " + integer(m.tileSize) + " / " + integer(m.tileDepth) + " is below 1; set the tile size";
    }
    if (m.viewboxWidth < 1 || m.viewboxWidth > m.width || m.viewboxHeight < 1 || m.viewboxHeight > m.height ||
        m.viewboxDepth < 1 || m.viewboxDepth > m.depth) {
        return "the view box " + integer(m.viewboxWidth) + " x " + integer(m.viewboxHeight) + " x " +
               integer(m.viewboxDepth) + " is outside the map " + dims;
    }
    for (const auto& s : m.sectors) {
        if (!s) continue;
        const std::string sec = "sector " + integer(s->id);
        if (s->id < 0 || s->id > MAX_SECTOR_ID) return sec + " has an id outside 0 to " + integer(MAX_SECTOR_ID);
        if (s->min_row < 0 || s->min_row >= m.height || s->min_column < 0 || s->min_column >= m.width ||
            s->min_level < 0 || s->min_level >= m.depth || s->height < 0 || s->height > m.height - s->min_row ||
            s->width < 0 || s->width > m.width - s->min_column || s->depth < 0 || s->depth > m.depth - s->min_level) {
            return sec + "'s box " + rcl(s->min_row, s->min_column, s->min_level) + " " + integer(s->width) + " x " +
                   integer(s->height) + " x " + integer(s->depth) + " is outside the map " + dims +
                   "; size the sector again";
        }
        if (!s->inSectorGraph) continue;
        for (const auto& n : s->inSectorGraph->nodes) {
            if (!n) continue;
            const bool cell = n->r >= 0 && n->r < m.height && n->c >= 0 &&
                              std::size_t(n->r) < m.mapNodes.size() &&
                              std::size_t(n->c) < m.mapNodes[std::size_t(n->r)].size() &&
                              m.mapNodes[std::size_t(n->r)][std::size_t(n->c)];
            if (!cell) {
                return "the in-sector graph of " + sec + " has a node at row " + integer(n->r) + ", place " +
                       integer(n->c) + " where no cell is; rebuild the in-sector graph";
            }
        }
    }
    for (std::int32_t r = 0; r < m.height; ++r) {
        for (std::int32_t c = 0; c < m.width; ++c) {
            for (std::int32_t l = 0; l < m.depth; ++l) {
                const auto tile = spriteAt(m, r, c, l);
                if (!tile) continue;
                const std::string what = "the sprite tile \"" + tile->name + "\" at " + rcl(r, c, l);
                // What the reader needs of each kind of sprite tile.
                const bool placed = tile->tileType == Tile::TILE_TYPE_VACTOR;
                if (placed && !tile->asset) return what + " places no actor; delete the tile";
                if (tile->tileType == Tile::TILE_TYPE_MOBILE && !tile->mobileIndexData) {
                    return what + " has no character kind; delete the tile";
                }
                if (tile->tileType == Tile::TILE_TYPE_OBJECT && !tile->objectIndexData) {
                    return what + " has no object type; delete the tile";
                }
                if (!placed && tile->tileType != Tile::TILE_TYPE_MOBILE && tile->tileType != Tile::TILE_TYPE_OBJECT) {
                    return what + " is of a kind a sprite plane does not hold; delete the tile";
                }
                if (placed && !m.getSector(m.sectorAt(r, c, l))) {
                    return what + " is in no sector; add the cell to a sector or delete the tile";
                }
            }
        }
    }
    // The reader hands every cell of a doorway's box to the doorway, which takes no cell one cannot
    // pass (DO00): a wall painted over a doorway found before would stop the map's next load.
    for (const auto& s : m.sectors) {
        if (!s) continue;
        for (const auto& d : s->doorways) {
            const auto to = d ? d->to.lock() : nullptr;
            if (!to) continue;
            for (std::int32_t r = std::max(d->min_row, 0); r <= std::min(d->max_row, m.height - 1); ++r) {
                for (std::int32_t c = std::max(d->min_col, 0); c <= std::min(d->max_col, m.width - 1); ++c) {
                    for (std::int32_t l = std::max(d->min_lvl, 0); l <= std::min(d->max_lvl, m.depth - 1); ++l) {
                        const auto cell = m.nodeAtGrid(r, c, l);
                        if (!cell || VGraphNode::isNeighboringType(cell->nodeType)) continue;
                        return "the doorway from sector " + integer(s->id) + " to sector " + integer(to->id) +
                               " takes in " + rcl(r, c, l) + ", a cell no one can pass; build the doorways again";
                    }
                }
            }
        }
    }
    // An exit added and never pointed anywhere leads to the map of no name, which no map can bear
    // (RHDP at the map's load). A named map not loaded now is kept: it may be the one made next.
    for (const auto& x : m.mapExits) {
        if (!x || !x->mapName.empty() || ResourceHandler::getMapData(x->mapName)) continue;
        return "the exit \"" + x->referenceName + "\" leads to no map; name the map it leads to";
    }
    for (const auto& sp : m.mapSpecials) {
        if (!sp) continue;
        const std::string where = "the special \"" + sp->name + "\" at " + rcl(sp->row, sp->col, sp->lvl);
        if (!m.getSector(m.sectorAt(sp->row, sp->col, sp->lvl))) {
            return where + " is in no sector; add the cell to a sector or remove the special";
        }
        if (sp->tileSpecial && !cellAt(m, sp->row, sp->col, sp->lvl)) {
            return where + " has no cell; paint a tile there or remove the special";
        }
        // What a new game does with a door or a chest on its object: a state other than these two
        // (SP07) or an item no object bears (SP04) stops it with the error screen. An empty list is
        // one empty name to the game, so a chest must hold an item.
        if (!sp->spriteSpecial) continue;
        if (sp->name == "door") {
            const auto state = sp->textParameter(9);
            if (!state || (*state != "open" && *state != "closed")) {
                return where + " has the state \"" + state.value_or("null") + "\"; set it to open or closed";
            }
        } else if (sp->name == "chest") {
            const auto list = sp->textParameter(0);
            if (!list || list->empty()) {
                return where + " holds no item; name the items it holds (A,B,C,...) or delete its sprite";
            }
            for (const std::string& item : MapSpecial::chestItems(*list)) {
                if (!ResourceHandler::getObject(item)) {
                    // The text a fresh chest's dialog shows: the maker typed none of these names.
                    if (*list == "Back,Take All,") {
                        return where + " holds no item yet (\"Back,Take All,\" is its dialog's first text); name "
                                       "the items it holds (A,B,C,...)";
                    }
                    return where + " holds \"" + item + "\", which names no object; name its items again";
                }
            }
        }
    }
    return std::nullopt;
}

// The file already there holds this map alone (an asset, or a library of that one asset), or is
// absent. Anything else is another file that a save would destroy.
bool holdsOnlyThisMap(const platform::io::Files::Path& path, const std::string& name) {
    if (!platform::io::Files::exists(path)) return true;
    const auto text = platform::io::Files::tryReadText(path);
    if (!text) return false;
    // Only the elements and their attributes are looked at.
    pugi::xml_document doc;
    if (!doc.load_buffer(text->data(), text->size(), pugi::parse_minimal | pugi::parse_escapes)) return false;
    const auto isThisMap = [&](const pugi::xml_node& e) {
        return std::string_view(e.name()) == "asset" && std::string_view(e.attribute("type").value()) == "map" &&
               e.attribute("name").value() == name;
    };
    const auto root = doc.document_element();
    if (isThisMap(root)) return true;
    if (std::string_view(root.name()) != "library") return false;
    int assets = 0;
    for (auto child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (!isThisMap(child)) return false;
        ++assets;
    }
    return assets == 1;
}

std::string failureReason(const std::exception& e) {
    // The platform's message ends in the system's reason after the path.
    const std::string what = e.what();
    const auto colon = what.rfind(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

bool saveRefused(const char* code, const std::string& message) {
    IsoErrors::report(code, message);
    return false;
}

}  // namespace

std::string MapEditor::mapFileText(const MapNode& map) { return MapText(map).build(); }

bool MapEditor::saveMapAs(const std::string& fileName) {
    const auto& map = state().currentMap;
    if (!map) {
        TRACE_CLASS("MapEditor", "saveMapAs: no map loaded; nothing written.");
        return false;
    }
    if (!platform::io::Files::isPlainFileName(fileName)) {
        return saveRefused("ME55", "saveMapAs: bad file name \"" + fileName + "\".");
    }
    const auto path = platform::io::Files::gameDirectory() / DATA_FOLDER / fileName;
    if (!holdsOnlyThisMap(path, map->name)) {
        return saveRefused("ME56", "\"" + fileName + "\" holds no map \"" + map->name + "\".");
    }
    // A map made anew under the name of one saved before (loaded, or saved and not yet listed in the
    // index) would silently replace that map's file: refused, unless this very map wrote the file.
    auto& written = state().written;
    const auto wroteIt = [&] {
        for (const auto& [file, by] : written)
            if (file == path.string() && by.lock() == map) return true;
        return false;
    };
    if (platform::io::Files::exists(path) && ResourceHandler::getMapData(map->name) != map && !wroteIt()) {
        return saveRefused("ME60", "\"" + fileName + "\" holds the map \"" + map->name +
                                       "\" saved before; this new map does not replace it. Export it under another "
                                       "name, or import that file and open it to edit it.");
    }
    // Built before cells changed, the in-sector graphs would lead the game's walkers through walls
    // painted since and past the floors: the file gets them as the cells are now.
    if (state().inSectorGraphsStaleOf.lock() == map && buildInSectorGraph()) {
        appendAlert(GRAPHS_REBUILT_ALERT);
    }
    if (const auto why = unreadable(*map)) return saveRefused("ME57", "Cannot save: " + *why + ".");
    const std::string text = mapFileText(*map);
    pugi::xml_document check;
    if (const auto parsed = check.load_buffer(text.data(), text.size(), pugi::parse_minimal | pugi::parse_escapes);
        !parsed) {
        return saveRefused("ME57", std::string("Cannot save: the map's text is not well-formed (") +
                                       parsed.description() + ").");
    }
    try {
        platform::io::Files::writeText(path, text);
    } catch (const std::exception& e) {
        return saveRefused("ME58", "Could not write \"" + DATA_FOLDER + fileName + "\": " + failureReason(e) + ".");
    }
    std::erase_if(written, [&](const auto& w) { return w.first == path.string() || w.second.expired(); });
    written.emplace_back(path.string(), map);
    state().keptMap = map;
    state().keptText = text;
    return true;
}

std::string MapEditor::saveRecoveryCopy() {
    const auto map = state().currentMap;
    if (!map) return {};
    // A copy from an earlier leaving may hold edits the map, opened again since, no longer has: it
    // is kept, and this one goes beside it. Unchecked: the work is kept even when the reader would
    // refuse it, to be mended by hand. In-sector graphs built before cells changed are built again,
    // as a save does: as they were they name the cells deleted since, and the copy could not be read.
    if (state().inSectorGraphsStaleOf.lock() == map) buildInSectorGraph();
    const std::string text = mapFileText(*map);
    const std::string folder = DATA_FOLDER.substr(0, DATA_FOLDER.size() - 1);
    const auto place = RecoveryCopy::placeFor(folder, RecoveryCopy::stemOf(map->name), text);
    std::string file = place.file.substr(DATA_FOLDER.size());
    if (place.kept) {
        TRACE_CLASS("MapEditor", "Unsaved work kept in \"" + DATA_FOLDER + file + "\" already.");
    } else {
        try {
            platform::io::Files::writeText(platform::io::Files::gameDirectory() / DATA_FOLDER / file, text);
            TRACE_CLASS("MapEditor", "Unsaved work kept in \"" + DATA_FOLDER + file + "\".");
        } catch (const std::exception& e) {
            TRACE_CLASS("MapEditor",
                        "Could not keep unsaved work in \"" + DATA_FOLDER + file + "\": " + failureReason(e) + ".");
            file.clear();
        }
    }
    closeMap(true);
    return file;
}
