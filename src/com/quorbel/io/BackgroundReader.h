// Builds an image or scrolling background from its "MbsBackground" record.
#pragma once

#include "com/quorbel/io/AbstractReader.h"

namespace com::quorbel::io {

class BackgroundReader : public AbstractReader {
public:
    bool accepts(const std::string& typeName) const override { return typeName == "MbsBackground"; }
    models::ResourcePtr read(::mbs::core::MbsObject& record) override;
};

}  // namespace com::quorbel::io
