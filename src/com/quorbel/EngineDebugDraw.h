// The physics debug view: Box2D's shapes and joints drawn into the engine's debug layer.
#pragma once

#include "platform/display/Graphics.h"

#include <box2d/b2_draw.h>

namespace com::quorbel {

class EngineDebugDraw : public b2Draw {
public:
    explicit EngineDebugDraw(platform::display::Graphics* graphics) : graphics(graphics) {}

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

    // The drawing sprite's target (non-owning: the debug layer's graphics).
    platform::display::Graphics* graphics;
    double lineThickness = 3.0;
    double drawScale = 10.0;
    double fillAlpha = 0.0;
};

}  // namespace com::quorbel
