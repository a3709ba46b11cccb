/*
 * Keeps an object's scale and rotation in step with its matrix and maps points and bounds between
 * coordinate spaces. The matrix is what the mapping uses; scale and rotation are stored beside it,
 * and a change to either side recomputes the other. Global mapping walks the parent links up to
 * the root, and sizes are measured from bounds sent through a matrix.
 */
#include "platform/display/DisplayObject.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::display {

namespace {
constexpr double DEG = std::numbers::pi / 180.0;
}

DisplayObject::DisplayObject() = default;
DisplayObject::DisplayObject(Kind k) : kind(k) {}
DisplayObject::~DisplayObject() = default;

// Position stays as it is, because tx and ty are not written. Rotation 90 with scales 2 and 3
// gives about a = 0, b = 2, c = -3, d = 0. A skew assigned through setTransformMatrix does not
// survive this, since only scale and rotation feed it.
void DisplayObject::rebuildMatrix() {
    const double r = rotation * DEG;
    const double cs = rotation == 0 ? 1.0 : std::cos(r);
    const double sn = rotation == 0 ? 0.0 : std::sin(r);
    matrix.a = cs * scaleX;
    matrix.b = sn * scaleX;
    matrix.c = -sn * scaleY;
    matrix.d = cs * scaleY;
}

void DisplayObject::setScaleX(double v) {
    scaleX = v;
    rebuildMatrix();
}

void DisplayObject::setScaleY(double v) {
    scaleY = v;
    rebuildMatrix();
}

void DisplayObject::setRotation(double degrees) {
    rotation = degrees;
    rebuildMatrix();
}

void DisplayObject::setTransformMatrix(const geom::Matrix& m) {
    matrix = m;
    scaleX = std::hypot(m.a, m.b);
    scaleY = std::hypot(m.c, m.d);
    // Lengths carry no sign, so a mirrored matrix, which has a negative determinant, is recorded
    // as a negative scaleY. For a = -1, d = 1 the result is scaleX 1, scaleY -1 and rotation 180,
    // which rebuilds the same matrix.
    if (m.a * m.d - m.b * m.c < 0) scaleY = -scaleY;
    // A zero x axis has no direction to take an angle from, so the rotation is set to 0.
    rotation = (m.a == 0 && m.b == 0) ? 0 : std::atan2(m.b, m.a) / DEG;
}

geom::Matrix DisplayObject::getConcatenatedMatrix() const {
    geom::Matrix m = matrix;
    // The nearest parent is applied first and the root last; matrix products depend on this order.
    for (const DisplayObject* p = parent; p; p = p->parent) m.concat(p->matrix);
    return m;
}

Stage* DisplayObject::getStage() const {
    const DisplayObject* root = getRoot();
    // The kind test spares the cast for roots that are plain leaves. A detached container passes
    // it, and the cast then gives null.
    if (root->kind != Kind::CONTAINER) return nullptr;
    return const_cast<Stage*>(dynamic_cast<const Stage*>(root));
}

const DisplayObject* DisplayObject::getRoot() const {
    const DisplayObject* o = this;
    while (o->parent) o = o->parent;
    return o;
}

geom::Rectangle transformBounds(const geom::Matrix& m, const geom::Rectangle& r) {
    // Without rotation or skew two corners are enough. A negative scale swaps the edges: x from 10
    // to 30 with a = -2 gives -20 and -60, reordered to start at -60 with width 40.
    if (m.b == 0 && m.c == 0) {
        double x0 = m.a * r.x + m.tx, x1 = m.a * r.right() + m.tx;
        double y0 = m.d * r.y + m.ty, y1 = m.d * r.bottom() + m.ty;
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    const geom::Point p[4] = {m.transformPoint({r.x, r.y}), m.transformPoint({r.right(), r.y}),
                              m.transformPoint({r.x, r.bottom()}), m.transformPoint({r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, b = p[0].y;
    for (const auto& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        b = std::max(b, q.y);
    }
    return {l, t, rr - l, b - t};
}

geom::Rectangle DisplayObject::boundsThrough(const geom::Matrix& m) const {
    geom::Rectangle content = getContentBounds();
    // The scroll rectangle's x and y are left out, because they shift the content inside the
    // window and not the window itself.
    if (scrollRect) content = {0, 0, scrollRect->width, scrollRect->height};
    if (content.isEmpty()) return {};
    return transformBounds(m, content);
}

geom::Rectangle DisplayObject::getBounds(const DisplayObject* space) const {
    // local → global → space
    geom::Matrix m;
    // A null space leaves the result in global coordinates, with the root's own matrix included;
    // passing the object itself skips the mapping.
    if (space != this) {
        m = getConcatenatedMatrix();
        if (space) {
            geom::Matrix inv = space->getConcatenatedMatrix();
            inv.invert();
            m.concat(inv);
        }
    }
    return boundsThrough(m);
}

double DisplayObject::getWidth() const {
    geom::Rectangle r = boundsThrough(matrix);
    return r.width;
}

double DisplayObject::getHeight() const {
    geom::Rectangle r = boundsThrough(matrix);
    return r.height;
}

void DisplayObject::setWidth(double w) {
    // Measuring through a default matrix leaves out the current scale, so an own width of 50 and w
    // = 100 give scaleX 2. An object without width keeps its scale, which avoids dividing by zero.
    // On a rotated object getWidth measures the turned box and need not return w.
    const double own = boundsThrough(geom::Matrix()).width;
    if (own != 0) setScaleX(w / own);
}

void DisplayObject::setHeight(double h) {
    const double own = boundsThrough(geom::Matrix()).height;
    if (own != 0) setScaleY(h / own);
}

geom::Point DisplayObject::localToGlobal(const geom::Point& p) const { return getConcatenatedMatrix().transformPoint(p); }

geom::Point DisplayObject::globalToLocal(const geom::Point& p) const {
    geom::Matrix m = getConcatenatedMatrix();
    m.invert();
    return m.transformPoint(p);
}

}  // namespace platform::display
