// A scope in which wall faces composed of the same tile images at the same places share their
// composed source images (WallFace::beginSharing and endSharing). The map load holds one around
// building its sectors' walls; the images are let go of by the scope when it ends.
#pragma once

#include "isometric/light/WallFace.h"

class WallFaceSharing {
public:
    WallFaceSharing() { WallFace::beginSharing(); }
    ~WallFaceSharing() { WallFace::endSharing(); }
    WallFaceSharing(const WallFaceSharing&) = delete;
    WallFaceSharing& operator=(const WallFaceSharing&) = delete;
};
