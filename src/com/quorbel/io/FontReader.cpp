#include "com/quorbel/io/FontReader.h"

namespace com::quorbel::io {

models::ResourcePtr FontReader::read(::mbs::core::MbsObject& /*record*/) { return nullptr; }

}  // namespace com::quorbel::io
