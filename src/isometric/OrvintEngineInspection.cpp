// `OrvintEngine`: its map, sector, light and wall inspection, for the developer viewers: a map's
// size, a sector's images, subsectors, walls and faces with their boxes on the sector canvas,
// outline images of one wall or subsector, and lights added, moved, tuned and recast. Forwards to
// ResourceHandler, MapNode, Sector, VLight and PolyDraw.
#include "isometric/OrvintEngine.h"

#include "isometric/assets/ResourceHandler.h"
#include "isometric/geom/PolyDraw.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Subsector.h"
#include "isometric/map/TilePlane.h"
#include "isometric/render/SectorRenderer.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"

#include <array>
#include <utility>

namespace {

// A null object (or, by name, another class's object) stops here with one line naming the facade
// member, rather than reaching the services, which would trace under their own names.
template <class... P>
bool inspectedObjectsGiven(const char* member, const P&... objects) {
    if ((... && bool(objects))) return true;
    TRACE_CLASS("OrvintEngine", std::string(member) + ": an object argument is null or of another class; nothing done");
    return false;
}

// The map is held with the sector for the length of a call, so that a sector its map alone
// owned cannot go away while it is read.
struct InspectedSector {
    std::shared_ptr<MapNode> map;
    std::shared_ptr<Sector> sector;
};

InspectedSector inspectedSector(const std::string& mapName, std::int32_t id) {
    InspectedSector found{ResourceHandler::getMapData(mapName), nullptr};
    if (found.map) found.sector = found.map->getSector(id);
    return found;
}

// The entry at the index; null outside the list or for a slot that holds nothing.
template <class T>
std::shared_ptr<T> inspectedEntry(const std::vector<std::shared_ptr<T>>& list, std::int32_t index) {
    if (index < 0 || std::size_t(index) >= list.size()) return nullptr;
    return list[std::size_t(index)];
}

std::int32_t inspectedMapSize(const std::string& name, std::int32_t MapNode::*size) {
    const auto map = ResourceHandler::getMapData(name);
    return map ? (*map).*size : -1;
}

std::int32_t subsectorValue(const std::string& map, std::int32_t sector, std::int32_t index,
                            std::int32_t Subsector::*field) {
    const auto found = inspectedSector(map, sector);
    if (!found.sector) return -1;
    const auto sub = inspectedEntry(found.sector->subsectors, index);
    return sub ? (*sub).*field : -3;
}

std::shared_ptr<Wall> inspectedWall(const std::string& map, std::int32_t sector, std::int32_t index) {
    const auto found = inspectedSector(map, sector);
    return found.sector ? inspectedEntry(found.sector->walls, index) : nullptr;
}

std::int32_t wallValue(const std::string& map, std::int32_t sector, std::int32_t index, std::int32_t Wall::*field) {
    const auto wall = inspectedWall(map, sector, index);
    return wall ? (*wall).*field : -1;
}

// The wall whose faces are asked for, or the code of the first miss: -1 no map, -2 no sector, -4
// no wall at the index, -5 a wall without a face list.
std::pair<std::shared_ptr<Wall>, std::int32_t> faceWall(const std::string& map, std::int32_t sector,
                                                        std::int32_t index) {
    const auto found = inspectedSector(map, sector);
    if (!found.map) return {nullptr, -1};
    if (!found.sector) return {nullptr, -2};
    auto wall = inspectedEntry(found.sector->walls, index);
    if (!wall) return {nullptr, -4};
    if (!wall->wallFaces) return {nullptr, -5};
    return {std::move(wall), 0};
}

std::int32_t faceValue(const std::string& map, std::int32_t sector, std::int32_t wallIndex, std::int32_t faceIndex,
                       std::int32_t WallFace::*field) {
    const auto [wall, code] = faceWall(map, sector, wallIndex);
    if (!wall) return code;
    const auto face = inspectedEntry(*wall->wallFaces, faceIndex);
    return face ? (*face).*field : -6;
}

// The display layer's largest bitmap; a canvas size written by name may ask for more.
constexpr std::int64_t LARGEST_OUTLINE = std::int64_t(1) << 28;

// A canvas to outline on, or null (traced) for a sector whose renderer is not made yet or whose
// canvas size no bitmap can have.
OrvintEngine::BitmapPtr outlineCanvas(const char* member, const Sector& sector) {
    const auto& r = sector.renderer;
    if (!r) {
        TRACE_CLASS("OrvintEngine", std::string(member) + ": sector " + std::to_string(sector.id) +
                                        " has no renderer yet; no image");
        return nullptr;
    }
    if (r->width < 0 || r->height < 0 || std::int64_t(r->width) * r->height > LARGEST_OUTLINE) {
        TRACE_CLASS("OrvintEngine", std::string(member) + ": the canvas of sector " + std::to_string(sector.id) +
                                        " is " + std::to_string(r->width) + " x " + std::to_string(r->height) +
                                        ", no bitmap's size; no image");
        return nullptr;
    }
    return std::make_shared<platform::display::BitmapData>(r->width, r->height, true, 0);
}

template <std::size_t N>
void fillOutline(const OrvintEngine::BitmapPtr& image, std::int32_t colour, double alpha,
                 const std::array<std::int32_t, N>& corners) {
    PolyDraw::beginPolygon(image, colour, alpha);
    for (std::size_t i = 0; i < N; i += 2) PolyDraw::addPolygonPoint(corners[i], corners[i + 1]);
    PolyDraw::endPolygon();
}

// Hidden walls, visible walls with faces, and visible walls without any tell apart at a glance.
std::int32_t outlineColour(const Wall& wall) {
    if (!wall.visible) return 0xB4B400;
    return wall.wallFaces && !wall.wallFaces->empty() ? 0x00B4B4 : 0xB40000;
}

OrvintEngine::BitmapPtr wallOutline(const char* member, const std::string& map, std::int32_t sector,
                                    std::int32_t index, bool recordWall) {
    const auto found = inspectedSector(map, sector);
    if (!found.sector) return nullptr;
    const auto wall = inspectedEntry(found.sector->walls, index);
    if (!wall) return nullptr;
    auto image = outlineCanvas(member, *found.sector);
    if (!image) return nullptr;
    if (recordWall) OrvintEngine::state().current_wall_id = wall->id;
    const Wall& w = *wall;
    fillOutline(image, outlineColour(w), 0.4,
                std::array<std::int32_t, 8>{w.s0_x, w.s0_y, w.s1_x, w.s1_y, w.s2_x, w.s2_y, w.s3_x, w.s3_y});
    return image;
}

// The light the setters tune, or null after "No lights.".
OrvintEngine::LightPtr tunedLight() {
    auto light = OrvintEngine::state().lastLightAdded;
    if (!light) light = VLight::state().lastLightCreated;
    if (!light) TRACE_CLASS("OrvintEngine", "No lights.");
    return light;
}

}  // namespace

