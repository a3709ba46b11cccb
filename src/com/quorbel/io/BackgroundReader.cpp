#include "com/quorbel/io/BackgroundReader.h"

namespace com::quorbel::io {

models::ResourcePtr BackgroundReader::read(::mbs::core::MbsObject& /*record*/) { return nullptr; }

}  // namespace com::quorbel::io
