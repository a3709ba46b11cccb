// Sections: the attributes and their kinds · reading the sources into XML · writing the game
// files · reading them back · the sources of the dump.
#include "UiLibraries.h"

#include "Fields.h"
#include "IsoContent.h"

#include "platform/core/Dynamic.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <toml++/toml.h>

namespace gamedata {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Relative to the game directory; the writer and the reader both put the directory and a slash
// before it. The extern declaration in the header gives this constant external linkage, which a
// const at namespace scope would not have otherwise.
const char* const kUiRecipe = "assets/data/ui-sources.json";

namespace {

// --- the attributes and their kinds ---

// Number: a 32-bit integer. Alpha: a decimal 0..1. Colour: [r, g, b] or [r, g, b, a], written
// "r,g,b" or "r,g,b,A" with A the alpha times 255, as the reader divides it. Font: a font
// resource by id or name, written as its id.
enum class Kind { Text, Number, Boolean, Colour, Alpha, Font };

// The name serves both as the key in the TOML entry and as the attribute in the XML.
struct Attr {
    const char* name;
    Kind kind;
};

// The reader applies them in this order and the last draw flag set wins, so the XML keeps it.
const Attr kAttrs[] = {
    {"id", Kind::Text},
    {"x", Kind::Number},
    {"y", Kind::Number},
    {"width", Kind::Number},
    {"widthpct", Kind::Number},
    {"height", Kind::Number},
    {"heightpct", Kind::Number},
    {"margin_top", Kind::Number},
    {"margin_bottom", Kind::Number},
    {"margin_left", Kind::Number},
    {"margin_right", Kind::Number},
    {"margin_title", Kind::Number},
    {"draw_background", Kind::Boolean},
    {"background_color", Kind::Colour},
    {"background_alpha", Kind::Alpha},
    {"draw_border", Kind::Boolean},
    {"border_color", Kind::Colour},
    {"border_alpha", Kind::Alpha},
    {"border_stroke", Kind::Number},
    {"draw_mouseover", Kind::Boolean},
    {"mouseover_color", Kind::Colour},
    {"mouseover_alpha", Kind::Alpha},
    {"draw_mousedown", Kind::Boolean},
    {"mousedown_color", Kind::Colour},
    {"mousedown_alpha", Kind::Alpha},
    {"can_click", Kind::Boolean},
    {"title", Kind::Text},
    {"title_justify", Kind::Number},
    {"title_vjustify", Kind::Number},
    {"title_font", Kind::Font},
    {"body", Kind::Text},
    {"body_justify", Kind::Number},
    {"body_vjustify", Kind::Number},
    {"body_font", Kind::Font},
    {"line_spacing", Kind::Number},
};

// Null for a name not in the table. readUiGame reports that as damage, and entrySource relies on
// it having been ruled out.
const Attr* attrNamed(const std::string& name) {
    for (auto& a : kAttrs)
        if (name == a.name) return &a;
    return nullptr;
}

// The name is pasted into ui/<name>.toml and assets/data/<name>.xml. With no dot or slash allowed
// it stays a single file name, also when it comes from the list in a game directory. The loop
// takes unsigned char because std::isalnum is undefined for negative values.
bool isUiName(const std::string& n) {
    if (n.empty() || n == "orvint") return false;
    for (unsigned char ch : n)
        if (!(std::isalnum(ch) || ch == '-' || ch == '_')) return false;
    return true;
}

// Narrower than XML itself, which also allows colons and letters beyond ASCII. The build and the
// read back share this test, so a root the build accepts is accepted again by the dump.
bool isXmlName(const std::string& n) {
    if (n.empty() || !(std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_')) return false;
    for (unsigned char ch : n)
        if (!(std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.')) return false;
    return true;
}

// The reader drops every line break and tab before it parses, so a text holding one would
// come out changed.
bool isOneLine(const std::string& s) {
    // As unsigned char, the bytes of UTF-8 letters are 0x80 and above and pass; as a signed char
    // they would be negative and fail the first comparison.
    for (unsigned char ch : s)
        if (ch < 0x20 || ch == 0x7f) return false;
    return true;
}

// Only for messages: says what was found where another type was expected.
std::string describe(const toml::node& n) {
    switch (n.type()) {
        case toml::node_type::table: return "a table";
        case toml::node_type::array: return "an array";
        case toml::node_type::string: return "a string";
        case toml::node_type::integer: return "an integer";
        case toml::node_type::floating_point: return "a float";
        case toml::node_type::boolean: return "a boolean";
        default: return "a date or time";
    }
}

// The colour's fourth part, the alpha times 255, as the build writes it.
std::string alphaPart(double alpha) { return platform::core::numberToString(alpha * 255); }

const Font* fontWithId(const Content& c, int32_t id) {
    for (auto& f : c.fonts)
        if (f.head.id == id) return &f;
    return nullptr;
}

// --- reading the sources into XML ---

double alphaOf(const toml::node& n, const Where& w) {
    double a = 0;
    // value_exact does not convert, so the integer form needs its own branch to let 1 stand for
    // 1.0. A string such as "0.5" is refused.
    if (auto i = n.value_exact<int64_t>()) a = static_cast<double>(*i);
    else if (auto d = n.value_exact<double>()) a = *d;
    else fail(w, "expected an alpha 0..1, found " + describe(n));
    // Written as a negated range so that nan, which TOML can express, fails too: both of its
    // comparisons are false.
    if (!(a >= 0 && a <= 1)) fail(w, "alpha " + platform::core::numberToString(a) + " is outside 0..1 (0 transparent, 1 opaque)");
    return a;
}

// [255, 128, 0] becomes "255,128,0"; a fourth element of 0.5 adds the text of 0.5 * 255 = 127.5.
// The channels have to be integers, while the alpha may be an integer or a float.
std::string colourOf(const toml::node& n, const Where& w) {
    const toml::array* a = n.as_array();
    if (!a || (a->size() != 3 && a->size() != 4))
        fail(w, "expected [r, g, b] or [r, g, b, a] (channels 0..255, alpha 0..1), found " +
                    (a ? "an array of " + std::to_string(a->size()) : describe(n)));
    std::string text;
    for (size_t k = 0; k < a->size(); ++k) {
        const toml::node& e = *a->get(k);
        // The index goes into the key, as in background_color[1], and the line is the element's
        // own, so a fault in an array spread over several lines is found directly.
        Where at{w.file, lineOf(e), w.key + "[" + std::to_string(k) + "]"};
        if (k == 3) {
            text += "," + alphaPart(alphaOf(e, at));
            continue;
        }
        auto v = e.value_exact<int64_t>();
        if (!v) fail(at, "expected an integer channel 0..255, found " + describe(e));
        if (*v < 0 || *v > 255) fail(at, "channel " + std::to_string(*v) + " is outside 0..255");
        text += (k ? "," : "") + std::to_string(*v);
    }
    return text;
}

// The type decides how the font is looked up: 12 is an id, "12" is a name. Both come out as the
// id. Where fonts share a name the first one is taken, which is why the dump writes a name only
// when it is unique.
std::string fontOf(const toml::node& n, const Where& w, const Content& c) {
    if (auto id = n.value_exact<int64_t>()) {
        for (auto& f : c.fonts)
            if (f.head.id == *id) return std::to_string(*id);
        fail(w, "font " + std::to_string(*id) + " is no font of fonts.toml");
    }
    if (auto name = n.value_exact<std::string>()) {
        for (auto& f : c.fonts)
            if (f.head.name == *name) return std::to_string(f.head.id);
        fail(w, "\"" + *name + "\" names no font of fonts.toml");
    }
    fail(w, "expected a font of fonts.toml by id or name, found " + describe(n));
}

// Call this only for a key the entry has: the alpha, colour and font cases dereference the node
// without a test. readLibrary asks e.has first.
std::string valueText(Fields& e, const Attr& a, const Content& c) {
    Where w = e.where(a.name);
    switch (a.kind) {
        case Kind::Text: {
            std::string s = e.string(a.name, "");
            if (!isOneLine(s)) fail(w, "a text on one line: the reader drops line breaks and tabs, and takes no control characters");
            return s;
        }
        case Kind::Number: return std::to_string(e.integer(a.name, 0));
        case Kind::Boolean: return e.boolean(a.name, false) ? "true" : "false";
        case Kind::Alpha: return platform::core::numberToString(alphaOf(*e.node(a.name), w));
        case Kind::Colour: return colourOf(*e.node(a.name), w);
        case Kind::Font: return fontOf(*e.node(a.name), w, c);
    }
    // Each kind returns inside the switch; this only gives the function a value on the path after
    // it.
    return "";
}

// Builds the XML document straight from the TOML tables, one <UI> element per entry in source
// order, and returns its text. The fonts in the content have to be there already, since font names
// are turned into ids here.
UiLibrary readLibrary(const std::string& dir, const std::string& name, const Content& c) {
    const std::string file = "ui/" + name + ".toml";
    toml::table t = parseFile(dir, file);
    Fields f(t, file, "");
    std::string root = f.requiredString("root");
    if (!isXmlName(root))
        fail(f.where("root"), "\"" + root + "\" is no element name: a letter or '_', then letters, digits, '-', '_' or '.' (\"interface\")");
    pugi::xml_document doc;
    pugi::xml_node r = doc.append_child(root.c_str());
    // The ids seen so far in this library, each with its place, so that a repeated id can name the
    // earlier entry. The message cuts the last three characters, ".id", off the stored key to
    // leave the entry itself.
    std::vector<std::pair<std::string, Where>> ids;
    for (Fields& e : f.tables("ui")) {
        pugi::xml_node n = r.append_child("UI");
        // Walks the table instead of the entry's keys, so the attributes come out in the reader's
        // order however the source arranges them. An absent key gives no attribute at all, not one
        // with a default.
        for (auto& a : kAttrs)
            if (e.has(a.name)) n.append_attribute(a.name).set_value(valueText(e, a, c).c_str());
        e.finish();
        // An entry without an id is kept, but there is nothing to compare it by.
        if (!e.has("id")) continue;
        std::string id = n.attribute("id").value();
        for (auto& [other, ow] : ids)
            if (other == id)
                fail(e.where("id"), "\"" + id + "\" is the id of " + ow.key.substr(0, ow.key.size() - 3) + " (line " +
                                        std::to_string(ow.line) + ") already; the reader would only ever use the first");
        ids.emplace_back(id, e.where("id"));
    }
    f.finish();
    return UiLibrary{name, isoXml(r)};
}

}  // namespace

void readUiSources(const std::string& dir, Content& c) {
    fs::path folder = fs::path(dir) / "ui";
    // Content without a ui folder is valid and has no libraries.
    if (!fs::is_directory(folder)) return;
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) {
        std::string file = "ui/" + e.path().filename().string();
        // A stray file or a subfolder stops the build instead of being passed over, so a misnamed
        // library cannot go missing unnoticed.
        if (!e.is_regular_file() || e.path().extension() != ".toml")
            fail(Where{file, 0, ""}, "ui/ holds interface libraries only, each a file ui/<name>.toml");
        std::string name = e.path().stem().string();
        if (!isUiName(name)) fail(Where{file, 0, ""}, "a library name: letters, digits, '-' and '_', not \"orvint\" (\"interface\")");
        names.push_back(name);
    }
    // The order of a directory listing is unspecified. Sorting makes the output the same on every
    // machine, and readUiGame requires the names in ascending order.
    std::sort(names.begin(), names.end());
    for (auto& name : names) {
        std::string path = "assets/data/" + name + ".xml", file = "ui/" + name + ".toml";
        // Isometric libraries and the free files can also end up under assets/data/. A clash is
        // reported here, before one file could overwrite the other.
        for (auto& l : c.iso.libraries)
            if (l.name == name) fail(Where{file, 0, ""}, path + " is written by iso/" + name + ".toml already; rename one of them");
        for (auto& f : c.files)
            if (f.path == path) fail(Where{file, 0, ""}, path + " is a file of files.toml already; rename one of them");
        c.ui.push_back(readLibrary(dir, name, c));
    }
}

// --- writing the game files ---

namespace {

// Binary mode keeps line ends as they are. The stream is closed before it is tested, because
// buffered bytes may only reach the disk then and a full disk would show no earlier.
void writeBytes(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

void writeUiGame(const Content& c, const std::string& dir) {
    // With no libraries there is no list either, and readUiGame takes a missing list to mean none.
    if (c.ui.empty()) return;
    // Both inner pairs start with a string, so the JSON library makes this an object. The
    // "gamedata" entry is the mark readUiGame looks for before it trusts the rest.
    json list = {{"gamedata", "ui"}, {"libraries", json::array()}};
    for (auto& l : c.ui) {
        writeBytes(dir + "/assets/data/" + l.name + ".xml", l.xml);
        list["libraries"].push_back(l.name);
    }
    writeBytes(dir + "/" + kUiRecipe, list.dump(2) + "\n");
}

// --- reading them back ---

namespace {

// For faults in compiled files, which have no source line to name; hence a plain runtime_error
// with the path in front.
[[noreturn]] void damaged(const std::string& path, const std::string& what) {
    throw std::runtime_error(path + ": damaged: " + what);
}

std::string readBytes(const std::string& path) {
    // On some platforms a directory can be opened as a stream and reads as nothing, so the kind of
    // file is tested first.
    if (!fs::is_regular_file(path)) throw std::runtime_error(path + ": missing or not a regular file");
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// True only if the entire text is one number that fits T. from_chars stops at the first character
// it cannot use, so the end pointer is compared: "12px" stops after 12 and fails. Empty text, a
// leading space, a plus sign and a number out of range fail as well. On failure `out` may keep its
// former value.
template <typename T>
bool whole(std::string_view s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Gives one part more than there are commas, empty ones included: "1,,3" is "1", "" and "3", and
// an empty text is one empty part. The parts are views into the caller's text and last only as
// long as it does.
std::vector<std::string_view> parts(std::string_view s) {
    std::vector<std::string_view> out;
    for (size_t at = 0;;) {
        size_t comma = s.find(',', at);
        out.push_back(s.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
        if (comma == std::string_view::npos) return out;
        at = comma + 1;
    }
}

// Why `value` is not what the build writes for an attribute of `kind`, or "".
std::string refusedValue(Kind kind, std::string_view value, const Content& c) {
    int32_t i = 0;
    double d = 0;
    switch (kind) {
        case Kind::Text: return isOneLine(std::string(value)) ? "" : "a control character";
        case Kind::Number: return whole(value, i) ? "" : "not a 32-bit integer";
        case Kind::Boolean: return value == "true" || value == "false" ? "" : "not true or false";
        // from_chars also reads "nan" and "inf" as doubles; the two comparisons turn both away.
        case Kind::Alpha: return whole(value, d) && d >= 0 && d <= 1 ? "" : "not an alpha 0..1";
        case Kind::Font: return whole(value, i) && fontWithId(c, i) ? "" : "no font id of the game";
        case Kind::Colour: {
            // An empty part, as in "1,,3", is refused because `whole` finds no number in it. The
            // fourth part is a decimal up to 255, the alpha already multiplied, so it is read as a
            // double and not as a channel.
            auto p = parts(value);
            if (p.size() != 3 && p.size() != 4) return "not 3 or 4 parts";
            for (size_t k = 0; k < 3; ++k)
                if (!whole(p[k], i) || i < 0 || i > 255) return "a channel outside 0..255";
            if (p.size() == 4 && !(whole(p[3], d) && d >= 0 && d <= 255)) return "an alpha part outside 0..255";
            return "";
        }
    }
    return "";
}

}  // namespace

void readUiGame(const std::string& gameDir, Content& c) {
    const std::string rpath = gameDir + "/" + kUiRecipe;
    // symlink_status does not follow links, so a link to nowhere counts as present. It then fails
    // in readBytes instead of passing for a game without libraries.
    if (!fs::exists(fs::symlink_status(rpath))) return;
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
    // reports together with a wrong shape.
    json list = json::parse(readBytes(rpath), nullptr, false);
    if (list.is_discarded() || !list.is_object() || list.value("gamedata", "") != "ui" || !list.contains("libraries") ||
        !list["libraries"].is_array())
        damaged(rpath, "not the list of the interface libraries");
    for (auto& n : list["libraries"]) {
        if (!n.is_string() || !isUiName(n.get<std::string>())) damaged(rpath, "an entry that is not a library name");
        std::string name = n.get<std::string>();
        // Asking for strictly ascending names catches a repeat and a wrong order in one
        // comparison: after "b", both "b" and "a" are refused.
        if (!c.ui.empty() && c.ui.back().name >= name) damaged(rpath, "the libraries are not each once, by name");
        std::string path = gameDir + "/assets/data/" + name + ".xml";
        std::string xml = readBytes(path);
        pugi::xml_document doc;
        pugi::xml_parse_result r = doc.load_string(xml.c_str());
        if (!r) damaged(path, std::string("not well-formed XML: ") + r.description() + " at offset " + std::to_string(r.offset));
        pugi::xml_node root = doc.document_element();
        if (!root || !isXmlName(root.name())) damaged(path, "no root element the build writes");
        for (pugi::xml_node e : root.children()) {
            // By default pugixml drops comments and text that is only whitespace, so indentation
            // between the entries does not count. Other text, other elements and a <UI> with
            // content are refused.
            if (e.type() != pugi::node_element || std::string(e.name()) != "UI" || e.first_child())
                damaged(path, "<" + std::string(root.name()) + "> holds something other than empty <UI> entries");
            for (pugi::xml_attribute a : e.attributes()) {
                // Together with refusedValue this lets entrySource use the attributes later
                // without testing them again.
                const Attr* at = attrNamed(a.name());
                if (!at) damaged(path, "<UI> has an attribute \"" + std::string(a.name()) + "\" the build never writes");
                std::string why = refusedValue(at->kind, a.value(), c);
                if (!why.empty()) damaged(path, "<UI> " + std::string(a.name()) + "=\"" + a.value() + "\": " + why);
            }
        }
        // Keeps the text as read, not the parsed document, so the bytes of the file are preserved.
        c.ui.push_back(UiLibrary{name, xml});
    }
}

// --- the sources of the dump ---

namespace {

// The alpha whose fourth part the build writes as `text`: the quotient, moved by an ulp or two
// where the product rounds to another text, so build, dump, build gives the same bytes.
double alphaFromPart(std::string_view text) {
    double part = 0;
    whole(text, part);
    // For "51" this is 51 / 255, about 0.2. The loop tries the quotient itself and then its
    // nearest neighbours on both sides, and takes the first whose product is written as the same
    // text.
    const double a = part / 255;
    for (int ulps : {0, 1, -1, 2, -2}) {
        double b = a;
        // The targets 2.0 and -1.0 only give the direction of the step; they lie outside 0..1 so
        // that a step is possible from either end.
        for (int k = 0; k < std::abs(ulps); ++k) b = std::nextafter(b, ulps > 0 ? 2.0 : -1.0);
        if (b >= 0 && b <= 1 && alphaPart(b) == text) return b;
    }
    // No neighbour gives the text back, as with "051", which the build would not write that way;
    // the plain quotient is the closest value left.
    return a;
}

// The reverse of valueText, for XML that readLibrary built or readUiGame checked. That is why the
// attribute lookup and the results of `whole` are used without a test. The order of the attributes
// need not survive in the table, since readLibrary restores it from kAttrs.
toml::table entrySource(const pugi::xml_node& e, const Content& c) {
    toml::table t;
    for (pugi::xml_attribute a : e.attributes()) {
        const Attr* at = attrNamed(a.name());
        std::string_view v = a.value();
        int32_t i = 0;
        double d = 0;
        switch (at->kind) {
            case Kind::Text: t.insert(a.name(), std::string(v)); break;
            case Kind::Number: whole(v, i); t.insert(a.name(), static_cast<int64_t>(i)); break;
            case Kind::Boolean: t.insert(a.name(), v == "true"); break;
            case Kind::Alpha: whole(v, d); t.insert(a.name(), d); break;
            case Kind::Colour: {
                auto p = parts(v);
                toml::array colour;
                // The channels go back as integers, the only type colourOf accepts for them.
                for (size_t k = 0; k < 3; ++k) {
                    whole(p[k], i);
                    colour.push_back(static_cast<int64_t>(i));
                }
                if (p.size() == 4) colour.push_back(alphaFromPart(p[3]));
                t.insert(a.name(), colour);
                break;
            }
            case Kind::Font: {
                whole(v, i);
                const Font* f = fontWithId(c, i);
                // A name shared by two fonts would be read back as the first of them, perhaps
                // another id, so the number is written then. The same goes for a font with an
                // empty name.
                bool unique = f && !f->head.name.empty() &&
                              std::count_if(c.fonts.begin(), c.fonts.end(), [&](const Font& o) { return o.head.name == f->head.name; }) == 1;
                if (unique) t.insert(a.name(), f->head.name);
                else t.insert(a.name(), static_cast<int64_t>(i));
                break;
            }
        }
    }
    return t;
}

}  // namespace

void writeUiSources(const Content& c, std::map<std::string, std::string>& files) {
    for (auto& l : c.ui) {
        pugi::xml_document doc;
        doc.load_string(l.xml.c_str());
        pugi::xml_node root = doc.document_element();
        toml::table t;
        t.insert("root", std::string(root.name()));
        toml::array entries;
        for (pugi::xml_node e : root.children("UI")) entries.push_back(entrySource(e, c));
        // A library with no entries is written with its root alone.
        if (!entries.empty()) t.insert("ui", entries);
        std::ostringstream out;
        out << "# An interface library: element settings by id, read by the interface reader.\n\n"
            << toml::toml_formatter(t) << "\n";
        files["ui/" + l.name + ".toml"] = out.str();
    }
}

}  // namespace gamedata