// ---- look-ups and map size ----

OrvintEngine::MapPtr OrvintEngine::getMapNodeByName(const std::string& name) {
    return ResourceHandler::getMapData(name);
}

OrvintEngine::SectorPtr OrvintEngine::getSectorByID(const MapPtr& map, std::int32_t id) {
    return inspectedObjectsGiven("getSectorByID", map) ? map->getSector(id) : nullptr;
}

std::int32_t OrvintEngine::getMapWidth(const std::string& name) { return inspectedMapSize(name, &MapNode::width); }
std::int32_t OrvintEngine::getMapHeight(const std::string& name) { return inspectedMapSize(name, &MapNode::height); }
std::int32_t OrvintEngine::getMapDepth(const std::string& name) { return inspectedMapSize(name, &MapNode::depth); }

// ---- lights ----

OrvintEngine::LightPtr OrvintEngine::addVLight(const MapPtr& map, const SectorPtr& sector, double x, double y,
                                               double z) {
    if (!inspectedObjectsGiven("addVLight", map, sector)) return nullptr;
    auto light = VLight::create(x, y, z);
    map->myLights.push_back(light);
    sector->myLights.push_back(light);
    state().lastLightAdded = light;
    return light;
}

void OrvintEngine::addVLightByName(const std::string& map, std::int32_t sector, double x, double y, double z) {
    const auto found = inspectedSector(map, sector);
    if (found.sector) addVLight(found.map, found.sector, x, y, z);
}

void OrvintEngine::moveVLight(const LightPtr& light, double x, double y, double z) {
    if (!inspectedObjectsGiven("moveVLight", light)) return;
    light->x = x;
    light->y = y;
    light->z = z;
}

void OrvintEngine::doRecast(const SectorPtr& sector) {
    if (inspectedObjectsGiven("doRecast", sector)) sector->castShadows();
}

void OrvintEngine::castShadows(const std::string& map, std::int32_t sector) {
    const auto found = inspectedSector(map, sector);
    if (found.sector) found.sector->castShadows();
}

void OrvintEngine::doRecastByName(const std::string& map, std::int32_t sector) { castShadows(map, sector); }

void OrvintEngine::setLightColor(double r, double g, double b) {
    if (const auto light = tunedLight()) {
        light->redMultiplier = r;
        light->greenMultiplier = g;
        light->blueMultiplier = b;
    }
}

