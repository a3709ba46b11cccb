/*
 * Tries each of the 256 neighbour bytes, picks one of five pieces for each quarter of the cell,
 * and numbers the resulting foursomes in order of first use. The map finds repeats, so corners
 * keeps one entry per foursome while flags holds an index into it for each byte.
 */
#include "Autotiles.h"

#include <map>
#include <tuple>

namespace gamedata {

namespace {

// The engine's neighbour bits.
constexpr int kCornerTL = 1, kCornerTR = 2, kCornerBR = 4, kCornerBL = 8;
constexpr int kSideL = 16, kSideT = 32, kSideR = 64, kSideB = 128;

enum Piece { Fill = 0, InnerCorner = 1, OpenSides = 2, OpenTopBottom = 3, Alone = 4 };

int piece(int flags, int side, int topOrBottom, int corner) {
    const bool h = flags & side, v = flags & topOrBottom;
    if (h && v) return Alone;
    if (h) return OpenSides;
    if (v) return OpenTopBottom;
    return (flags & corner) ? InnerCorner : Fill;
}

// The quarter (qx, qy) of block tile k, in half-tile units.
Point at(int k, int qx, int qy) { return Point{static_cast<float>(2 * k + qx), static_cast<float>(qy)}; }

}  // namespace

void applyQuartersRule(AutotileFormat& format) {
    format.across = kQuartersAcross;
    format.down = kQuartersDown;
    format.corners.clear();
    format.flags.clear();
    std::map<std::tuple<int, int, int, int>, int32_t> layouts;
    for (int f = 0; f < 256; ++f) {
        const int tl = piece(f, kSideL, kSideT, kCornerTL), tr = piece(f, kSideR, kSideT, kCornerTR);
        const int bl = piece(f, kSideL, kSideB, kCornerBL), br = piece(f, kSideR, kSideB, kCornerBR);
        // Byte 16 (left side open) makes tl and bl OpenSides and becomes layout 16, after the
        // sixteen corner-only bytes. Byte 17 adds the top left corner, which piece ignores beside
        // an open side, so emplace finds layout 16 again.
        auto [it, added] = layouts.emplace(std::make_tuple(tl, tr, bl, br), static_cast<int32_t>(format.corners.size()));
        if (added) format.corners.push_back(Corners{at(tl, 0, 0), at(tr, 1, 0), at(bl, 0, 1), at(br, 1, 1)});
        format.flags.push_back(it->second);
    }
}

bool isQuartersRule(const AutotileFormat& format) {
    AutotileFormat derived = format;
    applyQuartersRule(derived);
    return derived.across == format.across && derived.down == format.down && derived.corners == format.corners &&
           derived.flags == format.flags;
}

}  // namespace gamedata
