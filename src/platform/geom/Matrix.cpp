/*
 * The less trivial matrix operations, each of which changes the matrix in place.
 */
#include "platform/geom/Matrix.h"

#include <cmath>

namespace platform::geom {

void Matrix::scale(double sx, double sy) {
    a *= sx; c *= sx; tx *= sx;
    b *= sy; d *= sy; ty *= sy;
}

void Matrix::rotate(double angle) {
    const double cs = std::cos(angle), sn = std::sin(angle);
    Matrix r(cs, sn, -sn, cs, 0, 0);
    // Goes through concat so that the translation already held turns as well.
    concat(r);
}

void Matrix::invert() {
    const double det = a * d - b * c;
    if (det == 0) {
        setTo(0, 0, 0, 0, -tx, -ty);
        return;
    }
    const double na = d / det, nb = -b / det, nc = -c / det, nd = a / det;
    // The inverse translation passes through the inverted linear part: scale 2 with tx 10 gives na
    // 0.5 and ntx -5.
    const double ntx = -(na * tx + nc * ty);
    const double nty = -(nb * tx + nd * ty);
    setTo(na, nb, nc, nd, ntx, nty);
}

void Matrix::createBox(double sx, double sy, double rotation, double dx, double dy) {
    identity();
    scale(sx, sy);
    if (rotation != 0) rotate(rotation);
    translate(dx, dy);
}

}  // namespace platform::geom