void OrvintEngine::setLightRadius(double value) {
    if (const auto light = tunedLight()) light->radius = value;
}

void OrvintEngine::setLightFRadius(double value) {
    if (const auto light = tunedLight()) light->fRadius = value;
}

void OrvintEngine::setLightambient(double value) {
    if (const auto light = tunedLight()) light->sectorAmbient = value;
}

void OrvintEngine::setLightSpot(double spot, double dx, double dy, double dz) {
    if (const auto light = tunedLight()) light->setSpot(spot, dx, dy, dz);
}

// ---- sector images ----

namespace {

// The image of one kind a face shows: a colour-lit face (model 17) has its three composed
// textures; the others their lit image (or plain one), and the dark entry for the dark kind.
OrvintEngine::BitmapPtr faceImageOfKind(WallFace& face, std::int32_t kind) {
    face.composeSources();
    const std::int32_t model = face.lightModelOfWall();
    const auto source = [&face](std::size_t i) {
        return i < face.image_source_pixels.size() ? face.image_source_pixels[i] : nullptr;
    };
    if (model == TilePlane::MODEL_VG) return source(std::size_t(kind));
    if (kind == 2 && (model == TilePlane::MODEL_11 || model == TilePlane::MODEL_32)) return source(0);
    return face.image_light ? face.image_light : face.image_0;
}

}  // namespace

// Nothing else writes a sector's diffuse, ambient and dark images: a sector without any is given
// them here, each its visible walls' faces at their walls' places on the sector canvas, kept
// until a recast or a redraw drops them.
void OrvintEngine::composeSectorImages(Sector& sector) {
    if (sector.diffuse || sector.ambient || sector.dark) return;
    if (!sector.renderer) return;
    OrvintEngine::BitmapPtr images[3];
    for (auto& image : images) {
        image = outlineCanvas("getSectorImage", sector);
        if (!image) return;
    }
    // A copy: composing reads the walls, and nothing it reaches should change the list walked.
    const auto walls = sector.walls;
    for (const auto& wall : walls) {
        if (!wall || !wall->visible || !wall->wallFaces) continue;
        for (const auto& face : *wall->wallFaces) {
            if (!face) continue;
            for (std::int32_t kind = 0; kind < 3; ++kind) {
                const auto src = faceImageOfKind(*face, kind);
                if (!src) continue;
                // At the wall's box, where the draw stack shows the face's image: the face's own x and
                // y are counted from the wall's frame, not the sector canvas.
                images[kind]->copyPixels(*src, src->getRect(), {double(wall->x), double(wall->y)}, nullptr, nullptr,
                                         true);
            }
        }
    }
    sector.diffuse = images[0];
    sector.ambient = images[1];
    sector.dark = images[2];
    sector.imagesComposed = true;
}

OrvintEngine::BitmapPtr OrvintEngine::getSectorImage(const std::string& map, std::int32_t sector,
                                                     std::int32_t kind) {
    const auto found = inspectedSector(map, sector);
    if (!found.sector) return nullptr;
    if (kind >= 0 && kind <= 4) composeSectorImages(*found.sector);
    switch (kind) {
        case 0:
        case 3:
        case 4:
            return found.sector->diffuse;
        case 1:
            return found.sector->ambient;
        case 2:
            return found.sector->dark;
        default:
            return nullptr;
    }
}

// ---- subsectors ----

std::int32_t OrvintEngine::getOVCount(const std::string& map, std::int32_t sector) {
    const auto found = inspectedSector(map, sector);
    if (!found.map) return -1;
    if (!found.sector) return -2;
    return std::int32_t(found.sector->subsectors.size());
}

std::int32_t OrvintEngine::getOVX(const std::string& map, std::int32_t sector, std::int32_t index) {
    return subsectorValue(map, sector, index, &Subsector::x);
}

std::int32_t OrvintEngine::getOVY(const std::string& map, std::int32_t sector, std::int32_t index) {
    return subsectorValue(map, sector, index, &Subsector::y);
}

std::int32_t OrvintEngine::getOVWidth(const std::string& map, std::int32_t sector, std::int32_t index) {
    return subsectorValue(map, sector, index, &Subsector::width);
}

std::int32_t OrvintEngine::getOVHeight(const std::string& map, std::int32_t sector, std::int32_t index) {
    return subsectorValue(map, sector, index, &Subsector::height);
}

std::int32_t OrvintEngine::getOVFloorID(const std::string& map, std::int32_t sector, std::int32_t index) {
    const auto found = inspectedSector(map, sector);
    if (!found.sector) return -1;
    const auto sub = inspectedEntry(found.sector->subsectors, index);
    if (!sub) return -3;
    // Every subsector is made from its floor; one put together by name may lack it.
    return sub->floor ? sub->floor->id : -1;
}

