// A 2D affine matrix (a, b, c, d, tx, ty) mapping (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
// Operations post-multiply: each applies after the transform already held. Display objects,
// bitmap draws and bitmap fills use it.
#pragma once

#include "platform/geom/Point.h"

namespace platform::geom {

struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Matrix() = default;
    Matrix(double a, double b, double c, double d, double tx, double ty)
        : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

    void identity() { *this = Matrix(); }
    void setTo(double na, double nb, double nc, double nd, double ntx, double nty) {
        *this = Matrix(na, nb, nc, nd, ntx, nty);
    }
    void translate(double dx, double dy) { tx += dx; ty += dy; }
    void scale(double sx, double sy);
    // Radians; positive turns clockwise on screen (y grows downward).
    void rotate(double angle);
    // This transform, then m. Inline: the renderer concatenates once per object per frame.
    void concat(const Matrix& m) {
        const double na = a * m.a + b * m.c;
        const double nb = a * m.b + b * m.d;
        const double nc = c * m.a + d * m.c;
        const double nd = c * m.b + d * m.d;
        const double ntx = tx * m.a + ty * m.c + m.tx;
        const double nty = tx * m.b + ty * m.d + m.ty;
        setTo(na, nb, nc, nd, ntx, nty);
    }
    // Leaves a singular matrix as all zeros except the translation it can undo.
    void invert();
    // Scale, then rotate, then translate, from identity.
    void createBox(double sx, double sy, double rotation = 0, double dx = 0, double dy = 0);

    Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }

    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // Only a translation (no scale, rotation or skew).
    bool isTranslation() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    bool operator==(const Matrix& m) const = default;
};

}  // namespace platform::geom
