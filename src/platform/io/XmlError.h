// What Xml::parse raises on text that is not well-formed XML; callers that report in their own
// words (the asset loader, the interface reader) quote its parts.
#pragma once

#include "platform/core/Error.h"

#include <cstddef>
#include <string>
#include <utility>

namespace platform::io {

// What parse raises: the message as before, and the parts a caller quotes in its own report.
class XmlError : public core::Error {
public:
    XmlError(const std::string& message, std::string description, std::ptrdiff_t offset)
        : core::Error(message), description(std::move(description)), offset(offset) {}
    std::string description;  // pugixml's, or "no root element"
    std::ptrdiff_t offset;    // byte offset in the text (0 without a root element)
};

}  // namespace platform::io
