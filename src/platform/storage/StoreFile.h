// The on-disk form of one persistent named store: "<dir>/<name>.save", with the previous good
// file kept as "<name>.bak". A file is one header line, "ORVINT-STORE <version> <crc32> <length>",
// then the body: a JSON document of `length` bytes whose CRC-32 is `crc32` (8 hex digits). A
// wrong magic, version, length or checksum, or a body that is not JSON (StoreJson: a key twice in
// one object or nesting past its bound counts as damage), makes the file unreadable; reading then
// falls back to the backup. Writes are atomic (io::Files). Used by SharedObject.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::storage {

class StoreFile {
public:
    using Path = std::filesystem::path;
    static constexpr int VERSION = 1;

    // Raises core::Error when the name could leave the directory (see isValidName).
    StoreFile(Path directory, std::string name);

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
    ReadResult read() const;
    // Keeps the current file as the backup when it is readable (a corrupt one is moved to
    // "<name>.corrupt" instead, so the good backup survives), then writes the new one atomically.
    // Raises core::Error naming the file on failure; the files on disk stay as they were.
    void write(const nlohmann::ordered_json& body) const;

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
};

}  // namespace platform::storage
