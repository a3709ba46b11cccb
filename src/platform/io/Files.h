// File access for assets, configuration, editor exports and saves. Reads are plain; every write is
// atomic (temporary file in the same directory, fsync, rename, directory fsync), so a crash or a
// failed write leaves the old file whole. Failures raise core::Error naming the path and the
// system's reason; the try* reads give nullopt instead, for callers that treat a missing file as
// empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::io {

class Files {
public:
    using Path = std::filesystem::path;

    static std::vector<std::uint8_t> readBytes(const Path& path);
    static std::string readText(const Path& path);
    static std::optional<std::vector<std::uint8_t>> tryReadBytes(const Path& path);
    static std::optional<std::string> tryReadText(const Path& path);
    // At most `count` bytes from the start (fewer when the file is shorter).
    static std::vector<std::uint8_t> readFirstBytes(const Path& path, std::size_t count);

    static void writeBytes(const Path& path, std::span<const std::uint8_t> bytes);
    static void writeText(const Path& path, std::string_view text);
    // A write killed between its temporary file and the rename leaves ".<name>.tmp-<pid>-<n>"
    // beside the file. Removes those of `path` that another process left before this one started
    // (never one a live write of this run may still rename); returns how many. Failures to list
    // or remove are passed over: the temporaries only take room.
    static std::size_t removeStaleTemporaries(const Path& path);

    static bool exists(const Path& path);
    static bool isFile(const Path& path);
    static bool isDirectory(const Path& path);
    // Like mkdir -p; an existing directory is fine.
    static void createDirectories(const Path& path);

    // Outside input names files by relative ids ("assets/data/game.mbs"). An id is refused when
    // it is empty, absolute, holds a NUL or a backslash, or has a ".." component. Symbolic links
    // inside a root are trusted: the roots are the game's own directories.
    static bool isSafeRelativeId(std::string_view id);
    // A plain file name typed for a file of a known folder: a safe id without any folder part or
    // control character, and not "." (which names the folder itself).
    static bool isPlainFileName(std::string_view name);
    // root / id, or core::Error naming the id and why it is refused.
    static Path resolve(const Path& root, std::string_view id);

    // The game directory: where assets and config are read (the working directory by default).
    static Path gameDirectory();
    static void setGameDirectory(const Path& dir);
    // $XDG_DATA_HOME/<game>, or ~/.local/share/<game> when XDG_DATA_HOME is unset or relative.
    static Path userDataDirectory(std::string_view game);
};

}  // namespace platform::io
