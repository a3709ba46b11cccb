// XML through pugixml, used directly. The helpers add what the engine needs on top: a parse that
// raises core::Error on text that is not well formed, and the inner text of an element that must
// hold a single text part.
#pragma once

#include "platform/core/Error.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace platform::io {

class Xml {
public:
    // Whitespace of a lone text child is kept (" " is a text, not nothing). The error (XmlError)
    // names the source, the byte offset and pugixml's description.
    static std::unique_ptr<pugi::xml_document> parse(std::string_view text, std::string_view source = "XML text");
    // The single text or CDATA child of the element; "" when it has none. Raises core::Error when
    // it has child elements or several text parts.
    static std::string innerText(const pugi::xml_node& element);
};

}  // namespace platform::io
