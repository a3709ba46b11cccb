// MapA of the map test game prepared both ways its walls can come: built from the cells' planes,
// and rebuilt from the wall records those walls store (written into the map's text the way a
// saved map carries them, then read again). Both roads must give the same map; preparing a map
// twice must not double what the preparation adds.
#include "MapsGameFixture.h"
#include "../../support/StoredWallText.h"

#include "isometric/map/Doorway.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/DrawStack.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/map/Subsector.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/resource/TextResource.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/VLight.h"
#include "isometric/light/WallFaceLighting.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "isometric/map/WallIndexData.h"
#include "isometric/map/WallPlane.h"
#include "platform/core/Dynamic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using isotest::allErrors;

std::string num(double v) { return platform::core::numberToString(v); }

// One line per wall in the sector's order: id, kind, normal, the planes as cell and place in the
// cell's list, the sprite planes it carries, and for a statue's wall the sprite it shows.
std::vector<std::string> describeWalls(const Sector& s) {
    std::vector<std::string> out;
    for (const auto& w : s.walls) {
        if (!w) {
            out.push_back("null");
            continue;
        }
        std::string line = std::to_string(w->id) + " nt=" + std::to_string(w->nodeType) + " n=" + num(w->nx) + "," +
                           num(w->ny) + "," + num(w->nz) + " planes=";
        for (const auto& p : w->wallPlanes) {
            auto cell = p ? p->owner.lock() : nullptr;
            if (!cell) {
                line += "(none)";
                continue;
            }
            const auto k = std::find(cell->wallPlanes.begin(), cell->wallPlanes.end(), p) - cell->wallPlanes.begin();
            line += "(" + std::to_string(cell->gridr) + "," + std::to_string(cell->gridc) + "," +
                    std::to_string(cell->gridl) + ":" + std::to_string(k) + ")";
        }
        line += " sprites=" + std::to_string(w->spritePlanes.size());
        if (w->isSPWall) {
            const auto& sp = w->spritePlane;
            line += " statue=" + (sp && sp->index ? sp->index->name : std::string("?"));
        }
        out.push_back(line);
    }
    return out;
}

std::vector<std::int32_t> visibleIds(const Sector& s) {
    std::vector<std::int32_t> out;
    if (s.renderer) {
        for (const auto& w : s.renderer->visibleWalls) out.push_back(w ? w->id : -1);
    }
    return out;
}

// The sector's depth order: each wall's rank and layer, each subsector's layer and the layer count.
std::vector<std::string> describeOrder(const Sector& s) {
    std::vector<std::string> out;
    for (const auto& w : s.walls) {
        if (w) out.push_back("wall " + std::to_string(w->id) + " ds=" + std::to_string(w->drawStackPosition) +
                             " li=" + std::to_string(w->layerIndex));
    }
    for (std::size_t k = 0; k < s.subsectors.size(); ++k) {
        if (s.subsectors[k]) out.push_back("subsector " + std::to_string(k) + " li=" + std::to_string(s.subsectors[k]->layerIndex));
    }
    out.push_back("depth " + std::to_string(s.renderer ? s.renderer->sectorDepth : -2));
    return out;
}

// Every cell's faces in grid order: their flags, group, wall and links, and the cell's collision
// polygons as places in its face list.
std::vector<std::string> describeFaces(const MapNode& m) {
    std::vector<std::string> out;
    auto idOf = [](const std::weak_ptr<Wall>& w) {
        auto p = w.lock();
        return p ? std::to_string(p->id) : std::string("-");
    };
    for (const auto& row : m.mapNodes) {
        for (const auto& cell : row) {
            if (!cell) continue;
            std::string line = std::to_string(cell->gridr) + "," + std::to_string(cell->gridc) + "," +
                               std::to_string(cell->gridl) + ":";
            for (const auto& p : cell->wallPlanes) {
                if (!p) {
                    line += " null";
                    continue;
                }
                line += " [" + std::to_string(p->blocked) + std::to_string(p->blocked_by_invisible) +
                        std::to_string(p->shadow_blocker) + " g" + idOf(p->wallgroup) + " w" + idOf(p->wall) + " " +
                        std::to_string(!p->wpNorth.expired()) + std::to_string(!p->wpEast.expired()) +
                        std::to_string(!p->wpSouth.expired()) + std::to_string(!p->wpWest.expired()) + "]";
            }
            line += " cp";
            for (const auto& c : cell->collisionPlanes) {
                const auto k = std::find_if(cell->wallPlanes.begin(), cell->wallPlanes.end(),
                                            [&](const auto& p) { return p && p->collisionPlane == c; });
                line += " " + std::to_string(k - cell->wallPlanes.begin());
            }
            out.push_back(line);
        }
    }
    return out;
}

