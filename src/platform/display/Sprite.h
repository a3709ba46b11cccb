// A container with its own vector drawing, drawn beneath its children. Most engine display
// classes (layers, actors, labels, wrappers) derive from it.
#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

namespace platform::display {

class Sprite : public DisplayObjectContainer {
public:
    Sprite() : graphics(std::make_shared<Graphics>()) { ownGraphics = graphics.get(); }

    const std::shared_ptr<Graphics>& getGraphics() const { return graphics; }

    bool getButtonMode() const { return buttonMode; }
    void setButtonMode(bool v) { buttonMode = v; }

    geom::Rectangle getContentBounds() const override { return graphics->getBounds(); }

private:
    std::shared_ptr<Graphics> graphics;
    bool buttonMode = false;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace platform::display
