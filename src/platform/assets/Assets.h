// The asset calls the engine makes, by id: the replacement cache that the authoring-tool link
// fills (always looked up first), then the "default" library (or, before one is registered, the
// bare game directory). Main thread.
#pragma once

#include "platform/assets/AssetLibrary.h"
#include "platform/core/Object.h"
#include "platform/io/ByteArray.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::assets {

class Assets {
public:
    // Null when there is no such asset. A replaced asset is returned itself, its position reset.
    static std::shared_ptr<io::ByteArray> getBytes(const std::string& id);
    // The bytes as a vector the caller owns (a replacement's copied); nullopt when there is no
    // such asset. For a reader that keeps them: no byte array is made only to be copied.
    static std::optional<std::vector<std::uint8_t>> readBytes(const std::string& id);
    // UTF-8 text; nullopt (with a trace) when there is no such asset.
    static std::optional<std::string> getText(const std::string& id);
    static std::shared_ptr<core::Object> getBitmapData(const std::string& id, bool useCache = true);
    static std::shared_ptr<core::Object> getSound(const std::string& id, bool useCache = true);
    // The library's file path: replacements live in memory and have none.
    static std::optional<std::string> getPath(const std::string& id);
    static bool exists(const std::string& id);

    // Typed access for callers that know what the decoders return.
    template <class T>
    static std::shared_ptr<T> getBitmapDataAs(const std::string& id, bool useCache = true) {
        return std::dynamic_pointer_cast<T>(getBitmapData(id, useCache));
    }
    template <class T>
    static std::shared_ptr<T> getSoundAs(const std::string& id, bool useCache = true) {
        return std::dynamic_pointer_cast<T>(getSound(id, useCache));
    }

    // Replaces an asset at run time. "BINARY" keeps the bytes, "TEXT" their UTF-8 text, "SOUND"
    // the decoded sound: stored, then onComplete runs before this returns. "IMAGE" decodes on a
    // worker thread; the image is stored and onComplete runs later on the main thread (a newer
    // update of the same id wins over a slower older one). Any other type, or bytes that do not
    // decode, store nothing and never call back.
    static void updateAsset(const std::string& id, const std::string& type, std::shared_ptr<io::ByteArray> bytes,
                            std::function<void()> onComplete);
    static bool isReplaced(const std::string& id);
    // Drops every replacement (tests; a fresh link session).
    static void clearReplacements();

    // The library the calls go to: the registered "default" one when there is one.
    static std::shared_ptr<AssetLibrary> library();
};

}  // namespace platform::assets
