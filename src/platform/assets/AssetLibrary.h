// An asset library: the files of the game directory, described by a manifest (types, sizes,
// preload marks) and served by id ("assets/data/game.mbs"). Ids the manifest does not list are
// still served from the directory tree, their type guessed from the extension, so a library with
// no manifest is the whole tree. Libraries are registered by name ("default"). Access calls run on
// the main thread; preloading fills the byte cache from worker threads (AssetPreloader).
#pragma once

#include "platform/assets/AssetManifest.h"
#include "platform/assets/AssetEntry.h"
#include "platform/core/Object.h"
#include "platform/io/ByteArray.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::assets {

class AssetLibrary {
public:
    using Path = std::filesystem::path;

    AssetLibrary(std::string name, Path root, std::vector<AssetEntry> assets = {});
    static std::shared_ptr<AssetLibrary> fromManifest(const Path& root, const AssetManifest& manifest);
    // root/manifest/<name>.json; raises core::Error when it is missing or malformed.
    static std::shared_ptr<AssetLibrary> loadByName(const Path& root, const std::string& name);

    // The registry of libraries by name. A later library of the same name replaces the earlier.
    static void registerLibrary(const std::shared_ptr<AssetLibrary>& library);
    static std::shared_ptr<AssetLibrary> getLibrary(const std::string& name);
    static void unregisterLibrary(const std::string& name);

    const std::string& name() const { return name_; }
    const Path& rootPath() const { return root_; }
    const std::vector<AssetEntry>& assets() const { return assets_; }

    // Preload marks: the manifest's own, changed by setPreload (ids it does not list are added).
    void setPreload(const std::string& id, bool preload);
    bool isPreload(const std::string& id) const;
    std::vector<std::string> preloadIds() const;

    bool exists(const std::string& id) const;
    std::optional<AssetType> typeOf(const std::string& id) const;

    // A new byte array positioned at 0, or null (traced) when there is no such asset.
    std::shared_ptr<io::ByteArray> getBytes(const std::string& id);
    // The bytes as a vector the caller owns: a copy of the cached ones, else the file read
    // straight into it; nullopt (traced) when there is no such asset.
    std::optional<std::vector<std::uint8_t>> readBytes(const std::string& id);
    // The bytes as UTF-8 text, or nullopt (traced).
    std::optional<std::string> getText(const std::string& id);
    // Decoded through Decoders. With useCache false the image cache is neither read nor filled.
    std::shared_ptr<core::Object> getBitmapData(const std::string& id, bool useCache = true);
    std::shared_ptr<core::Object> getSound(const std::string& id, bool useCache = true);
    // The file's path (for streaming), or nullopt (traced) when there is no such asset.
    std::optional<std::string> getPath(const std::string& id) const;

    // Reads the asset's bytes into the byte cache. Any thread; false (traced) when unreadable.
    bool preloadBytes(const std::string& id);
    bool isCached(const std::string& id) const;
    // Drops decoded images and sounds and the preloaded bytes.
    void clearCache();

private:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    const AssetEntry* find(const std::string& id) const;
    // The file of a servable id: listed, or present in the tree. Refused ids give nullopt.
    std::optional<Path> fileOf(const std::string& id, bool traceMissing) const;
    Bytes bytesOf(const std::string& id);

    std::string name_;
    Path root_;
    std::vector<AssetEntry> assets_;
    // Positions in assets_ in id order, equal ids in list order: find() searches it. A sorted
    // list of numbers, not a map of copied ids: the game's library holds some 1,500 entries,
    // built into the index at every start.
    std::vector<std::uint32_t> order_;
    std::map<std::string, bool> marks_;

    mutable std::mutex cacheMutex_;
    std::map<std::string, Bytes> bytes_;
    std::map<std::string, std::shared_ptr<core::Object>> images_;
    std::map<std::string, std::shared_ptr<core::Object>> sounds_;
};

}  // namespace platform::assets
