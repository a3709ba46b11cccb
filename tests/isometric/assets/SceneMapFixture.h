// A map registered with the asset loader, as the scene builds and the chunked load find it: cells
// of 32 pixels and levels of 16, the view box the whole map, sectors of the given ids (each with
// a renderer, which the chunked load gives its sector draw stack).
#pragma once

#include "isometric/map/MapNode.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorRenderer.h"

#include <memory>
#include <string>
#include <vector>

namespace isotest {

inline std::shared_ptr<MapNode> registeredMap(const std::string& name, int w, int h, int d,
                                              const std::vector<int>& sectorIds) {
    auto m = std::make_shared<MapNode>(name);
    m->width = w;
    m->height = h;
    m->depth = d;
    m->tileSize = 32;
    m->tileDepth = 16;
    m->viewboxWidth = w;
    m->viewboxHeight = h;
    m->viewboxDepth = d;
    m->initialize();
    for (int id : sectorIds) {
        auto s = std::make_shared<Sector>(id);
        s->renderer = std::make_shared<SectorRenderer>(s);
        m->addSector(s);
    }
    ResourceHandler::state().maps.push_back(m);
    return m;
}

}  // namespace isotest
