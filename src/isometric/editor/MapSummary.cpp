/*
 * Flattens a map model into text and finds the first line where two such texts part. text walks
 * the model in a fixed order, from the map's own values and its sector grid through sectors,
 * lights, exits and specials to placements and flags, appending to one stream. Apart from the
 * placements, which are sorted, list entries appear in stored order, so a reordered list reads as
 * a difference. The cell and meta helpers return fragments that text joins into its lines. Nothing
 * is kept between calls: the two methods meet only through the strings a caller passes from one to
 * the other.
 */
#include "isometric/editor/MapSummary.h"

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
#include "isometric/map/VGraphNode.h"
#include "isometric/map/WallIndexData.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/world/Flag.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An empty result means neither node nor sprite, and text then adds nothing for the cell. A node
// without a tile still gives "cell -", which keeps it distinct from a cell without a node.
std::string summaryCellText(const MapNode& m, std::int32_t r, std::int32_t c, std::int32_t l) {
    std::string out;
    if (const auto n = m.nodeAtGrid(r, c, l)) out += "cell " + (n->tile ? std::to_string(n->tile->id) : "-");
    if (const auto t = m.PNTileAtGrid(r, c, l)) out += " sprite " + std::to_string(t->id);
    return out;
}

// Each entry brings its own leading space, so the result can follow a label directly and an empty
// list adds nothing.
std::string summaryMetaText(const std::vector<std::shared_ptr<MetaNode>>& nodes) {
    std::string out;
    for (const auto& n : nodes) out += " [" + n->tag + " " + n->behavior + "." + n->attribute + "=" + n->valueText() + "]";
    return out;
}

}  // namespace

std::string MapSummary::text(const MapNode& m) {
    std::ostringstream o;
    // Floating values go out with the stream's default six significant digits, so 0.1234567 and
    // 0.1234568 both read 0.123457 and compare equal.
    o << "map " << m.name << " " << m.width << "x" << m.height << "x" << m.depth << " tiles " << m.tileSize << "/"
      << m.tileDepth << " view " << m.viewboxWidth << "x" << m.viewboxHeight << "x" << m.viewboxDepth << " reach "
      << m.sceneLightReach << "\n";
    o << "desc " << m.description << " | " << m.short_description.value_or("(none)") << "\n";
    o << "texts" << summaryMetaText(m.metaNodes) << "\n";
    for (std::int32_t l = 0; l < m.depth; ++l) {
        for (std::int32_t r = 0; r < m.height; ++r) {
            for (std::int32_t c = 0; c < m.width; ++c) {
                // Cell text breaks the row it belongs to. With width 3, sectors 1, 1, 2 and a
                // sprite in column 1, the row prints "1,1," followed by that cell's text and a
                // newline, then "2" on the next line.
                o << m.sectorAt(r, c, l) << (c + 1 < m.width ? "," : "\n");
                if (auto t = summaryCellText(m, r, c, l); !t.empty()) o << "  (" << r << "," << c << "," << l << ") " << t << "\n";
            }
        }
    }
    for (const auto& s : m.sectors) {
        o << "sector " << s->id << " cam " << s->cameraX << "," << s->cameraY << "," << s->cameraZ << " box "
          << s->min_row << "," << s->min_column << "," << s->min_level << " " << s->width << "x" << s->height << "x"
          << s->depth << " " << s->referenceName << "/" << s->displayName << " amb " << s->baseAmbient << " "
          << s->multAmbient << " doors";
        for (const auto& d : s->doorways) {
            o << " ->" << d->to.lock()->id << " " << d->min_row << "," << d->min_col << "," << d->min_lvl << ".." << d->max_row
              << "," << d->max_col << "," << d->max_lvl << " cells " << d->allNodes.size();
        }
        // An absent list prints nothing, while an empty one still prints its label, so the two
        // compare as different. The graphs below follow the same rule.
        if (s->wids) {
            o << " wl " << s->widLayers << " wids";
            for (const auto& w : *s->wids) {
                o << " [" << w->id << " " << w->nodeType << " " << w->nx << "," << w->ny << "," << w->nz << " "
                  << w->wparray.size() << " " << w->visibleWallPosition << " " << w->drawStackPosition << " "
                  << w->layerIndex << " " << w->hasSubs << " " << w->subsLayerIndex << "]";
            }
        }
        if (s->inSectorGraph) {
            o << " isg";
            for (const auto& n : s->inSectorGraph->nodes) {
                o << " (" << n->r << "," << n->c;
                for (const auto& con : n->connections) {
                    o << " ->" << con->to.lock()->r << "," << con->to.lock()->c << " " << con->cost << " " << con->color
                      << " " << con->name;
                }
                o << ")";
            }
        }
        o << "\n";
    }
    if (m.sectorGraph) {
        o << "sectorgraph";
        for (const auto& n : m.sectorGraph->nodes) {
            o << " (" << n->c;
            for (const auto& con : n->connections) o << " ->" << con->to.lock()->c << " " << con->cost;
            o << ")";
        }
        o << "\n";
    }
    for (const auto& l : m.myLights) {
        // A sector's window and doorway lights are made again by every load, never written.
        if (!l || l->autoSun) continue;
        // Sector -1 marks a light whose sector link is empty or no longer alive.
        o << "light " << l->x << "," << l->y << "," << l->z << " " << l->radius << " " << l->fRadius << " " << l->power
          << " " << l->sectorAmbient << " " << l->redMultiplier << "," << l->greenMultiplier << "," << l->blueMultiplier
          << " spot " << l->spot << " " << l->dirx << "," << l->diry << "," << l->dirz << " sector "
          << (l->sector.lock() ? l->sector.lock()->id : -1) << "\n";
    }
    for (const auto& e : m.mapExits) {
        o << "exit " << e->referenceName << " " << e->mapName << "." << e->targetName << " " << e->sector.lock()->id << " "
          << e->min_row << "," << e->min_col << "," << e->min_lvl << ".." << e->max_row << "," << e->max_col << ","
          << e->max_lvl << "\n";
    }
    for (const auto& sp : m.mapSpecials) {
        o << "special " << sp->name << " " << sp->row << "," << sp->col << "," << sp->lvl << " " << sp->tileSpecial
          << sp->spriteSpecial;
        for (const auto& p : sp->parameters) o << " " << p.toString();
        o << "\n";
    }
    // Each placement is built as a whole line first, because the sort needs finished strings.
    // Equal lines are all kept, so a lost duplicate still shows up.
    std::vector<std::string> places;
    for (const auto& p : m.placements) {
        std::ostringstream line;
        line << "place " << (p->asset ? p->asset->name : "-") << " " << p->row << "," << p->column << "," << p->level
             << " sectors";
        for (auto s : p->sectors) line << " " << s;
        line << summaryMetaText(p->metaNodes) << "\n";
        places.push_back(line.str());
    }
    // The order is that of the text, not of the numbers: row 10 comes before row 2. That is enough
    // here, as both texts being compared are sorted the same way.
    std::sort(places.begin(), places.end());
    for (const auto& line : places) o << line;
    for (const auto& f : m.flags) {
        o << "flag " << f->name << " " << f->row << "," << f->col << "," << f->level << " " << f->saves
          << summaryMetaText(f->metaNodes) << "\n";
    }
    return o.str();
}


std::string MapSummary::firstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool ga = bool(std::getline(x, la)), gb = bool(std::getline(y, lb));
        if (!ga && !gb) return "";
        if (!ga || !gb || la != lb) return "line " + std::to_string(n) + ":\n  " + (ga ? la : "(end)") + "\n  " + (gb ? lb : "(end)");
    }
}
