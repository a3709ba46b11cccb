#include "com/quorbel/EngineDebugDraw.h"

namespace com::quorbel {

void EngineDebugDraw::DrawPolygon(const b2Vec2*, int32, const b2Color&) {}
void EngineDebugDraw::DrawSolidPolygon(const b2Vec2*, int32, const b2Color&) {}
void EngineDebugDraw::DrawCircle(const b2Vec2&, float, const b2Color&) {}
void EngineDebugDraw::DrawSolidCircle(const b2Vec2&, float, const b2Vec2&, const b2Color&) {}
void EngineDebugDraw::DrawSegment(const b2Vec2&, const b2Vec2&, const b2Color&) {}
void EngineDebugDraw::DrawTransform(const b2Transform&) {}
void EngineDebugDraw::DrawPoint(const b2Vec2&, float, const b2Color&) {}

}  // namespace com::quorbel
