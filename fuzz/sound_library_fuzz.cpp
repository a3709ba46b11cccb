// libFuzzer target for sound libraries: any bytes as a library file, read by the asset loader,
// the first composite sound it registered made the editor's sound, its library exported to a new
// file of the scratch game directory, and that file read back. The export must give back the same
// sounds (names, file names, coefficients and factors as their text form, NaN included), or end in
// the editor's or the loader's reports; never a crash, a hang, a sanitizer report, or a file
// outside the scratch directory. Kept inputs live in tests/data/fuzz/sound_library/.
#include "IsoAssetTarget.h"

#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VSEdit.h"
#include "platform/core/Dynamic.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string LIBRARY = "lib.xml";
const std::string EXPORT = "export.xml";

// A sound as the library text can hold it: every number by its written form.
std::vector<std::string> describe(const VSound& s) {
    std::vector<std::string> out = {s.name};
    for (std::size_t i = 0; i < s.tracks.size(); ++i) {
        std::string line = i < s.resources.size() ? s.resources[i] : "<none>";
        for (const auto* curve : {&s.a, &s.b, &s.c, &s.d, &s.e, &s.f, &s.volumefactors}) {
            line += ' ';
            line += i < curve->size() ? platform::core::numberToString((*curve)[i]) : "-";
        }
        out.push_back(line);
    }
    return out;
}

std::vector<std::vector<std::string>> soundsOf(const std::string& library) {
    std::vector<std::vector<std::string>> out;
    for (const auto& s : ResourceHandler::state().sounds) {
        if (s && s->library == library) out.push_back(describe(*s));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    isofuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    isofuzz::Session session;
    // Each input exports to a new file: the one of the input before is gone.
    std::filesystem::remove(isofuzz::gameDirectory() / "assets/data" / EXPORT);
    isofuzz::writeData(LIBRARY, data, size);
    ResourceHandler::readAssets(LIBRARY);
    const auto read = soundsOf(LIBRARY);
    if (read.empty()) return 0;

    for (const auto& s : ResourceHandler::state().sounds) {
        if (s && s->library == LIBRARY) {
            VSEdit::state().sound = s;
            break;
        }
    }
    // The editor's reads over every track, and a preview, on what the loader made.
    for (std::int32_t t = -1; t <= VSEdit::numTracks(); ++t) {
        for (const char* letter : {"a", "f", "g"}) VSEdit::getCoefficient(letter, t);
        VSEdit::getFilename(t);
    }
    VSEdit::playVS(0.5);
    VSEdit::playVS(2);

    const std::size_t reportsBefore = IsoErrors::state().errorCodes.size();
    VSEdit::exportLibrary(EXPORT);
    if (IsoErrors::state().errorCodes.size() != reportsBefore) return 0;

    VSEdit::state().sound = nullptr;
    ResourceHandler::restart();
    ResourceHandler::readAssets(EXPORT);
    // What the export wrote reads back as the sounds it was made from.
    if (soundsOf(EXPORT) != read) std::abort();
    return 0;
}
