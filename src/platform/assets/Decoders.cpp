/*
 * Keeps one installable decoder for images and one for sounds, and runs both through a shared
 * helper. A missing decoder, a null result or a standard exception each end as a log line and a
 * null return, so callers only test for null.
 */
#include "platform/assets/Decoders.h"

#include "platform/io/IoLog.h"

#include <exception>
#include <mutex>

namespace platform::assets {

namespace {

struct Hooks {
    std::mutex mutex;
    Decoders::Decoder image;
    Decoders::Decoder sound;
};

Hooks& hooks() {
    static Hooks h;
    return h;
}

std::shared_ptr<core::Object> decodeWith(Decoders::Decoder Hooks::*which, const char* kind,
                                         std::span<const std::uint8_t> bytes, const std::string& id) {
    Decoders::Decoder decoder;
    {
        // The lock covers only the copy. Decoding runs outside it, so several threads can decode
        // at once and a slow decode does not hold up installing another decoder.
        std::lock_guard lock(hooks().mutex);
        decoder = hooks().*which;
    }
    if (!decoder) {
        io::ioLog(std::string("Assets: no ") + kind + " decoder is installed; cannot decode \"" + id + "\"");
        return nullptr;
    }
    try {
        auto result = decoder(bytes, id);
        if (!result) io::ioLog(std::string("Assets: \"") + id + "\" is not a readable " + kind);
        return result;
    } catch (const std::exception& e) {
        io::ioLog(std::string("Assets: cannot decode ") + kind + " \"" + id + "\": " + e.what());
        return nullptr;
    }
}

}  // namespace

// Takes effect from the next decode; one already running finishes with its own copy. An empty
// decoder uninstalls the current one.
void Decoders::setImageDecoder(Decoder decoder) {
    std::lock_guard lock(hooks().mutex);
    hooks().image = std::move(decoder);
}

void Decoders::setSoundDecoder(Decoder decoder) {
    std::lock_guard lock(hooks().mutex);
    hooks().sound = std::move(decoder);
}

std::shared_ptr<core::Object> Decoders::decodeImage(std::span<const std::uint8_t> bytes, const std::string& id) {
    return decodeWith(&Hooks::image, "image", bytes, id);
}

std::shared_ptr<core::Object> Decoders::decodeSound(std::span<const std::uint8_t> bytes, const std::string& id) {
    return decodeWith(&Hooks::sound, "sound", bytes, id);
}

}  // namespace platform::assets