// Each wall's faces in the sector's order: their members, corners, screen box, parameter frame
// and image slots, and each member plane's place in its face's bitmap.
std::vector<std::string> describeWallFaces(const Sector& s) {
    std::vector<std::string> out;
    for (const auto& w : s.walls) {
        if (!w || !w->wallFaces) continue;
        for (const auto& f : *w->wallFaces) {
            if (!f) continue;
            std::string line = "wall " + std::to_string(w->id) + " face " + std::to_string(f->id) +
                               " members=" + std::to_string(f->memberWallPlanes.size()) +
                               " dark=" + std::to_string(f->solid_dark) + " rcl=" + num(f->nodeRCLSum);
            for (const double v : {f->v0_x, f->v0_y, f->v0_z, f->v2_x, f->v2_y, f->v2_z, f->px0, f->py0, f->px2,
                                   f->py2, f->q1, f->q2, f->d, f->pb1_x, f->pb2_y}) {
                line += " " + num(v);
            }
            for (const std::int32_t v : {f->x, f->y, f->width, f->height, f->s0_x, f->s0_y, f->s2_x, f->s2_y}) {
                line += " " + std::to_string(v);
            }
            line += " images=" + std::to_string(f->image_source_pixels.size()) +
                    " plain=" + std::to_string(f->image_0 || f->sourcesPending());
            for (const auto& p : f->memberWallPlanes) {
                if (p) line += " (" + std::to_string(p->xmin) + "," + std::to_string(p->xmax) + "," +
                               std::to_string(p->ymin) + "," + std::to_string(p->ymax) + ")";
            }
            out.push_back(line);
        }
    }
    return out;
}

class MapWallRoads : public isotest::MapsGame {
protected:
    // Every library read, and read without an error.
    void readAll() {
        ASSERT_NO_FATAL_FAILURE(MapsGame::readAll());
        ASSERT_TRUE(IsoErrors::state().errorStrings.empty()) << allErrors();
    }

    // The map file's text with the map's stored walls written in before the map element ends,
    // read as the library `fileName`; the map that read registered.
    std::shared_ptr<MapNode> readWithStoredWalls(const std::string& source, const MapNode& m, const std::string& fileName) {
        const std::string text = testsupport::withStoredWalls(ResourceHandler::readTextData(source), m);
        EXPECT_FALSE(text.empty());
        if (text.empty()) return nullptr;
        auto r = std::make_shared<TextResource>(source);
        r->fileName = fileName;
        r->text = text;
        ResourceHandler::state().textResources.push_back(r);
        const auto before = ResourceHandler::state().maps.size();
        ResourceHandler::readAssets(fileName);
        const auto& maps = ResourceHandler::state().maps;
        return maps.size() > before ? maps.back() : nullptr;
    }

    static std::vector<std::string> codes() { return IsoErrors::state().errorCodes; }
};

TEST_F(MapWallRoads, StoredWallsRebuildTheSameMapAsThePlanes) {
    ASSERT_NO_FATAL_FAILURE(readAll());
    auto full = ResourceHandler::getMapData("MapA");
    ASSERT_NE(full, nullptr);
    full->makeDrawData();
    full->buildWalls();
    ASSERT_TRUE(codes().empty()) << allErrors();

    // The stored copy registers under the same name: the first leaves the registries.
    auto& maps = ResourceHandler::state().maps;
    maps.erase(std::find(maps.begin(), maps.end(), full));
    std::erase_if(MapDrawStack::loadState().drawStacks, [&](const auto& d) { return d == full->myDrawStack; });
    auto stored = readWithStoredWalls("maps/MapA.xml", *full, "maps/MapA-stored.xml");
    ASSERT_NE(stored, nullptr) << allErrors();
    ASSERT_EQ(stored->sectors.size(), full->sectors.size());
    for (std::size_t i = 0; i < full->sectors.size(); ++i) {
        ASSERT_TRUE(stored->sectors[i]->wids) << "sector " << i;
        EXPECT_EQ(stored->sectors[i]->wids->size(), full->sectors[i]->wids->size()) << "sector " << i;
    }
    stored->makeDrawData();
    EXPECT_TRUE(codes().empty()) << allErrors();  // none of the stored-wall reports either

    std::size_t statues = 0;
    for (std::size_t i = 0; i < full->sectors.size(); ++i) {
        SCOPED_TRACE("sector " + std::to_string(i));
        const auto& a = *full->sectors[i];
        const auto& b = *stored->sectors[i];
        ASSERT_FALSE(a.walls.empty());
        const auto wa = describeWalls(a), wb = describeWalls(b);
        EXPECT_EQ(wb.size(), wa.size());
        for (std::size_t k = 0; k < std::min(wa.size(), wb.size()); ++k) EXPECT_EQ(wb[k], wa[k]) << "wall " << k;
        EXPECT_EQ(visibleIds(b), visibleIds(a));
        // The stored order is taken as it was written, without the graph.
        ASSERT_TRUE(b.renderer && a.renderer);
        EXPECT_FALSE(b.renderer->storedOrderRefused);
        EXPECT_FALSE(b.renderer->wallsGraph);
        EXPECT_TRUE(a.renderer->wallsGraph);
        EXPECT_EQ(describeOrder(b), describeOrder(a));
        for (const auto& w : b.walls) statues += w->isSPWall;
        // Every wall points back to its own record.
        for (std::size_t k = 0; k < b.walls.size(); ++k) {
            auto d = b.walls[k]->index.lock();
            if (b.walls[k]->isSPWall) continue;
            ASSERT_NE(d, nullptr) << k;
            EXPECT_EQ(d->wall.lock(), b.walls[k]);
        }
        EXPECT_EQ(b.myLights.size(), a.myLights.size());
    }
    EXPECT_EQ(statues, 1u);  // the east room's statue is remade, not read
    EXPECT_EQ(stored->myLights.size(), full->myLights.size());
    EXPECT_EQ(stored->costMatrix, full->costMatrix);
}

