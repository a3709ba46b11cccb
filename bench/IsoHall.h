// The lit hall the lighting benchmarks run on: scene 61's hall as its probe builds it (IsoTestMap:
// an 8 x 8 floor inside walls two levels high along its north and west sides with a window each,
// a crate, the grille statue, a spot lamp 0.6 down of colour 1, 0.9, 0.7, base ambient 0.2), its
// images in memory, and the player carrying a lantern (radius 160, full radius 48, power 1.2).
// Every lit face gets source images opaque exactly over the face (seeded colours); the walls are
// cast and drawn once.
#pragma once

#include "com/quorbel/Engine.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/actor/VActor.h"
#include "isometric/render/VCamera.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "isometric/map/WallPlane.h"
#include "isometric/assets/ResourceHandler.h"
#include "platform/display/BitmapData.h"
#include "scripts/enginetest/IsoLightProbe.h"
#include "scripts/enginetest/IsoTestMap.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace isobench {

using scripts::enginetest::IsoLightProbe;
using scripts::enginetest::IsoTestMap;

using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;

struct IsoHall {
    IsoHall() {
        // Every image the hall's look names, in memory; the grille's dark image with its bars of
        // alpha 32 and above and gaps of 31 and 0.
        for (const auto& file : IsoTestMap::imageFiles(IsoLightProbe::look())) {
            auto r = std::make_shared<ImageResource>();
            r->fileName = file;
            if (file == "iso/grille-dark.png") {
                r->image = std::make_shared<platform::display::BitmapData>(32, 32, true, 0);
                for (int y = 0; y < 32; ++y) {
                    for (int x = 0; x < 32; ++x) {
                        const std::uint32_t a = x % 8 < 3 ? 32 + 20 * (x % 8) : (x % 8 == 3 ? 31 : 0);
                        r->image->setPixel32(x, y, a << 24);
                    }
                }
            } else {
                r->image = std::make_shared<platform::display::BitmapData>(64, 32, true, 0xFF808080u);
            }
            ResourceHandler::state().imageResources.push_back(r);
        }
        map = IsoLightProbe::buildMap();
        sector = map->sectors[0];
        for (const auto& n : sector->myNodes) {
            if (!n->spritePlanes.empty()) grille = n->spritePlanes.front();
        }
        player = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
        player->isPlayer = true;
        player->gx = 176, player->gy = 208, player->gz = 24;  // the lantern at the top of the player
        player->sector = sector;
        player->light = VLight::create(player->gx, player->gy, player->gz);
        player->light->radius = 160;
        player->light->fRadius = 48;
        player->light->power = 1.2;
        sector->population.push_back(player);

        // The lit faces (the wall tops show a plain image and are never relit).
        std::mt19937 rng(61);
        for (const auto& w : sector->renderer->visibleWalls) {
            for (const auto& f : *w->wallFaces) {
                if (f->lightModelOfWall() != TilePlane::MODEL_VG) continue;
                f->image_source_pixels = {opaqueOver(*f, rng, 0xFF000000u), opaqueOver(*f, rng, 0xFF404040u)};
                faces.push_back(f);
            }
        }
        stack = sector->renderer->myDrawStack;
        VCamera::state().currentSector = sector;
        sector->castShadows();
        for (const auto& w : sector->renderer->visibleWalls) w->drawWall();
    }
    ~IsoHall() {
        sector->population.clear();
        IsoTestMap::release(map);
    }

    // Seeded colours over the face's parallelogram (wall parameters within [0, 1]), 0 elsewhere.
    static BitmapPtr opaqueOver(const WallFace& f, std::mt19937& rng, std::uint32_t base) {
        auto b = std::make_shared<platform::display::BitmapData>(f.width, f.height, true, 0);
        std::uniform_int_distribution<std::uint32_t> c(0, 0x3F3F3F);
        for (int j = 0; j < f.height; ++j) {
            for (int i = 0; i < f.width; ++i) {
                const double s = f.reverse_s(i + f.x, j + f.y), t = f.reverse_t(i + f.x, j + f.y);
                if (s >= 0 && s <= 1 && t >= 0 && t <= 1) b->setPixel32(i, j, base | c(rng));
            }
        }
        return b;
    }

    std::shared_ptr<MapNode> map;
    std::shared_ptr<Sector> sector;
    std::shared_ptr<SpritePlaneInstance> grille;
    std::shared_ptr<VActor> player;
    std::shared_ptr<SectorDrawStack> stack;
    std::vector<std::shared_ptr<WallFace>> faces;
};

}  // namespace isobench
