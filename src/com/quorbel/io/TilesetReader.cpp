#include "com/quorbel/io/TilesetReader.h"

namespace com::quorbel::io {

models::ResourcePtr TilesetReader::read(::mbs::core::MbsObject& /*record*/) { return nullptr; }

}  // namespace com::quorbel::io
