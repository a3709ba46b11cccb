// libFuzzer target for the preload list ("config/preloadPaths.txt") as start-up reads it: the
// text through ApplicationMain::markPreloads against two libraries of a small manifest, with an
// image scale picked by the first byte. Every line is marked or traced (absolute, "..", not in
// the library), never a crash, a hang or a sanitizer report. Lines only add marks: the manifest's
// own preload stays, and no id is preloaded twice. Kept inputs live in tests/data/fuzz/preload_list/.
#include "ApplicationMain.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetManifest.h"
#include "platform/assets/AssetEntry.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::assets::AssetEntry;
using platform::assets::AssetLibrary;
using platform::assets::AssetType;

std::vector<std::shared_ptr<AssetLibrary>> libraries() {
    const std::vector<AssetEntry> assets = {
        {"assets/data/game.mbs", AssetType::BINARY, 10, true},
        {"assets/graphics/1x/tileset-1.png", AssetType::IMAGE, 20, false},
        {"assets/graphics/2x/tileset-1.png", AssetType::IMAGE, 40, false},
        {"assets/music/theme.ogg", AssetType::MUSIC, 30, false},
    };
    return {std::make_shared<AssetLibrary>("default", std::filesystem::temp_directory_path(), assets),
            std::make_shared<AssetLibrary>("other", std::filesystem::temp_directory_path())};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every bad line traces; the log is not what is tested.
    platform::core::Trace::setHandler({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const SCALES[] = {"1x", "2x", "", "IMG_BASE", "../x", "4x/IMG_BASE"};
    const std::string imgBase = SCALES[data[0] % 6];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto libs = libraries();
    ApplicationMain::markPreloads(text, imgBase, libs);
    if (!libs[0]->isPreload("assets/data/game.mbs")) std::abort();
    for (const auto& library : libs) {
        auto ids = library->preloadIds();
        std::sort(ids.begin(), ids.end());
        if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) std::abort();
    }
    return 0;
}
