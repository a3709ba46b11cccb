/*
 * Turns UTF-8 text into a pugixml document that is sure to have a root element, and reads the text
 * of elements that may hold only text. Both helpers throw on bad input, so a caller that gets a
 * result need not check it again.
 */
#include "platform/io/Xml.h"

#include "platform/core/Error.h"
#include "platform/io/XmlError.h"

namespace platform::io {

// The caller owns the document, and the nodes taken from it are valid only while it lives.
std::unique_ptr<pugi::xml_document> Xml::parse(std::string_view text, std::string_view source) {
    auto doc = std::make_unique<pugi::xml_document>();
    pugi::xml_parse_result result =
        doc->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                         pugi::encoding_utf8);
    if (!result) {
        throw XmlError(std::string(source) + ": XML is not well formed at byte " + std::to_string(result.offset) +
                           ": " + result.description(),
                       result.description(), result.offset);
    }
    // pugixml accepts an empty document; the readers all need a root element.
    if (!doc->document_element()) throw XmlError(std::string(source) + ": XML has no root element", "no root element", 0);
    return doc;
}

// Each text part overwrites the last, since more than one part ends in an error anyway: "a"
// followed by a CDATA "b" counts 2 and throws. Other node types are skipped.
std::string Xml::innerText(const pugi::xml_node& element) {
    std::string text;
    int parts = 0;
    for (pugi::xml_node child : element.children()) {
        switch (child.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
            ++parts;
            text = child.value();
            break;
        case pugi::node_element:
            throw core::Error(std::string("Element <") + element.name() + "> holds the element <" + child.name() +
                              "> where a text was expected");
        default:
            break;
        }
    }
    if (parts > 1) throw core::Error(std::string("Element <") + element.name() + "> holds several text parts");
    return text;
}

}  // namespace platform::io
