// A scope in which wall faces composed of the same tile images at the same places share their
// composed source images (WallFace::beginSharing and endSharing), which are only written down
// and composed on first need. The map load holds one around building its sectors' walls; what
// the images are made of is forgotten by the scope when it ends, the faces keep their own.
#pragma once

#include "isometric/light/WallFace.h"

class WallFaceSharing {
public:
    WallFaceSharing() { WallFace::beginSharing(); }
    ~WallFaceSharing() { WallFace::endSharing(); }
    WallFaceSharing(const WallFaceSharing&) = delete;
    WallFaceSharing& operator=(const WallFaceSharing&) = delete;
};
