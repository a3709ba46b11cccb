/*
 * Loads XML descriptions of interface elements into one static list and copies their attributes
 * onto elements on demand. readLibrary gets a parsed document through readData, readTextData and
 * readText, then stores one entry for each matching child; every entry shares ownership of its
 * document, which keeps its node valid. configureFromName scans the list in load order and hands
 * the match to configureUI, which converts the text at that moment. A library has to be read
 * before elements are configured from it, since an id that is not found is passed over without a
 * warning.
 */
#include "isometric/ui/InterfaceReader.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Font.h"
#include "isometric/ui/VStringUtils.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/LineEnds.h"
#include "platform/core/Dynamic.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/io/Files.h"
#include "platform/io/Xml.h"
#include "platform/io/XmlError.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

using platform::io::Files;

InterfaceReader::State& InterfaceReader::state() {
    // Built on the first call, so code that runs during static initialisation does not depend on
    // the order of source files.
    static State s;
    return s;
}

void InterfaceReader::resetStatics() { state() = State{}; }

namespace {

// Text without digits is 0 and values beyond 32 bits saturate: a library never holds an
// integer the element cannot keep.
std::int32_t number(std::string_view text) {
    return platform::core::truncTo<std::int32_t>(platform::core::parseNumberPrefix(text));
}

double decimal(std::string_view text) { return platform::core::parseNumberPrefix(text); }

// Only the exact lower-case word turns a flag on: "True", "1" and the empty text all read as
// false.
bool boolean(std::string_view text) { return text == "true"; }

std::vector<std::string_view> splitAtCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t comma = text.find(',', start);
        // Empty pieces are kept, so "1,,3" gives three parts and empty text gives one. The parts
        // are views into the caller's text and must not outlive it.
        parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

// A colour of three or more parts sets the colour and turns its flag on; exactly four also set
// the alpha. The parts are packed unclamped, in 32-bit arithmetic.
void colour(std::string_view text, bool& flag, std::int32_t& colourField, double& alphaField) {
    auto parts = splitAtCommas(text);
    // Too few parts leave the flag, the colour and the alpha all as they were.
    if (parts.size() < 3) return;
    flag = true;
    auto channel = [&](std::size_t i) { return static_cast<std::uint32_t>(number(parts[i])); };
    // "255,128,0" packs to 16711680 + 32768 + 0 = 16744448. An oversized part spills into its
    // neighbour: "0,256,0" gives 65536, the same as "1,0,0". The unsigned channels keep the shifts
    // well defined for negative parts too.
    colourField = static_cast<std::int32_t>((channel(0) << 16) | (channel(1) << 8) | channel(2));
    if (parts.size() == 4) {
        double a = decimal(parts[3]);
        // The fourth part is on a scale of 0 to 255, so 51 becomes 0.2; the separate alpha
        // attributes are not divided.
        alphaField = std::isnan(a) ? 0.0 : a / 255;
    }
}

// The alpha as written (the drawing clamps it); the flag on from 0.0001, so no number is off.
void alpha(std::string_view text, bool& flag, double& alphaField) {
    alphaField = decimal(text);
    flag = alphaField >= 0.0001;
}

}  // namespace

// --- reading ---

std::string InterfaceReader::readText(const std::string& path) {
    // A name from a script must not reach outside the game directory: refused, it is missing.
    if (Files::isSafeRelativeId(path)) {
        auto file = Files::resolve(Files::gameDirectory(), path);
        if (Files::isFile(file)) {
            if (auto text = Files::tryReadText(file)) return *text;
        }
    }
    // Reached by a refused path, by a path that is not a file and by a file that cannot be read,
    // so the trace does not tell these apart.
    TRACE("Warning. No file " + VStringUtils::quoted(path) + " found.");
    return "";
}

