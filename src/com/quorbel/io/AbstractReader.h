// A resource reader: builds one kind of resource from its record view. The game-data loader asks
// its readers in order which one accepts a record type's name.
#pragma once

#include "com/quorbel/models/Resource.h"
#include "mbs/core/MbsObject.h"

#include <string>

namespace com::quorbel::io {

class AbstractReader {
public:
    virtual ~AbstractReader() = default;
    // True exactly for the name of this reader's record type ("MbsSprite").
    virtual bool accepts(const std::string& typeName) const = 0;
    // A new resource; reads the view only while it builds.
    virtual models::ResourcePtr read(::mbs::core::MbsObject& record) = 0;
};

}  // namespace com::quorbel::io
