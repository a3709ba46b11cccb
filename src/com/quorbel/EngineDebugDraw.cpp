/*
 * Implements Box2D's b2Draw callbacks by turning shapes, joint lines and points into calls on a
 * display Graphics object. Coordinates are multiplied by drawScale on the way, and a null graphics
 * makes the callbacks do nothing. The solid variants open a fill, call their outline counterparts
 * and close it again, while DrawTransform is built on DrawSegment, so line style and scaling stay
 * in the outline methods.
 */
#include "com/quorbel/EngineDebugDraw.h"

#include <algorithm>
#include <cstdint>

namespace com::quorbel {

namespace {

std::uint32_t rgbOf(const b2Color& c) {
    // Clamping keeps a channel from spilling into its neighbour's bits, and the 0.5 rounds to
    // nearest: (1, 0.5, 0) gives 255, 128, 0, which packs to 0xFF8000.
    auto channel = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

}  // namespace

// Box2D's shapes come in physics units; the layer draws in scene pixels at drawScale each.
void EngineDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    // vertices[0] is read without a further check, so an empty polygon must stop here.
    if (!graphics || vertexCount <= 0) return;
    graphics->lineStyle(lineThickness, rgbOf(color), color.a);
    graphics->moveTo(vertices[0].x * drawScale, vertices[0].y * drawScale);
    for (int32 i = 1; i < vertexCount; ++i) graphics->lineTo(vertices[i].x * drawScale, vertices[i].y * drawScale);
    graphics->lineTo(vertices[0].x * drawScale, vertices[0].y * drawScale);
}

void EngineDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    if (!graphics || vertexCount <= 0) return;
    // At the default fillAlpha of 0 solid shapes are drawn as outlines only.
    const bool filled = fillAlpha > 0;
    if (filled) graphics->beginFill(rgbOf(color), fillAlpha);
    DrawPolygon(vertices, vertexCount, color);
    if (filled) graphics->endFill();
}

void EngineDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    if (!graphics) return;
    graphics->lineStyle(lineThickness, rgbOf(color), color.a);
    graphics->drawCircle(center.x * drawScale, center.y * drawScale, radius * drawScale);
}

// The circle with its radius along the axis, so a rolling body shows its turn.
void EngineDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
    if (!graphics) return;
    const bool filled = fillAlpha > 0;
    if (filled) graphics->beginFill(rgbOf(color), fillAlpha);
    DrawCircle(center, radius, color);
    if (filled) graphics->endFill();
    // Drawn after endFill so the radius is not part of the filled path; it keeps the line style
    // DrawCircle set.
    graphics->moveTo(center.x * drawScale, center.y * drawScale);
    graphics->lineTo((center.x + axis.x * radius) * drawScale, (center.y + axis.y * radius) * drawScale);
}

void EngineDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    if (!graphics) return;
    graphics->lineStyle(lineThickness, rgbOf(color), color.a);
    graphics->moveTo(p1.x * drawScale, p1.y * drawScale);
    graphics->lineTo(p2.x * drawScale, p2.y * drawScale);
}

// The body's axes, 0.4 units long: x red, y green.
void EngineDebugDraw::DrawTransform(const b2Transform& xf) {
    constexpr float axisLength = 0.4f;
    DrawSegment(xf.p, xf.p + axisLength * xf.q.GetXAxis(), b2Color(1, 0, 0));
    DrawSegment(xf.p, xf.p + axisLength * xf.q.GetYAxis(), b2Color(0, 1, 0));
}

// A square of `size` pixels centred on the point.
void EngineDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    if (!graphics) return;
    graphics->lineStyle();
    graphics->beginFill(rgbOf(color), color.a);
    // Only the position is scaled: size 4 at (2, 3) with drawScale 10 starts at (18, 28).
    graphics->drawRect(p.x * drawScale - size / 2, p.y * drawScale - size / 2, size, size);
    graphics->endFill();
}

}  // namespace com::quorbel