std::string InterfaceReader::readTextData(const std::string& name) {
    // Checked alone too: "assets/data/" before an absolute name would make it look relative.
    std::string path = DATA_FOLDER + name;
    if (!Files::isSafeRelativeId(name)) {
        TRACE("Warning. No file " + VStringUtils::quoted(path) + " found.");
        return "";
    }
    return platform::core::uniformLineEnds(readText(path));
}

InterfaceReader::Entry InterfaceReader::readData(const std::string& name) {
    std::string text = readTextData(name);
    // A value written over several lines is joined with nothing between its pieces.
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r' || c == '\t'; });
    // Tested after the stripping, so a file of nothing but line ends and tabs gives a null entry
    // instead of a parse error.
    if (text.empty()) return {};
    std::shared_ptr<const pugi::xml_document> doc = platform::io::Xml::parse(text, DATA_FOLDER + name);
    // The root handle is taken before the pointer is moved into the entry. Moving the pointer does
    // not move the document, so the handle stays valid.
    pugi::xml_node root = doc->document_element();
    return {std::move(doc), root};
}

void InterfaceReader::readLibrary(const std::string& name) {
    TRACE("Reading UI library " + VStringUtils::quoted(name) + ".");
    Entry root;
    try {
        root = readData(name);
    } catch (const platform::io::XmlError& e) {
        // A damaged file must not end the boot: warned, nothing of it is kept.
        TRACE("WARNING: Could not read or parse " + VStringUtils::quoted(name) + ".");
        // The offset counts bytes in the joined text that was parsed, so with line ends and tabs
        // removed it can be smaller than the position in the file.
        TRACE(e.description + " at byte " + std::to_string(e.offset) + ".");
        return;
    }
    if (!root) {
        TRACE("WARNING: Could not read or parse " + VStringUtils::quoted(name) + ".");
        return;
    }
    auto& library = state().library;
    for (pugi::xml_node child : root.node.children()) {
        // Only direct children of the root count, and the match is case-sensitive: a "ui" element
        // or one nested deeper is skipped.
        if (child.type() == pugi::node_element && std::string_view(child.name()) == "UI") {
            // Ids are not compared with those already held. With duplicates the entry loaded first
            // wins in configureFromName, so reading a library again adds entries without
            // overriding the old ones.
            library.push_back({root.document, child});
        }
    }
}

// Elements already configured keep their values, because configureUI copied them out of the
// entries.
void InterfaceReader::clearLibrary() { state().library = {}; }

// --- applying ---

void InterfaceReader::configureFromName(const InterfaceElementPtr& element, const std::string& name) {
    if (!element) {
        TRACE("WARNING: InterfaceReader.configureFromName: no element.");
        return;
    }
    for (const auto& entry : state().library) {
        if (std::string_view(entry.node.name()) != "UI") continue;
        pugi::xml_attribute id = entry.node.attribute("id");
        // An entry without an id attribute never matches, not even when name is empty.
        if (!id || name != id.value()) continue;
        configureUI(element, entry);
        return;
    }
}

