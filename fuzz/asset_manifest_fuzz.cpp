// libFuzzer target for asset manifests ("manifest/<name>.json"): the text through
// AssetManifest::parse as a library loading reads it. A manifest that parses must write back
// (toJson) to a text that parses to the same manifest. A refusal (core::Error) is the expected
// end for bad text; a crash, a hang or a sanitizer report is a fault. Kept inputs live in
// tests/data/fuzz/asset_manifest/.
#include "platform/assets/AssetManifest.h"
#include "platform/assets/AssetEntry.h"
#include "platform/core/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using platform::assets::AssetEntry;
using platform::assets::AssetManifest;

bool same(const AssetEntry& a, const AssetEntry& b) {
    return a.id == b.id && a.type == b.type && a.size == b.size && a.preload == b.preload;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AssetManifest manifest;
    try {
        manifest = AssetManifest::parse(std::string_view(reinterpret_cast<const char*>(data), size), "manifest/fuzz.json");
    } catch (const platform::core::Error&) {
        return 0;
    }
    // An exception from here on escapes, and the fuzzer reports it: what was read must write.
    const AssetManifest again = AssetManifest::parse(manifest.toJson(), "rewritten manifest");
    if (again.name != manifest.name || again.assets.size() != manifest.assets.size()) std::abort();
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (!same(again.assets[i], manifest.assets[i])) std::abort();
    }
    return 0;
}
