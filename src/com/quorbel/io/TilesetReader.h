// Builds an engine tileset with its tiles from its "MbsTileset" record.
#pragma once

#include "com/quorbel/io/AbstractReader.h"

namespace com::quorbel::io {

class TilesetReader : public AbstractReader {
public:
    bool accepts(const std::string& typeName) const override { return typeName == "MbsTileset"; }
    models::ResourcePtr read(::mbs::core::MbsObject& record) override;
};

}  // namespace com::quorbel::io