void InterfaceReader::configureUI(const InterfaceElementPtr& element, const Entry& entry) {
    if (!element) {
        TRACE("WARNING: InterfaceReader.configureUI: no element.");
        return;
    }
    if (!entry) return;
    InterfaceElement& e = *element;
    const pugi::xml_node& n = entry.node;
    // Tells an absent attribute from an empty one: a missing title keeps the element's title,
    // while title="" clears it.
    auto has = [&](const char* key) { return static_cast<bool>(n.attribute(key)); };
    auto text = [&](const char* key) { return std::string_view(n.attribute(key).value()); };
    auto setNumber = [&](const char* key, std::int32_t& field) {
        if (has(key)) field = number(text(key));
    };
    auto setBoolean = [&](const char* key, bool& field) {
        if (has(key)) field = boolean(text(key));
    };
    auto setFont = [&](const char* key, InterfaceElement::FontPtr& field) {
        if (has(key)) field = com::quorbel::behavior::Script::getFont(number(text(key)));
    };

    // Each axis passes the other's current value back, so an entry with only x keeps the element's
    // y.
    if (has("x")) e.setPosition(number(text("x")), e.ly);
    if (has("y")) e.setPosition(e.lx, number(text("y")));
    // A plain width wins when both forms are present; widthpct is then ignored.
    if (has("width")) {
        e.width = number(text("width"));
    } else if (has("widthpct")) {
        // A percentage is stored negated, 50 as -50, just as setSizeWidthP does. Negating as a
        // double and then saturating avoids overflow for the lowest integer.
        e.width = platform::core::truncTo<std::int32_t>(-static_cast<double>(number(text("widthpct"))));
    }
    if (has("height")) {
        e.height = number(text("height"));
    } else if (has("heightpct")) {
        e.height = platform::core::truncTo<std::int32_t>(-static_cast<double>(number(text("heightpct"))));
    }
    setNumber("margin_top", e.margin_top);
    setNumber("margin_bottom", e.margin_bottom);
    setNumber("margin_left", e.margin_left);
    setNumber("margin_right", e.margin_right);
    setNumber("margin_title", e.margin_title);

    // The order of these three lines decides the flag. With draw_background="false" and
    // background_color="0,0,0" the background ends up on; adding background_alpha="0" turns it off
    // again. The border, mouseover and mousedown groups follow the same pattern.
    setBoolean("draw_background", e.draw_background);
    if (has("background_color")) colour(text("background_color"), e.draw_background, e.background_color, e.background_alpha);
    if (has("background_alpha")) alpha(text("background_alpha"), e.draw_background, e.background_alpha);

    setBoolean("draw_border", e.draw_border);
    if (has("border_color")) colour(text("border_color"), e.draw_border, e.border_color, e.border_alpha);
    if (has("border_alpha")) alpha(text("border_alpha"), e.draw_border, e.border_alpha);
    // Comes last in the border group, so the stroke has the final word: border_stroke="0" hides
    // the border whatever its colour and alpha attributes said.
    if (has("border_stroke")) {
        e.border_stroke = number(text("border_stroke"));
        e.draw_border = e.border_stroke > 0;
    }

    setBoolean("draw_mouseover", e.draw_mouseover);
    if (has("mouseover_color")) colour(text("mouseover_color"), e.draw_mouseover, e.mouseover_color, e.mouseover_alpha);
    if (has("mouseover_alpha")) alpha(text("mouseover_alpha"), e.draw_mouseover, e.mouseover_alpha);

    setBoolean("draw_mousedown", e.draw_mousedown);
    if (has("mousedown_color")) colour(text("mousedown_color"), e.draw_mousedown, e.mousedown_color, e.mousedown_alpha);
    if (has("mousedown_alpha")) alpha(text("mousedown_alpha"), e.draw_mousedown, e.mousedown_alpha);

    setBoolean("can_click", e.can_click);
    if (has("title")) e.title = std::string(text("title"));
    setNumber("title_justify", e.title_justify);
    setNumber("title_vjustify", e.title_vjustify);
    setFont("title_font", e.title_font);
    if (has("body")) e.body = std::string(text("body"));
    setNumber("body_justify", e.body_justify);
    setNumber("body_vjustify", e.body_vjustify);
    setFont("body_font", e.body_font);
    setNumber("line_spacing", e.line_spacing);
}

// --- registration ---

ORVINT_STATIC_STATE(InterfaceReader, "InterfaceReader");

// The entries and configureUI stay C++ only: scripts have no view of an XML element.
ORVINT_REGISTER_STATICS(InterfaceReader, "InterfaceReader") {
    using R = InterfaceReader;
    // The strings are the names scripts call, so they have to stay the same even if a C++ method
    // is renamed.
    c.staticMethod("readLibrary", &R::readLibrary)
        .staticMethod("clearLibrary", &R::clearLibrary)
        .staticMethod("configureFromName", &R::configureFromName)
        .staticMethod("readTextData", &R::readTextData)
        .staticMethod("readText", &R::readText);
}
