// One autotile layout: where the four quarter pieces of a cell come from in a frame block, as
// column (x) and row (y) in half-cell units. Formats tell layouts apart by identity.
#pragma once

#include "platform/core/Object.h"
#include "platform/geom/Point.h"

#include <memory>
#include <string>

namespace com::quorbel::models::scene {

class Corners : public platform::core::Object {
public:
    Corners(platform::geom::Point tl, platform::geom::Point tr, platform::geom::Point bl, platform::geom::Point br)
        : tl(tl), tr(tr), bl(bl), br(br) {}

    // "TL: (x=0, y=0), TR: (x=1, y=0), BL: ..., BR: ..."
    std::string toString() const override;

    platform::geom::Point tl;
    platform::geom::Point tr;
    platform::geom::Point bl;
    platform::geom::Point br;
};

using CornersPtr = std::shared_ptr<Corners>;

}  // namespace com::quorbel::models::scene
