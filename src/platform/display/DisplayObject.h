// The base of everything on the display list: position, rotation (degrees, clockwise), scale,
// opacity multiplied down the tree, visibility, an assignable affine matrix, a colour transform,
// a blend mode, filters and a scroll rectangle. Engine classes derive from its subclasses; the
// software renderer reads these fields every frame.
#pragma once

#include "platform/display/BitmapFilter.h"
#include "platform/display/BlendMode.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::display {

class DisplayObjectContainer;
class Graphics;
class Stage;

class DisplayObject : public events::EventDispatcher {
public:
    // What the renderer draws for an object; set once by each base class.
    enum class Kind { PLAIN, CONTAINER, SHAPE, BITMAP, TILEMAP, CUSTOM };

    DisplayObject();
    ~DisplayObject() override;

    Kind getKind() const { return kind; }

    double getX() const { return matrix.tx; }
    void setX(double v) { matrix.tx = v; }
    double getY() const { return matrix.ty; }
    void setY(double v) { matrix.ty = v; }
    double getScaleX() const { return scaleX; }
    void setScaleX(double v);
    double getScaleY() const { return scaleY; }
    void setScaleY(double v);
    // Degrees, clockwise on screen.
    double getRotation() const { return rotation; }
    void setRotation(double degrees);
    // Size of the bounds in the parent's coordinates; the setters change the scale.
    virtual double getWidth() const;
    virtual void setWidth(double w);
    virtual double getHeight() const;
    virtual void setHeight(double h);

    double getAlpha() const { return alpha; }
    void setAlpha(double v) { alpha = v; }
    bool getVisible() const { return visible; }
    void setVisible(bool v) { visible = v; }
    const std::string& getName() const { return name; }
    void setName(std::string v) { name = std::move(v); }

    // Non-owning; the parent owns this object.
    DisplayObjectContainer* getParent() const { return parent; }
    // The stage this object is under, or null.
    Stage* getStage() const;
    // The top of the tree this object is in (itself when it has no parent).
    const DisplayObject* getRoot() const;

    // The local transform. Assigning it sets position, scale and rotation from the matrix.
    const geom::Matrix& getTransformMatrix() const { return matrix; }
    void setTransformMatrix(const geom::Matrix& m);
    // The product of the local transforms up to the root.
    geom::Matrix getConcatenatedMatrix() const;

    const geom::ColorTransform& getColorTransform() const { return colorTransform; }
    void setColorTransform(const geom::ColorTransform& ct) { colorTransform = ct; }

    BlendMode getBlendMode() const { return blendMode; }
    void setBlendMode(BlendMode mode) { blendMode = mode; }
    // An unknown name (or "layer"/"shader") gives normal.
    void setBlendModeName(const std::string& modeName) { blendMode = blendModeFromName(modeName).value_or(BlendMode::NORMAL); }

    // Applied in order, first filter first.
    const std::vector<BitmapFilterPtr>& getFilters() const { return filters; }
    void setFilters(std::vector<BitmapFilterPtr> list) { filters = std::move(list); }

    // Clips the object to (0, 0, width, height) and shows its content offset by (-x, -y).
    const std::optional<geom::Rectangle>& getScrollRect() const { return scrollRect; }
    void setScrollRect(const std::optional<geom::Rectangle>& r) { scrollRect = r; }

    // Kept for callers; the renderer redraws everything every frame anyway.
    bool getCacheAsBitmap() const { return cacheAsBitmap; }
    void setCacheAsBitmap(bool v) { cacheAsBitmap = v; }

    // Bounds of the content and children in the coordinates of `space` (null: the object's own).
    geom::Rectangle getBounds(const DisplayObject* space) const;
    geom::Point localToGlobal(const geom::Point& p) const;
    geom::Point globalToLocal(const geom::Point& p) const;

    // Bounds of this subtree mapped through m (local → some space).
    geom::Rectangle getBoundsThrough(const geom::Matrix& m) const { return boundsThrough(m); }
    // Own content only (graphics, bitmap, tilemap), in local coordinates; empty when none.
    virtual geom::Rectangle getContentBounds() const { return {}; }

    // The vector drawing of a Sprite or Shape; null for other kinds.
    Graphics* getOwnGraphics() const { return ownGraphics; }

    // Renderer-owned per-object cache (a transformed bitmap surface); opaque here.
    struct RenderCache;
    std::shared_ptr<RenderCache>& renderCache() const { return cache; }

protected:
    explicit DisplayObject(Kind kind);
    // Set by Sprite and Shape to their own Graphics (owned by them).
    Graphics* ownGraphics = nullptr;
    // Bounds of this subtree through `m` (local → target space).
    virtual geom::Rectangle boundsThrough(const geom::Matrix& m) const;

private:
    friend class DisplayObjectContainer;
    void rebuildMatrix();

    Kind kind = Kind::PLAIN;
    geom::Matrix matrix;
    double scaleX = 1, scaleY = 1, rotation = 0;
    double alpha = 1;
    bool visible = true;
    bool cacheAsBitmap = false;
    std::string name;
    DisplayObjectContainer* parent = nullptr;
    // DisplayObjectContainer::placeFirst's mark while it runs; 0 at every other time.
    std::uint8_t placeMark = 0;
    geom::ColorTransform colorTransform;
    BlendMode blendMode = BlendMode::NORMAL;
    std::vector<BitmapFilterPtr> filters;
    std::optional<geom::Rectangle> scrollRect;
    mutable std::shared_ptr<RenderCache> cache;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

// Bounds of rectangle r mapped through m (the axis-aligned box around its four corners).
geom::Rectangle transformBounds(const geom::Matrix& m, const geom::Rectangle& r);

}  // namespace platform::display
