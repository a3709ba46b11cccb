/*
 * Serves the assets of a named library by id, from files under one root folder, and keeps a
 * process-wide registry of libraries. A request checks the caches first, then turns the id into a
 * file through fileOf, reads it and, for images and sounds, decodes it. Raw bytes enter the cache
 * only through preloadBytes, while decoded objects enter as they are asked for. The caches share
 * cacheMutex_, which is released while files are read and decoded, so slow work does not hold up
 * other threads.
 */
#include "platform/assets/AssetLibrary.h"

#include "platform/assets/Decoders.h"
#include "platform/io/Files.h"
#include "platform/io/IoLog.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace platform::assets {

namespace {

// The mutex guards the map only. Libraries are shared, so one taken out of the map lives on while
// a caller holds it.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<AssetLibrary>> libraries;
};

// Built at the first call, which makes it usable during static initialisation too.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

AssetLibrary::AssetLibrary(std::string name, Path root, std::vector<AssetEntry> assets)
    : name_(std::move(name)), root_(std::move(root)), assets_(std::move(assets)) {
    // order_ holds positions in assets_ sorted by id, while assets_ keeps the manifest's order for
    // preloadIds. Ids "b", "a", "c" give the order 1, 0, 2.
    order_.resize(assets_.size());
    std::iota(order_.begin(), order_.end(), 0u);
    // The content build writes its manifests in id order, and then the list is its own index.
    auto byId = [this](std::uint32_t a, std::uint32_t b) { return assets_[a].id < assets_[b].id; };
    // The sort must be stable: find takes the last of equal ids as the one listed last.
    if (!std::is_sorted(order_.begin(), order_.end(), byId)) std::stable_sort(order_.begin(), order_.end(), byId);
    // Only marked ids are stored; an id without a mark counts as not preloaded.
    for (const auto& e : assets_) {
        if (e.preload) marks_[e.id] = true;
    }
}

std::shared_ptr<AssetLibrary> AssetLibrary::fromManifest(const Path& root, const AssetManifest& manifest) {
    return std::make_shared<AssetLibrary>(manifest.name, root, manifest.assets);
}

// The name asked for wins over the one in the manifest, so the library can be registered under the
// name callers use. Registering is left to the caller.
std::shared_ptr<AssetLibrary> AssetLibrary::loadByName(const Path& root, const std::string& name) {
    auto manifest = AssetManifest::load(io::Files::resolve(root, AssetManifest::pathFor(name)));
    if (manifest.name != name) {
        io::ioLog("Assets: the manifest of library \"" + name + "\" names itself \"" + manifest.name + "\"");
        manifest.name = name;
    }
    // The manifest is ours: its entries (the game's holds some 1,500) are moved, not copied.
    return std::make_shared<AssetLibrary>(manifest.name, root, std::move(manifest.assets));
}

// A null library is ignored, and one of the same name is replaced.
void AssetLibrary::registerLibrary(const std::shared_ptr<AssetLibrary>& library) {
    if (!library) return;
    std::lock_guard lock(registry().mutex);
    registry().libraries[library->name()] = library;
}

std::shared_ptr<AssetLibrary> AssetLibrary::getLibrary(const std::string& name) {
    std::lock_guard lock(registry().mutex);
    auto it = registry().libraries.find(name);
    return it == registry().libraries.end() ? nullptr : it->second;
}

void AssetLibrary::unregisterLibrary(const std::string& name) {
    std::lock_guard lock(registry().mutex);
    registry().libraries.erase(name);
}

// Takes ids the manifest does not list, and false overrides the manifest's mark. Nothing is loaded
// here.
void AssetLibrary::setPreload(const std::string& id, bool preload) { marks_[id] = preload; }

bool AssetLibrary::isPreload(const std::string& id) const {
    auto it = marks_.find(id);
    return it != marks_.end() && it->second;
}

std::vector<std::string> AssetLibrary::preloadIds() const {
    std::vector<std::string> ids;
    // Manifest order first, then ids marked later, in id order: the same every run.
    for (auto& e : assets_) {
        if (isPreload(e.id)) ids.push_back(e.id);
    }
    // Listed ids were handled above, so find keeps them from appearing twice. With "b" and "a"
    // marked in the manifest and "z" marked later, the result is "b", "a", "z".
    for (auto& [id, on] : marks_) {
        if (on && !find(id)) ids.push_back(id);
    }
    return ids;
}

const AssetEntry* AssetLibrary::find(const std::string& id) const {
    // Of equal ids the one listed last, as a later entry replaces an earlier one.
    auto after = std::upper_bound(order_.begin(), order_.end(), id,
                                  [this](const std::string& key, std::uint32_t k) { return key < assets_[k].id; });
    if (after == order_.begin()) return nullptr;
    const AssetEntry& e = assets_[*(after - 1)];
    return e.id == id ? &e : nullptr;
}

std::optional<AssetLibrary::Path> AssetLibrary::fileOf(const std::string& id, bool traceMissing) const {
    // Checked before the id is joined to the root, since ".." or an absolute path would lead out
    // of it.
    if (!io::Files::isSafeRelativeId(id)) {
        io::ioLog("Assets: refused asset id \"" + id + "\": ids are relative paths without \"..\"");
        return std::nullopt;
    }
    Path file = root_ / id;
    // A listed id is accepted without a look at the disk, so a missing file shows only when the
    // read fails.
    if (find(id) || io::Files::isFile(file)) return file;
    if (traceMissing) io::ioLog("Assets: there is no asset \"" + id + "\" in library \"" + name_ + "\"");
    return std::nullopt;
}

