/*
 * Holds the naming rules for free-standing files, writes the files and converts their recipe list
 * to and from JSON. The rules come first: a path has to be plain and outside the build's own
 * names, and a copied text has to be valid UTF-8 of limited size. writeFreeFiles then puts each
 * file on disk under a name that must not exist yet, and the recipe list last. Reading the list
 * back applies the path rules again, so an edited list cannot bring in a name that the rules
 * refuse.
 */
#include "FreeFiles.h"

#include "Painter.h"
#include "Recipe.h"

#include "platform/io/Files.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace gamedata {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

const char* const kFilesRecipe = "assets/data/files.json";

namespace {

// When s is shorter than the prefix, compare sees only what is there and reports a difference, so
// no length test is needed.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Names and folders the build writes itself; a free-standing file there would be overwritten or
// would overwrite a record.
bool isBuildName(const std::string& p) {
    static const char* const files[] = {
        ".gamedata-built", "config/game-config.json", "config/preloadPaths.txt", "assets/data/game.mbs",
        "assets/data/scenes.mbs", "assets/data/behaviors.mbs", "assets/data/resources.mbs", kFilesRecipe};
    static const char* const folders[] = {"assets", "assets/data", "assets/graphics", "assets/sfx", "assets/music", "config", "manifest"};
    // A build's file is no folder either.
    for (const char* e : files)
        if (p == e || startsWith(p, std::string(e) + "/")) return true;
    for (const char* e : folders)
        if (p == e) return true;
    // These are prefixes and not whole names, so "assets/data/scene-12.bin" is refused while
    // "assets/data/ring.png" is free.
    for (const char* prefix : {"manifest/", "assets/graphics/", "assets/data/scene-", "assets/sfx/sound-", "assets/music/sound-"})
        if (startsWith(p, prefix)) return true;
    return false;
}

}  // namespace

std::string variantPath(const std::string& path, const std::string& scale) {
    if (scale == "1x") return path;
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder and not to an extension, so the scale goes
    // at the end: "a.b/ring" at "2x" becomes "a.b/ring@2x".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
    return path.substr(0, dot) + "@" + scale + path.substr(dot);
}

std::vector<std::string> freeFileNames(const FreeFile& f) {
    // A copied text has no variants, so it takes just its own path.
    if (!f.copy.empty() || f.scales.empty()) return {f.path};
    std::vector<std::string> out;
    for (auto& s : f.scales) out.push_back(variantPath(f.path, s));
    return out;
}

bool isPlainRelativePath(const std::string& path) {
    if (!platform::io::Files::isSafeRelativeId(path)) return false;
    for (unsigned char ch : path)
        if (ch < 0x20 || ch == 0x7f) return false;
    // "a//b" and "a/./b" name the same file as "a/b": one spelling per file keeps names unique.
    for (size_t start = 0; start <= path.size();) {
        // The loop also runs once with start equal to the length, so "a/" yields an empty last
        // segment and is refused.
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty() || part == ".") return false;
        start = end + 1;
    }
    return true;
}

std::string refusedGamePath(const std::string& path) {
    // The plain-path test has to come first: isBuildName compares text, and a second spelling such
    // as "assets//data/game.mbs" would not match its list.
    bool inside = isPlainRelativePath(path);
    if (!inside)
        return "\"" + path + "\" is not a path inside the game directory; write a relative path without \"..\", \".\", "
               "empty segments, backslashes or control characters, such as \"assets/data/ring.png\"";
    if (isBuildName(path))
        return "\"" + path + "\" is a name the build writes itself (records, config, manifest, assets/graphics); "
               "pick another, e.g. under assets/data/";
    return "";
}

