// The on-disk form of one persistent named store: "<dir>/<name>.save", with the previous good
// file kept as "<name>.bak". A file is one header line, "ORVINT-STORE <version> <crc32> <length>",
// then the body: a JSON document of `length` bytes whose CRC-32 is `crc32` (8 hex digits). A
// wrong magic, version, length or checksum, or a body that is not JSON (StoreJson: a key twice in
// one object or nesting past its bound counts as damage), or a body its owner refuses, makes the
// file unreadable; reading then falls back to the backup. Writes are atomic (io::Files). Used by
// SharedObject.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::storage {

class StoreFile {
public:
    using Path = std::filesystem::path;
    static constexpr int VERSION = 1;
    // What the owner asks of a body beyond being JSON (SharedObject: its own name, entries in the
    // stored form); raises core::Error saying what is wrong. A body it refuses is damage.
    using BodyCheck = std::function<void(const nlohmann::ordered_json& body)>;

    // Raises core::Error when the name could leave the directory (see isValidName).
    StoreFile(Path directory, std::string name, BodyCheck check = {});

    // A name, not a path: 1 to 200 bytes, no "/", "\", NUL or other control character, not
    // starting with ".".
    static bool isValidName(std::string_view name);

    struct ReadResult {
        std::optional<nlohmann::ordered_json> body;  // none: nothing readable (or nothing stored)
        bool fromBackup = false;
        // Why the main file (and, when it failed too, the backup) could not be read. Empty when
        // the main file was read, or when neither file exists: a store never written.
        std::string error;
    };
    // With `check` (else the store's own), a body it refuses counts as unreadable.
    ReadResult read(const BodyCheck& check = {}) const;
    // Keeps the current file as the backup when it is readable (a corrupt one is moved to
    // "<name>.corrupt" instead, so the good backup survives), then writes the new one atomically.
    // Raises core::Error naming the file on failure; the files on disk stay as they were.
    void write(const nlohmann::ordered_json& body) const;
    // Removes the temporary files that killed writes of earlier runs left beside the store's
    // files (io::Files::removeStaleTemporaries); returns how many.
    std::size_t removeStaleTemporaries() const;

    const Path& mainPath() const { return main_; }
    const Path& backupPath() const { return backup_; }

    static std::string encode(const nlohmann::ordered_json& body);
    // Raises core::Error "<source>: <what is wrong>".
    static nlohmann::ordered_json decode(std::span<const std::uint8_t> bytes, const std::string& source);
    static std::uint32_t crc32(std::span<const std::uint8_t> bytes);

private:
    Path directory_;
    std::string name_;
    Path main_;
    Path backup_;
    BodyCheck check_;
};

}  // namespace platform::storage