// The manifest does not count here: a listed asset needs cached bytes or a file to exist.
bool AssetLibrary::exists(const std::string& id) const {
    if (!io::Files::isSafeRelativeId(id)) return false;
    {
        std::lock_guard lock(cacheMutex_);
        if (bytes_.count(id)) return true;
    }
    return io::Files::isFile(root_ / id);
}

// The manifest's type comes first, even if the file is missing; the guess is only for unlisted ids
// that exist.
std::optional<AssetType> AssetLibrary::typeOf(const std::string& id) const {
    if (auto* e = find(id)) return e->type;
    if (exists(id)) return guessAssetType(id);
    return std::nullopt;
}

// Shares cached bytes without a copy. Bytes read here are not cached: the decoders need them once,
// and what is kept is the decoded object. Returns nullptr on failure, after a log line.
AssetLibrary::Bytes AssetLibrary::bytesOf(const std::string& id) {
    {
        std::lock_guard lock(cacheMutex_);
        auto it = bytes_.find(id);
        if (it != bytes_.end()) return it->second;
    }
    auto file = fileOf(id, true);
    if (!file) return nullptr;
    auto read = io::Files::tryReadBytes(*file);
    if (!read) {
        io::ioLog("Assets: cannot read asset \"" + id + "\" at " + file->string());
        return nullptr;
    }
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*read));
}

std::optional<std::vector<std::uint8_t>> AssetLibrary::readBytes(const std::string& id) {
    {
        std::lock_guard lock(cacheMutex_);
        auto it = bytes_.find(id);
        // Copied, because the caller owns its vector and the cached one is shared.
        if (it != bytes_.end()) return *it->second;
    }
    // Not cached: the file goes straight into the caller's vector. Through bytesOf it would be
    // read into one buffer and copied into a second (the record files at start: 190 KB twice).
    auto file = fileOf(id, true);
    if (!file) return std::nullopt;
    auto read = io::Files::tryReadBytes(*file);
    if (!read) io::ioLog("Assets: cannot read asset \"" + id + "\" at " + file->string());
    return read;
}

std::shared_ptr<io::ByteArray> AssetLibrary::getBytes(const std::string& id) {
    auto bytes = readBytes(id);
    if (!bytes) return nullptr;
    return std::make_shared<io::ByteArray>(std::move(*bytes));
}

std::optional<std::string> AssetLibrary::getText(const std::string& id) {
    {
        std::lock_guard lock(cacheMutex_);
        auto it = bytes_.find(id);
        if (it != bytes_.end()) return std::string(it->second->begin(), it->second->end());
    }
    auto file = fileOf(id, true);
    if (!file) return std::nullopt;
    auto read = io::Files::tryReadText(*file);
    if (!read) io::ioLog("Assets: cannot read asset \"" + id + "\" at " + file->string());
    return read;
}

// With useCache, callers share one object, so a change made through one is seen by all. Without it
// the cache is neither read nor filled, and each call decodes anew.
std::shared_ptr<core::Object> AssetLibrary::getBitmapData(const std::string& id, bool useCache) {
    if (useCache) {
        std::lock_guard lock(cacheMutex_);
        auto it = images_.find(id);
        if (it != images_.end()) return it->second;
    }
    auto bytes = bytesOf(id);
    if (!bytes) return nullptr;
    auto image = Decoders::decodeImage(*bytes, id);
    // Failures are not stored, so the next call tries again. Two threads that both miss may each
    // decode the image; the one stored last stays.
    if (image && useCache) {
        std::lock_guard lock(cacheMutex_);
        images_[id] = image;
    }
    return image;
}

// Works as getBitmapData does, with a map of its own.
std::shared_ptr<core::Object> AssetLibrary::getSound(const std::string& id, bool useCache) {
    if (useCache) {
        std::lock_guard lock(cacheMutex_);
        auto it = sounds_.find(id);
        if (it != sounds_.end()) return it->second;
    }
    auto bytes = bytesOf(id);
    if (!bytes) return nullptr;
    auto sound = Decoders::decodeSound(*bytes, id);
    if (sound && useCache) {
        std::lock_guard lock(cacheMutex_);
        sounds_[id] = sound;
    }
    return sound;
}

// For a listed id the path comes back even if no file is there.
std::optional<std::string> AssetLibrary::getPath(const std::string& id) const {
    auto file = fileOf(id, true);
    if (!file) return std::nullopt;
    return file->string();
}

bool AssetLibrary::preloadBytes(const std::string& id) {
    if (isCached(id)) return true;
    // Tracing is off because the line below reports a missing file and an unreadable one alike.
    auto file = fileOf(id, false);
    auto read = file ? io::Files::tryReadBytes(*file) : std::nullopt;
    if (!read) {
        io::ioLog("Assets: cannot preload \"" + id + "\" of library \"" + name_ + "\"");
        return false;
    }
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*read));
    std::lock_guard lock(cacheMutex_);
    bytes_[id] = std::move(bytes);
    return true;
}

bool AssetLibrary::isCached(const std::string& id) const {
    std::lock_guard lock(cacheMutex_);
    return bytes_.count(id) != 0;
}

// Objects already handed out stay valid through their shared pointers, and preload marks are kept.
void AssetLibrary::clearCache() {
    std::lock_guard lock(cacheMutex_);
    bytes_.clear();
    images_.clear();
    sounds_.clear();
}

}  // namespace platform::assets