TEST_F(MapWallRoads, TheCostBetweenTheRoomsIsTheirDoorway) {
    ASSERT_NO_FATAL_FAILURE(readAll());
    auto m = ResourceHandler::getMapData("MapA");
    ASSERT_NE(m, nullptr);
    m->makeDrawData();
    ASSERT_TRUE(codes().empty()) << allErrors();
    // The rooms' centres lie six columns apart; the doorway is the graph's one link.
    EXPECT_EQ(m->costMatrix, (std::vector<std::vector<double>>{{0, 6}, {6, 0}}));
    for (const auto& s : m->sectors) {
        SCOPED_TRACE("sector " + std::to_string(s->id));
        ASSERT_EQ(s->doorways.size(), 1u);
        const auto& d = s->doorways[0];
        ASSERT_NE(d->sgConnection, nullptr);
        EXPECT_EQ(d->sgConnection->doorway.lock(), d);
        EXPECT_EQ(d->aicost, 6);
    }
    EXPECT_EQ(m->costMatrixLookup(m->sectors[0], m->sectors[1]), 6);
}

TEST_F(MapWallRoads, AMapQueuedTwiceIsPreparedOnce) {
    ASSERT_NO_FATAL_FAILURE(readAll());
    ResourceHandler::startMapProcessing();
    while (!ResourceHandler::processNextMap()) {
    }
    auto m = ResourceHandler::getMapData("MapA");
    ASSERT_NE(m, nullptr);
    const auto lights = m->myLights;
    std::vector<std::size_t> sectorLights, walls;
    for (const auto& s : m->sectors) sectorLights.push_back(s->myLights.size()), walls.push_back(s->walls.size());
    ASSERT_FALSE(lights.empty());

    ResourceHandler::startMapProcessing();
    while (!ResourceHandler::processNextMap()) {
    }
    EXPECT_EQ(m->myLights, lights);
    for (std::size_t i = 0; i < m->sectors.size(); ++i) {
        EXPECT_EQ(m->sectors[i]->myLights.size(), sectorLights[i]) << i;
        EXPECT_EQ(m->sectors[i]->walls.size(), walls[i]) << i;
    }
    EXPECT_TRUE(codes().empty()) << allErrors();
}

TEST_F(MapWallRoads, SectorsPreparedSideBySideGiveTheMapOfOneThread) {
    ASSERT_NO_FATAL_FAILURE(readAll());
    for (const char* name : {"MapA", "Sprawl"}) {
        SCOPED_TRACE(name);
        // The same file read twice, prepared on one thread and then with the pool.
        auto& maps = ResourceHandler::state().maps;
        auto first = ResourceHandler::getMapData(name);
        ASSERT_NE(first, nullptr);
        const std::string file = "maps/" + std::string(name) + ".xml";
        maps.erase(std::find(maps.begin(), maps.end(), first));
        ResourceHandler::readAssets(file);
        auto second = ResourceHandler::getMapData(name);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(second, first);
        WallFaceLighting::setThreads(1);
        first->makeDrawData();
        // Each registers its draw stack by the map's name.
        std::erase_if(MapDrawStack::loadState().drawStacks, [&](const auto& d) { return d == first->myDrawStack; });
        WallFaceLighting::setThreads(4);
        second->makeDrawData();
        WallFaceLighting::setThreads(WallFaceLighting::defaultThreads());
        ASSERT_TRUE(codes().empty()) << allErrors();

        ASSERT_EQ(second->sectors.size(), first->sectors.size());
        for (std::size_t i = 0; i < first->sectors.size(); ++i) {
            SCOPED_TRACE("sector " + std::to_string(i));
            const auto& a = *first->sectors[i];
            const auto& b = *second->sectors[i];
            ASSERT_FALSE(a.walls.empty());
            EXPECT_EQ(b.wallGroups.size(), a.wallGroups.size());
            EXPECT_EQ(describeWalls(b), describeWalls(a));
            EXPECT_EQ(visibleIds(b), visibleIds(a));
            EXPECT_EQ(describeOrder(b), describeOrder(a));
            EXPECT_EQ(describeWallFaces(b), describeWallFaces(a));
            EXPECT_EQ(b.ram.size(), a.ram.size());
        }
        const auto fa = describeFaces(*first), fb = describeFaces(*second);
        ASSERT_EQ(fb.size(), fa.size());
        for (std::size_t k = 0; k < fa.size(); ++k) ASSERT_EQ(fb[k], fa[k]);
        EXPECT_EQ(second->costMatrix, first->costMatrix);
        std::erase_if(MapDrawStack::loadState().drawStacks, [&](const auto& d) { return d == second->myDrawStack; });
    }
}

}  // namespace
