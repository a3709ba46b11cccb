// Builds a sound from its "MbsMusic" record.
#pragma once

#include "com/quorbel/io/AbstractReader.h"

namespace com::quorbel::io {

class SoundReader : public AbstractReader {
public:
    bool accepts(const std::string& typeName) const override { return typeName == "MbsMusic"; }
    models::ResourcePtr read(::mbs::core::MbsObject& record) override;
};

}  // namespace com::quorbel::io
