// A closed terrain outline and its place in the scene.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsPoint.h"
#include "com/quorbel/io/mbs/MbsPolygon.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_WIREFRAME_FIELDS(F) \
    F(INLINE, position, Position, MbsPoint)

class MbsWireframe : public MbsPolygon {
    MBS_RECORD(MbsWireframe, MbsPolygon, MBS_WIREFRAME, MBS_WIREFRAME_FIELDS)
};

}  // namespace com::quorbel::io::mbs
