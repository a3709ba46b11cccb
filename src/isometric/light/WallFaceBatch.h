// A batch of the wall faces' lighting as a scope: the faces drawn while it lives are lit together
// when it ends, in one run of the lighting's pool (WallFaceLighting::beginBatch and endBatch). A
// sector's draw stack holds one around each redraw of its walls, so an early return or a throw
// still ends the batch.
#pragma once

#include "isometric/light/WallFaceLighting.h"

class WallFaceBatch {
public:
    WallFaceBatch() { WallFaceLighting::beginBatch(); }
    ~WallFaceBatch() { WallFaceLighting::endBatch(); }
    WallFaceBatch(const WallFaceBatch&) = delete;
    WallFaceBatch& operator=(const WallFaceBatch&) = delete;
};
