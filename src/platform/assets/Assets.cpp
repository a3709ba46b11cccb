/*
 * Answers asset calls from a map of run-time replacements first and passes the rest to the current
 * library. A replacement serves only the getters that suit its kind; other getters fall through to
 * the library's own asset. Updates fill the map at once, except images, which are decoded on a
 * worker and come back through the main-thread queue, where a generation number decides whether
 * they are still wanted.
 */
#include "platform/assets/Assets.h"

#include "platform/assets/Decoders.h"
#include "platform/io/Files.h"
#include "platform/io/IoLog.h"
#include "platform/io/MainThreadQueue.h"
#include "platform/io/WorkerPool.h"

#include <map>

namespace platform::assets {

namespace {

// The kind tells which field holds the value: bytes for BYTES, text for TEXT, object for IMAGE and
// SOUND. The others stay null or empty.
struct Replacement {
    enum Kind { BYTES, TEXT, IMAGE, SOUND } kind;
    std::shared_ptr<io::ByteArray> bytes;
    std::string text;
    std::shared_ptr<core::Object> object;
};

// Main thread only: workers hand decoded images back through the main-thread queue.
struct AssetsState {
    std::map<std::string, Replacement> replacements;
    // Number of the latest image request for each id. Entries are raised but not erased on a
    // clear: a count restarting at 1 would match an old decode that also carried 1.
    std::map<std::string, unsigned> imageGeneration;
    std::shared_ptr<AssetLibrary> fallback;
};

AssetsState& assetsState() {
    static AssetsState s;
    return s;
}

// The pointer leads into the map: adding other ids leaves it valid, clearing the replacements does
// not.
const Replacement* replacement(const std::string& id) {
    auto& r = assetsState().replacements;
    auto it = r.find(id);
    return it == r.end() ? nullptr : &it->second;
}

}  // namespace

// The registry is asked on every call, so a library registered later takes over at once. The
// fallback is kept between calls, along with whatever it has cached, and rebuilt only when the
// game directory changes.
std::shared_ptr<AssetLibrary> Assets::library() {
    if (auto lib = AssetLibrary::getLibrary("default")) return lib;
    auto& fallback = assetsState().fallback;
    auto dir = io::Files::gameDirectory();
    if (!fallback || fallback->rootPath() != dir) fallback = std::make_shared<AssetLibrary>("default", dir);
    return fallback;
}

std::shared_ptr<io::ByteArray> Assets::getBytes(const std::string& id) {
    if (auto* r = replacement(id)) {
        if (r->kind == Replacement::BYTES) {
            // Callers share this one array and its position, so a read left at byte 40 would
            // otherwise start the next caller there.
            r->bytes->setPosition(0);
            return r->bytes;
        }
        if (r->kind == Replacement::TEXT) return io::ByteArray::fromString(r->text);
    }
    return library()->getBytes(id);
}

std::optional<std::vector<std::uint8_t>> Assets::readBytes(const std::string& id) {
    if (auto* r = replacement(id)) {
        if (r->kind == Replacement::BYTES) return r->bytes->data();
        if (r->kind == Replacement::TEXT) return std::vector<std::uint8_t>(r->text.begin(), r->text.end());
    }
    return library()->readBytes(id);
}

std::optional<std::string> Assets::getText(const std::string& id) {
    if (auto* r = replacement(id)) {
        if (r->kind == Replacement::TEXT) return r->text;
        if (r->kind == Replacement::BYTES) return r->bytes->toString();
    }
    return library()->getText(id);
}

std::shared_ptr<core::Object> Assets::getBitmapData(const std::string& id, bool useCache) {
    if (auto* r = replacement(id); r && r->kind == Replacement::IMAGE) return r->object;
    return library()->getBitmapData(id, useCache);
}

std::shared_ptr<core::Object> Assets::getSound(const std::string& id, bool useCache) {
    if (auto* r = replacement(id); r && r->kind == Replacement::SOUND) return r->object;
    return library()->getSound(id, useCache);
}

std::optional<std::string> Assets::getPath(const std::string& id) { return library()->getPath(id); }

bool Assets::exists(const std::string& id) { return replacement(id) || library()->exists(id); }

bool Assets::isReplaced(const std::string& id) { return replacement(id) != nullptr; }

void Assets::clearReplacements() {
    assetsState().replacements.clear();
    // Images still decoding must not land after the clear.
    for (auto& [id, generation] : assetsState().imageGeneration) ++generation;
}

void Assets::updateAsset(const std::string& id, const std::string& type, std::shared_ptr<io::ByteArray> bytes,
                         std::function<void()> onComplete) {
    if (!bytes) bytes = std::make_shared<io::ByteArray>();
    auto& s = assetsState();
    // Captures by reference, so it may run only inside this call; the image branch moves
    // onComplete into its task instead.
    auto done = [&] {
        if (onComplete) onComplete();
    };
    if (type == "BINARY") {
        // Keeps the caller's array itself, so later writes to it show in the replacement; the text
        // branch below takes a snapshot.
        s.replacements[id] = Replacement{Replacement::BYTES, bytes, {}, nullptr};
        done();
    } else if (type == "TEXT") {
        s.replacements[id] = Replacement{Replacement::TEXT, nullptr, bytes->toString(), nullptr};
        done();
    } else if (type == "SOUND") {
        auto sound = Decoders::decodeSound(bytes->data(), id);
        // A failed decode leaves any earlier replacement of the id in place.
        if (!sound) return;
        s.replacements[id] = Replacement{Replacement::SOUND, nullptr, {}, sound};
        done();
    } else if (type == "IMAGE") {
        unsigned generation = ++s.imageGeneration[id];
        // The worker reads its own copy, because the caller may change or reuse the array once
        // this returns.
        auto copy = std::make_shared<const std::vector<std::uint8_t>>(bytes->data());
        io::WorkerPool::submit([id, copy, generation, onComplete = std::move(onComplete)]() mutable {
            auto image = Decoders::decodeImage(*copy, id);
            if (!image) return;
            io::MainThreadQueue::post([id, image, generation, onComplete = std::move(onComplete)] {
                auto& st = assetsState();
                // If requests 1 and 2 overlap and 2 lands first, 1 arrives later, differs from the
                // current 2 and is dropped without its callback.
                if (st.imageGeneration[id] != generation) return;
                st.replacements[id] = Replacement{Replacement::IMAGE, nullptr, {}, image};
                if (onComplete) onComplete();
            });
        });
    }
}

}  // namespace platform::assets
