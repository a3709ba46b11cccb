// Interface libraries: XML files under "assets/data/" whose "UI" entries give an element its
// sizes, margins, colours, click flag, texts, fonts and justification. `readLibrary` appends a
// file's entries to one static list; `configureFromName` applies the first entry of an id. Called
// through InterfaceManager by the boot console and the editors. Main thread only.
#pragma once

#include "isometric/ui/InterfaceElement.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

class InterfaceReader {
public:
    // A parsed "UI" element and the document it lives in; attribute values stay text and are
    // converted each time the entry is applied. A null view when `node` is empty.
    struct Entry {
        std::shared_ptr<const pugi::xml_document> document;
        pugi::xml_node node;
        explicit operator bool() const { return static_cast<bool>(node); }
    };

    struct State {
        // Only readLibrary appends and only clearLibrary empties it.
        std::vector<Entry> library;
    };
    static State& state();
    static void resetStatics();

    // Appends the "UI" children of the root of "assets/data/<name>". A missing, refused, empty or
    // ill-formed file, or one without an element, traces why and leaves the library as it was.
    static void readLibrary(const std::string& name);
    static void clearLibrary();
    // Applies the first entry whose id is exactly name; no such entry changes nothing.
    static void configureFromName(const InterfaceElementPtr& element, const std::string& name);
    // Applies the entry's attributes in a fixed order: a later draw-flag attribute overrides an
    // earlier one. Sets fields and moves the element; draws nothing.
    static void configureUI(const InterfaceElementPtr& element, const Entry& entry);
    // The root of the document in "assets/data/<name>"; null when the prepared text is empty.
    // Raises platform::io::XmlError for text that is not well formed or has no element.
    static Entry readData(const std::string& name);
    // The text of "assets/data/<name>" with its line ends made line feeds; "" when unreadable.
    static std::string readTextData(const std::string& name);
    // The whole file at path under the game directory; "" (with a trace) when there is none. A
    // path that is absolute or climbs with ".." counts as missing.
    static std::string readText(const std::string& path);

    static constexpr const char* DATA_FOLDER = "assets/data/";
};
