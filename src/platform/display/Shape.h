// A display object that is only a vector drawing (no children): masks, the colour
// background, transition and debug drawings.
#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform::display {

class Shape : public DisplayObject {
public:
    Shape() : DisplayObject(Kind::SHAPE), graphics(std::make_shared<Graphics>()) { ownGraphics = graphics.get(); }

    const std::shared_ptr<Graphics>& getGraphics() const { return graphics; }

    geom::Rectangle getContentBounds() const override { return graphics->getBounds(); }

private:
    std::shared_ptr<Graphics> graphics;
};

using ShapePtr = std::shared_ptr<Shape>;

}  // namespace platform::display
