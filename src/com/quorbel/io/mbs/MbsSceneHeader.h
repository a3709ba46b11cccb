// One entry of the scene list file: the scene's id and name.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_SCENE_HEADER_FIELDS(F) \
    F(INT, id, Id, _) \
    F(STRING, name, Name, _) \
    F(STRING, description, Description, _) \
    F(STRING, format, Format, _)

class MbsSceneHeader : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsSceneHeader, ::mbs::core::MbsObject, MBS_SCENE_HEADER, MBS_SCENE_HEADER_FIELDS)
};

}  // namespace com::quorbel::io::mbs
