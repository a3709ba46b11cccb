#include "com/quorbel/models/scene/layers/BackgroundLayer.h"

namespace com::quorbel::models::scene::layers {

BackgroundLayer::BackgroundLayer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                                 double scrollFactorY, double opacity, platform::display::BlendMode blendMode,
                                 std::int32_t resourceID, bool customScroll)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
      resourceID(resourceID), customScroll(customScroll) {}

void BackgroundLayer::load() {}

}  // namespace com::quorbel::models::scene::layers
