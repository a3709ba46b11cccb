#include "com/quorbel/io/SoundReader.h"

namespace com::quorbel::io {

models::ResourcePtr SoundReader::read(::mbs::core::MbsObject& /*record*/) { return nullptr; }

}  // namespace com::quorbel::io