OrvintEngine::BitmapPtr OrvintEngine::getOVImage(const std::string& map, std::int32_t sector, std::int32_t index) {
    const auto found = inspectedSector(map, sector);
    if (!found.sector) return nullptr;
    const auto sub = inspectedEntry(found.sector->subsectors, index);
    if (!sub) return nullptr;
    auto image = outlineCanvas("getOVImage", *found.sector);
    if (!image) return nullptr;
    state().current_sub_id = index;
    const Subsector& s = *sub;
    fillOutline(image, 0xF08237, 0.8,
                std::array<std::int32_t, 12>{s.s0_x, s.s0_y, s.s1_x, s.s1_y, s.s2_x, s.s2_y, s.s3_x, s.s3_y, s.s4_x,
                                             s.s4_y, s.s5_x, s.s5_y});
    return image;
}

// ---- walls ----

std::int32_t OrvintEngine::getWallCount(const std::string& map, std::int32_t sector) {
    const auto found = inspectedSector(map, sector);
    if (!found.map) return -1;
    if (!found.sector) return -2;
    return std::int32_t(found.sector->walls.size());
}

std::int32_t OrvintEngine::getWallX(const std::string& map, std::int32_t sector, std::int32_t index) {
    return wallValue(map, sector, index, &Wall::x);
}

std::int32_t OrvintEngine::getWallY(const std::string& map, std::int32_t sector, std::int32_t index) {
    return wallValue(map, sector, index, &Wall::y);
}

std::int32_t OrvintEngine::getWallID(const std::string& map, std::int32_t sector, std::int32_t index) {
    return wallValue(map, sector, index, &Wall::id);
}

std::int32_t OrvintEngine::getWallWidth(const std::string& map, std::int32_t sector, std::int32_t index) {
    return wallValue(map, sector, index, &Wall::width);
}

std::int32_t OrvintEngine::getWallHeight(const std::string& map, std::int32_t sector, std::int32_t index) {
    return wallValue(map, sector, index, &Wall::height);
}

std::int32_t OrvintEngine::getSRLayer(const std::string& map, std::int32_t sector, std::int32_t index) {
    return wallValue(map, sector, index, &Wall::sr_layer);
}

std::int32_t OrvintEngine::getWallVisible(const std::string& map, std::int32_t sector, std::int32_t index) {
    const auto wall = inspectedWall(map, sector, index);
    if (!wall) return -1;
    if (!wall->visible) return 0;
    return wall->no_redraw ? 2 : 1;
}

std::int32_t OrvintEngine::getCurrentWallId() { return state().current_wall_id; }

OrvintEngine::BitmapPtr OrvintEngine::getWallImage(const std::string& map, std::int32_t sector, std::int32_t index) {
    return wallOutline("getWallImage", map, sector, index, true);
}

OrvintEngine::BitmapPtr OrvintEngine::getWallImageWithShadow(const std::string& map, std::int32_t sector,
                                                             std::int32_t index) {
    return wallOutline("getWallImageWithShadow", map, sector, index, false);
}

// ---- wall faces ----

std::int32_t OrvintEngine::getWallFaceCount(const std::string& map, std::int32_t sector, std::int32_t wall) {
    const auto [found, code] = faceWall(map, sector, wall);
    return found ? std::int32_t(found->wallFaces->size()) : code;
}

std::int32_t OrvintEngine::getWallFaceX(const std::string& map, std::int32_t sector, std::int32_t wall,
                                        std::int32_t face) {
    return faceValue(map, sector, wall, face, &WallFace::x);
}

std::int32_t OrvintEngine::getWallFaceY(const std::string& map, std::int32_t sector, std::int32_t wall,
                                        std::int32_t face) {
    return faceValue(map, sector, wall, face, &WallFace::y);
}

std::int32_t OrvintEngine::getWallFaceWidth(const std::string& map, std::int32_t sector, std::int32_t wall,
                                            std::int32_t face) {
    return faceValue(map, sector, wall, face, &WallFace::width);
}

std::int32_t OrvintEngine::getWallFaceHeight(const std::string& map, std::int32_t sector, std::int32_t wall,
                                             std::int32_t face) {
    return faceValue(map, sector, wall, face, &WallFace::height);
}

OrvintEngine::BitmapPtr OrvintEngine::getWallFaceImage(const std::string&, std::int32_t, std::int32_t,
                                                       std::int32_t) {
    return nullptr;
}

OrvintEngine::BitmapPtr OrvintEngine::getWallFaceShadow(const std::string&, std::int32_t, std::int32_t) {
    return nullptr;
}
