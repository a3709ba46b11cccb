// Builds an image background, or a scrolling one when either velocity is not 0, from its
// "MbsBackground" record. The game-data loader asks it first among its readers.
#pragma once

#include "com/quorbel/io/AbstractReader.h"

namespace com::quorbel::io {

class BackgroundReader : public AbstractReader {
public:
    // Exact and case-sensitive.
    bool accepts(const std::string& typeName) const override { return typeName == "MbsBackground"; }
    // The record must be one `accepts` approved. The new background loads its frames at once when
    // its atlas is active.
    models::ResourcePtr read(::mbs::core::MbsObject& record) override;
};

}  // namespace com::quorbel::io
