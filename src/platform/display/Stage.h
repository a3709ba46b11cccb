// The top of the display tree and the target of the window's events: the app layer dispatches
// "enterFrame", "activate", "deactivate", "resize" and "fullScreen" on it, then calls render(),
// which draws the tree in painter's order into the stage buffer. The GL presenter shows that
// buffer; headless, it is the output (writePng for screenshots).
#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Surface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::display {

class BitmapData;
class CustomDisplayObject;
class Renderer;

class Stage : public DisplayObjectContainer {
public:
    Stage(int width, int height, uint32_t color = 0xFFFFFF);
    ~Stage() override;

    int getStageWidth() const { return width; }
    int getStageHeight() const { return height; }
    // Resizes the buffer; the caller dispatches "resize".
    void setSize(int w, int h);
    uint32_t getColor() const { return color; }
    void setColor(uint32_t rgb) { color = rgb & 0xFFFFFF; }

    // The object that gets key events; not kept alive by the stage.
    std::shared_ptr<InteractiveObject> getFocus() const { return focus.lock(); }
    void setFocus(const std::shared_ptr<InteractiveObject>& obj) { focus = obj; }

    // Stored for the app layer, which switches the window.
    bool isFullScreen() const { return fullScreen; }
    void setFullScreen(bool v) { fullScreen = v; }

    // Draws the tree into the buffer (and, when split, the part after the first custom display
    // object into the overlay). Calls onFrame() of every custom display object first.
    void render();

    // The stage buffer after render(): premultiplied ARGB32 (a<<24|r<<16|g<<8|b per uint32),
    // opaque unless erase or alpha modes cut through. stride is in pixels.
    struct Buffer {
        const uint32_t* pixels = nullptr;
        int width = 0, height = 0, stride = 0;
    };
    Buffer getBuffer() const;
    Buffer getOverlay() const;
    // True when render() put everything after the first custom object into the overlay.
    bool hasOverlay() const { return split && !customObjects.empty(); }
    // The GL presenter turns this on so GL passes can run between the two halves.
    void setSplitAtCustomObjects(bool v) { split = v; }
    // Custom display objects met by the last render, in tree order.
    const std::vector<CustomDisplayObject*>& getCustomObjects() const { return customObjects; }

    // A straight-alpha copy of the buffer (with the overlay composited on top).
    std::shared_ptr<BitmapData> toBitmapData() const;
    // The screenshot: the buffer as PNG.
    void writePng(const std::string& path) const;

private:
    // The custom objects among the descendants of c, which is `depth` levels deep (the stage 0).
    void collectCustom(const DisplayObjectContainer& c, int depth);

    int width, height;
    uint32_t color;
    std::weak_ptr<InteractiveObject> focus;
    bool fullScreen = false;
    bool split = false;
    Surface buffer;
    Surface overlay;
    std::unique_ptr<Renderer> renderer;
    std::vector<CustomDisplayObject*> customObjects;
    std::vector<std::shared_ptr<CustomDisplayObject>> frameHooks;  // reused each frame
};

using StagePtr = std::shared_ptr<Stage>;

}  // namespace platform::display
