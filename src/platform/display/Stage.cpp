#include "platform/display/Stage.h"

#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"
#include "platform/display/CustomDisplayObject.h"
#include "platform/display/Renderer.h"

#include <algorithm>

namespace platform::display {

Stage::Stage(int w, int h, uint32_t c) : width(std::max(w, 0)), height(std::max(h, 0)), color(c & 0xFFFFFF),
                                         renderer(std::make_unique<Renderer>()) {
    buffer.create(width, height);
}

Stage::~Stage() = default;

void Stage::setSize(int w, int h) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w == width && h == height) return;
    width = w;
    height = h;
    buffer.create(w, h);
    if (!overlay.empty()) overlay.create(w, h);
}

void Stage::collectCustom(const DisplayObject& o) {
    if (!o.getVisible()) return;
    if (o.getKind() == Kind::CUSTOM) {
        auto& c = const_cast<CustomDisplayObject&>(static_cast<const CustomDisplayObject&>(o));
        c.onFrame();
        return;
    }
    if (o.getKind() == Kind::CONTAINER) {
        for (const auto& child : static_cast<const DisplayObjectContainer&>(o).getChildren()) collectCustom(*child);
    }
}

void Stage::render() {
    if (buffer.empty()) return;
    for (const auto& child : getChildren()) collectCustom(*child);
    if (split && (overlay.width != width || overlay.height != height)) overlay.create(width, height);
    customObjects.clear();
    renderer->renderStage(*this, buffer, split ? &overlay : nullptr, customObjects);
}

Stage::Buffer Stage::getBuffer() const { return {buffer.data, buffer.width, buffer.height, buffer.stride}; }

Stage::Buffer Stage::getOverlay() const {
    if (!hasOverlay()) return {};
    return {overlay.data, overlay.width, overlay.height, overlay.stride};
}

std::shared_ptr<BitmapData> Stage::toBitmapData() const {
    auto bd = std::make_shared<BitmapData>(width, height, true, 0);
    uint32_t* out = bd->getPixelBuffer();
    const bool withOverlay = hasOverlay();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = buffer.row(y)[x];
            if (withOverlay) {
                const uint32_t o = overlay.row(y)[x];
                const uint32_t ia = 255 - (o >> 24);
                auto ch = [&](int sh) {
                    const uint32_t t = ((p >> sh) & 0xFF) * ia + 128;
                    return std::min<uint32_t>(255, ((o >> sh) & 0xFF) + ((t + (t >> 8)) >> 8));
                };
                p = ch(24) << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
            }
            out[static_cast<std::size_t>(y) * width + x] = unpremultiply(p);
        }
    }
    bd->writeBack();
    return bd;
}

void Stage::writePng(const std::string& path) const {
    if (width == 0 || height == 0) throw core::Error("Cannot write screenshot " + path + ": the stage has no pixels");
    toBitmapData()->savePng(path);
}

}  // namespace platform::display
