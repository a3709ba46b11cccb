// `VSEdit`: its export, which writes the registered sounds of one library and so reads the asset
// loader's registry; its header stays in sound/.
#include "isometric/sound/VSEdit.h"

#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/core/RecoveryCopy.h"
#include "isometric/resource/VSound.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/io/Files.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <string_view>
#include <vector>

using platform::io::Files;

namespace {

const std::string DATA_FOLDER = "assets/data";

std::vector<std::shared_ptr<VSound>> soundsOfLibrary(const std::optional<std::string>& library) {
    std::vector<std::shared_ptr<VSound>> out;
    for (const auto& s : ResourceHandler::state().sounds) {
        if (s && s->library == library) out.push_back(s);
    }
    return out;
}

double entry(const std::vector<double>& list, std::size_t i) { return i < list.size() ? list[i] : 0.0; }

std::string coeffText(const VSound& s, std::size_t track) {
    std::string out;
    for (const auto* curve : {&s.a, &s.b, &s.c, &s.d, &s.e, &s.f}) {
        if (!out.empty()) out += ',';
        out += platform::core::numberToString(entry(*curve, track));
    }
    return out;
}

std::string writeLibrary(const std::vector<std::shared_ptr<VSound>>& sounds) {
    pugi::xml_document doc;
    pugi::xml_node library = doc.append_child("library");
    for (const auto& s : sounds) {
        pugi::xml_node asset = library.append_child("asset");
        asset.append_attribute("type") = "sound";
        asset.append_attribute("name") = s->name.c_str();
        for (std::size_t j = 0; j < s->tracks.size(); ++j) {
            pugi::xml_node track = asset.append_child("track");
            track.append_attribute("coeff") = coeffText(*s, j).c_str();
            track.append_attribute("filename") = j < s->resources.size() ? s->resources[j].c_str() : "";
            // A factor of 1 is the reader's default: leaving it out keeps older libraries' text.
            const double factor = j < s->volumefactors.size() ? s->volumefactors[j] : 1.0;
            if (factor != 1) {
                track.append_attribute("volumefactor") = platform::core::numberToString(factor).c_str();
            }
        }
    }
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_indent | pugi::format_no_declaration | pugi::format_no_empty_element_tags,
             pugi::encoding_utf8);
    std::string text = out.str();
    // The library ends with its closing tag, as the editor has always written it.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// How many assets of the file on disk the new text would not hold again, or nullopt when the file
// is no sound library at all. A missing or empty file holds none. The file is read as the asset
// reader reads it: line breaks and tabs removed, root "library" or a single "asset".
std::optional<std::size_t> assetsDropped(const std::string& existing,
                                         const std::vector<std::shared_ptr<VSound>>& written) {
    std::string text;
    text.reserve(existing.size());
    for (const char ch : existing) {
        if (ch != '\n' && ch != '\r' && ch != '\t') text += ch;
    }
    if (text.find_first_not_of(' ') == std::string::npos) return 0;
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) return std::nullopt;
    const pugi::xml_node root = doc.document_element();
    std::vector<pugi::xml_node> assets;
    if (std::string_view(root.name()) == "asset") {
        assets.push_back(root);
    } else if (std::string_view(root.name()) == "library") {
        for (const pugi::xml_node& child : root.children("asset")) assets.push_back(child);
    } else {
        return std::nullopt;
    }
    // Each sound written stands for one asset of its name: two of one name need two.
    std::vector<std::string> names;
    for (const auto& s : written) names.push_back(s->name);
    std::size_t dropped = 0;
    for (const pugi::xml_node& a : assets) {
        const bool sound = !a.attribute("cancel") && std::string_view(a.attribute("type").value()) == "sound" &&
                           a.attribute("name");
        const auto match = sound ? std::find(names.begin(), names.end(), a.attribute("name").value()) : names.end();
        if (match == names.end()) {
            ++dropped;
        } else {
            names.erase(match);
        }
    }
    return dropped;
}

// The system's reason in a write failure's text ("Cannot write <path>: <reason>").
std::string reasonOf(const std::string& message, const Files::Path& path) {
    const std::string prefix = "Cannot write " + path.string() + ": ";
    return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

}  // namespace

std::string VSEdit::libraryText() {
    const auto& sound = state().sound;
    return sound ? writeLibrary(soundsOfLibrary(sound->library)) : std::string();
}

void VSEdit::exportLibrary(const std::string& fileName) {
    const auto& sound = state().sound;
    if (!sound) return;
    if (!Files::isPlainFileName(fileName)) {
        OrvintIsometric::orvintError("VE00", "export: bad file name \"" + fileName + "\".");
        return;
    }
    const auto sounds = soundsOfLibrary(sound->library);
    const std::string text = writeLibrary(sounds);
    const Files::Path path = Files::gameDirectory() / DATA_FOLDER / fileName;
    const auto cannotWrite = [&](const std::string& reason) {
        OrvintIsometric::orvintError("VE01", "export: cannot write \"" + fileName + "\": " + reason + ".");
    };
    if (Files::isFile(path)) {
        const auto existing = Files::tryReadText(path);
        if (!existing) return cannotWrite("it cannot be read to check what it holds");
        const auto dropped = assetsDropped(*existing, sounds);
        if (!dropped) return cannotWrite("it is not a sound library");
        if (*dropped > 0) {
            OrvintIsometric::orvintError("VE02", "export: \"" + fileName + "\" holds " + std::to_string(*dropped) +
                                                     " assets this export would drop.");
            return;
        }
    }
    try {
        Files::writeText(path, text);
    } catch (const platform::core::Error& e) {
        return cannotWrite(reasonOf(e.what(), path));
    }
    state().exported[sound->library.value_or("")] = text;
}

void VSEdit::edit(std::shared_ptr<VSound> sound) {
    state().sound = std::move(sound);
    if (!state().sound) return;
    const std::string library = state().sound->library.value_or("");
    if (!state().exported.count(library)) state().exported[library] = libraryText();
}

std::string VSEdit::keepUnexportedWork() {
    const auto& sound = state().sound;
    if (!sound) return {};
    const std::string library = sound->library.value_or("");
    const std::string text = libraryText();
    const auto noted = state().exported.find(library);
    if (noted != state().exported.end() && noted->second == text) return {};
    // The library's own name without its extension, or the sound's when it came from none.
    std::string stem = library.empty() ? sound->name : Files::Path(library).filename().string();
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".xml") == 0) stem.resize(stem.size() - 4);
    stem = RecoveryCopy::stemOf(stem);
    // A copy from an earlier run (a reboot, the last session) may hold edits this library, read
    // again since, no longer has: it is kept, and this copy goes beside it.
    const auto [file, kept] = RecoveryCopy::placeFor(DATA_FOLDER, stem, text);
    if (kept) {
        TRACE_CLASS("VSEdit", "Unexported edits kept in \"" + file + "\" already.");
        return file;
    }
    try {
        Files::writeText(Files::gameDirectory() / file, text);
    } catch (const platform::core::Error& e) {
        TRACE_CLASS("VSEdit", "Could not keep unexported edits in \"" + file + "\": " +
                                  reasonOf(e.what(), Files::gameDirectory() / file) + ".");
        return {};
    }
    TRACE_CLASS("VSEdit", "Unexported edits kept in \"" + file + "\".");
    return file;
}
