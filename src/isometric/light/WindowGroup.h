// A rectangular patch of window cells of one sector lying in one wall plane: its bounds and
// centre in cells, its orientation, and the ambient share and full-strength fraction its window
// light takes, both growing with the number of cells. Made by the sector while it makes its
// windows; read once when it makes its window lights.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class Sector;
class VGraphNode;
class VLight;

class WindowGroup : public platform::core::Object {
public:
    explicit WindowGroup(const std::shared_ptr<Sector>& owner = nullptr) : owner(owner) {}

    // ---- fields, in declaration order ----
    std::weak_ptr<Sector> owner;  // the sector holds its windows
    std::int32_t min_row = 99999999;
    std::int32_t min_col = 99999999;
    std::int32_t min_lvl = 99999999;
    std::int32_t max_row = -99999999;
    std::int32_t max_col = -99999999;
    std::int32_t max_lvl = -99999999;
    double cen_r = 0;  // (min + max + 1) / 2, set by the first accepted cell
    double cen_c = 0;
    double cen_l = 0;
    std::vector<std::shared_ptr<VGraphNode>> nodes;  // every cell given, refused ones too
    std::shared_ptr<VLight> light;                   // not set: the window light is the sector's
    bool is_xz = false;
    bool is_yz = false;
    double sectorAmbient = 0;
    double sectorAmbient_mult = 0.02;
    double sectorAmbient_max = 1.0;
    double fullRadiusPct = 0.3;
    double fullRadiusPct_mult = 0.03;
    double fullRadiusPct_max = 0.66;

    // Appends the cell; a cell whose orientation conflicts with the group's (an x-z window in a
    // y-z group or the reverse, or any cell once both were seen) is WW00 and changes nothing else
    // but the orientation flag it set. Otherwise the bounds, centre and both light values grow.
    // A null cell traces one line and changes nothing.
    void addNode(const std::shared_ptr<VGraphNode>& node);
};