// The result is the end of a sentence that the caller begins with the file's name. The size is
// tested before the bytes are walked.
std::string refusedText(const std::string& bytes) {
    if (bytes.size() > kMaxCopiedBytes)
        return "is " + std::to_string(bytes.size()) + " bytes; a copied text file is at most " +
               std::to_string(kMaxCopiedBytes) + " bytes";
    for (size_t k = 0; k < bytes.size();) {
        unsigned char c = static_cast<unsigned char>(bytes[k]);
        std::string at = " at byte " + std::to_string(k) + "; only UTF-8 text files are copied";
        if (c == 0) return "holds a NUL byte" + at;
        // The lead byte gives the number of bytes that follow, 0 to 3; -1 marks a byte that cannot
        // start a character, such as a stray continuation byte.
        int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
        // The second test catches a character cut off by the end of the text, and keeps the loop
        // below inside the string.
        if (more < 0 || k + static_cast<size_t>(more) >= bytes.size()) return "is not UTF-8" + at;
        // Keeps the payload bits of the lead byte, and each following byte adds six more. For C3
        // A9 the lead gives 3, and 3 * 64 + 0x29 is U+00E9.
        uint32_t cp = more == 0 ? c : c & (0x3f >> more);
        for (int m = 1; m <= more; ++m) {
            unsigned char n = static_cast<unsigned char>(bytes[k + m]);
            if ((n & 0xc0) != 0x80) return "is not UTF-8" + at;
            cp = (cp << 6) | (n & 0x3f);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8 either.
        static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        // The table gives the smallest code point that needs each length: C0 80 decodes to 0,
        // which is below 0x80 and so is refused.
        if (cp < least[more] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return "is not UTF-8" + at;
        k += static_cast<size_t>(more) + 1;
    }
    return "";
}

bool isFileScale(const std::string& scale) {
    size_t k = 0, digits = 0;
    while (k < scale.size() && std::isdigit(static_cast<unsigned char>(scale[k]))) ++k, ++digits;
    if (digits == 0) return false;
    if (k < scale.size() && scale[k] == '.') {
        size_t frac = 0;
        for (++k; k < scale.size() && std::isdigit(static_cast<unsigned char>(scale[k])); ++k) ++frac;
        if (frac == 0) return false;
    }
    // The length is compared first, so scale[k] is read only when exactly one character is left.
    // That character must be the 'x', which refuses "2" and "2xx".
    if (k + 1 != scale.size() || scale[k] != 'x' || digits > 3) return false;
    // strtod stops at the 'x', so "1.5x" gives 1.5. The range then refuses "0x" and "16.5x", whose
    // form is correct.
    double f = std::strtod(scale.c_str(), nullptr);
    return f > 0 && f <= 16;
}

// A copied file is listed with its source path only, a drawn one with its size, scales and
// drawing. The ordered JSON type keeps the keys as written here, so the same files give the same
// text.
std::string filesRecipe(const std::vector<FreeFile>& files) {
    json list = json::array();
    for (auto& f : files) {
        if (!f.copy.empty()) {
            list.push_back(json{{"path", f.path}, {"copy", f.copy}});
            continue;
        }
        list.push_back(json{{"path", f.path}, {"size", {f.width, f.height}}, {"scales", f.scales}, {"draw", drawToJson(f.draw)}});
    }
    return json{{"gamedata", "files"}, {"files", list}}.dump(1) + "\n";
}

std::vector<FreeFile> readFilesRecipe(const std::string& text) {
    // With exceptions turned off, a syntax error gives a discarded value, which the next test
    // reports together with valid JSON of another kind.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || j.value("gamedata", "") != "files")
        throw RecipeError("not a recipe list of free-standing files (JSON with \"gamedata\": \"files\")");
    std::vector<FreeFile> out;
    try {
        const json& list = j.at("files");
        if (!list.is_array()) throw RecipeError("\"files\" is not an array");
        for (auto& e : list) {
            FreeFile f;
            f.path = e.at("path").get<std::string>();
            if (std::string why = refusedGamePath(f.path); !why.empty()) throw RecipeError(why);
            if (e.contains("copy")) {
                f.copy = e.at("copy").get<std::string>();
                // TOML files are the content sources themselves and cannot be the source of a
                // copy.
                if (!isPlainRelativePath(f.copy) || fs::path(f.copy).extension() == ".toml")
                    throw RecipeError("the copy source \"" + f.copy + "\" of \"" + f.path + "\" is not a text file's path in the content folder");
            } else {
                f.width = e.at("size").at(0).get<int32_t>();
                f.height = e.at("size").at(1).get<int32_t>();
                f.scales = e.at("scales").get<std::vector<std::string>>();
                // The 1x variant is the one that takes the plain path, so a list without it in
                // front would leave that path without an image.
                if (f.scales.empty() || f.scales.front() != "1x") throw RecipeError("the scales of \"" + f.path + "\" do not start at 1x");
                f.draw = drawFromJson(e.at("draw"));
            }
            out.push_back(std::move(f));
        }
    } catch (const nlohmann::json::exception& e) {
        // The at() and get() calls above throw on a missing key or a wrong type; those exceptions
        // become RecipeError, so callers meet a single kind of failure.
        throw RecipeError(std::string("the recipe list is damaged: ") + e.what());
    }
    return out;
}

void writeFreeFiles(const Content& c, const std::string& dir) {
    // Without free-standing files nothing is written, not even an empty recipe list.
    if (c.files.empty()) return;
    // Claims a name: refuses it if something is already there, otherwise creates its parent
    // folders and returns the full path. Writing twice into the same folder therefore fails at the
    // first file. symlink_status does not follow links, so a dangling link counts as taken too.
    auto fresh = [&](const std::string& name) {
        fs::path p = fs::path(dir) / name;
        // The reader refuses the build's own names; this keeps any other overlap from going unseen.
        if (fs::exists(fs::symlink_status(p)))
            throw std::runtime_error(c.files.front().where.file + ": \"" + name + "\" is also written by the build; pick another path");
        fs::create_directories(p.parent_path());
        return p.string();
    };
    for (auto& f : c.files) {
        if (!f.copy.empty()) {
            std::string to = fresh(f.path);
            std::ofstream out(to, std::ios::binary);
            out << f.text;
            // Closing before the test flushes the buffer, so a full disk is noticed here and not
            // lost in the destructor.
            out.close();
            if (!out) throw std::runtime_error("cannot write " + to);
            continue;
        }
        for (auto& scale : f.scales) {
            double s = scaleFactor(scale);
            // Sizes are rounded to the nearest pixel, halves upward: a width of 33 at factor 1.5
            // is 49.5 and becomes 50. The drawing then fills the rounded canvas.
            Canvas canvas(static_cast<int>(std::lround(f.width * s)), static_cast<int>(std::lround(f.height * s)));
            canvas.paint(f.draw, 0, 0, canvas.width(), canvas.height(), s, 0);
            canvas.writePng(fresh(variantPath(f.path, scale)));
        }
    }
    // The list is written last, so a failure in any file above leaves no recipe list behind.
    std::string recipe = fresh(kFilesRecipe);
    std::ofstream out(recipe, std::ios::binary);
    out << filesRecipe(c.files);
    out.close();
    if (!out) throw std::runtime_error("cannot write " + recipe);
}

}  // namespace gamedata
