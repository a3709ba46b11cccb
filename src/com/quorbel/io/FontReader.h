// Builds a font from its "MbsFont" record.
#pragma once

#include "com/quorbel/io/AbstractReader.h"

namespace com::quorbel::io {

class FontReader : public AbstractReader {
public:
    bool accepts(const std::string& typeName) const override { return typeName == "MbsFont"; }
    models::ResourcePtr read(::mbs::core::MbsObject& record) override;
};

}  // namespace com::quorbel::io
