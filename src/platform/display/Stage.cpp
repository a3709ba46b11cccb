/*
 * Runs one frame of the display tree and hands out the result as raw pixels, a bitmap or a PNG. A
 * frame gathers the custom display objects, calls their hooks, then lets the renderer fill the
 * buffer, and the overlay too when the split is on. The readers work on what the last frame left,
 * so render() has to come before them. Buffer views point into the surfaces and dangle once
 * setSize() changes the size.
 */
#include "platform/display/Stage.h"

#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"
#include "platform/display/CustomDisplayObject.h"
#include "platform/display/PixelOps.h"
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

void Stage::collectCustom(const DisplayObjectContainer& c, int depth) {
    // Only as deep as the renderer draws.
    if (depth >= MAX_DEPTH) return;
    // Skipping an invisible container leaves out its whole subtree, so hooks inside it don't run.
    for (const auto& child : c.getChildren()) {
        if (!child->getVisible()) continue;
        if (child->getKind() == Kind::CUSTOM) {
            frameHooks.push_back(std::static_pointer_cast<CustomDisplayObject>(child));
        } else if (child->getKind() == Kind::CONTAINER) {
            collectCustom(static_cast<const DisplayObjectContainer&>(*child), depth + 1);
        }
    }
}

void Stage::render() {
    // With a zero width or height the frame ends here, before any hook is called.
    if (buffer.empty()) return;
    // Collect first: a hook may add or remove children anywhere in the tree. The handles keep a
    // hook's object alive while it runs even when it removes itself.
    if (CustomDisplayObject::liveCount() > 0) collectCustom(*this, 0);
    for (const auto& hook : frameHooks) {
        // One taken off the stage by an earlier hook this frame is not called.
        if (hook->getRoot() == this) hook->onFrame();
    }
    // Drops the handles but keeps the vector's capacity; an object that left the tree in its own
    // hook may be destroyed here.
    frameHooks.clear();
    if (split && (overlay.width != width || overlay.height != height)) overlay.create(width, height);
    customObjects.clear();
    renderer->renderStage(*this, buffer, split ? &overlay : nullptr, customObjects);
}

Stage::Buffer Stage::getBuffer() const { return {buffer.data, buffer.width, buffer.height, buffer.stride}; }

Stage::Buffer Stage::getOverlay() const {
    // An overlay allocated for an earlier frame may still exist, so its presence alone proves
    // nothing.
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
            // The blend needs both pixels premultiplied, so it comes before unpremultiply().
            if (withOverlay) p = overPremultiplied(overlay.row(y)[x], p);
            out[static_cast<std::size_t>(y) * width + x] = unpremultiply(p);
        }
    }
    bd->writeBack();
    return bd;
}

void Stage::writePng(const std::string& path) const {
    if (width == 0 || height == 0) {
        throw core::Error("Cannot write screenshot " + path + ": the stage is " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels; give it a size of at least 1 x 1 first");
    }
    toBitmapData()->savePng(path);
}

}  // namespace platform::display
