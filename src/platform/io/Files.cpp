/*
 * Reads whole files or their beginnings through one template, and replaces files by way of a
 * temporary that is renamed over the target. The throwing and the optional-returning reads share
 * that template and differ only in what they do with its error code. The temporary's name carries
 * the process id and a counter, and the cleanup of leftovers parses the same pattern, so the two
 * must change together. The rest checks relative ids before joining them to a root and finds the
 * game and user data directories; the game directory is shared state behind a mutex.
 */
#include "platform/io/Files.h"

#include "platform/core/Error.h"

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace platform::io {

namespace {

std::string reason(int err) { return std::strerror(err); }

// Takes the error code as a value, so calls made while the message is built cannot change what is
// reported. Never returning lets callers dereference an optional right after the check.
[[noreturn]] void fail(const std::string& what, const Files::Path& path, int err) {
    throw core::Error(what + " " + path.string() + ": " + reason(err));
}

// Closes on scope exit; the write path closes explicitly to check the result.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads up to `limit` bytes into a vector or a string, straight into its storage: sized by the
// file's length, grown by halves when the file is longer than it said (or gives no length, as
// /proc's files do).
template <class Buffer>
std::optional<Buffer> readAll(const Files::Path& path, int& err, std::size_t limit) {
    Fd f;
    do {
        f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (f.fd < 0 && errno == EINTR);
    if (f.fd < 0) {
        err = errno;
        return std::nullopt;
    }
    struct stat st {};
    // Opening a directory read-only succeeds, so it is turned away here with a clear reason.
    if (::fstat(f.fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        err = EISDIR;
        return std::nullopt;
    }
    Buffer out;
    std::size_t got = 0;
    // One more than the length, so the read that finds the end needs no growth.
    std::size_t room = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
    // A 10-byte file gets 11 bytes of room: the first read can fill 10, and the next finds the end
    // in the spare one. A smaller limit caps the buffer, and a limit of 0 skips the loop and
    // yields an empty result.
    out.resize(std::min(room, limit));
    while (got < limit) {
        // A full buffer must grow before the read, because a read of zero bytes returns 0 and
        // would pass for the end of the file. From 4096 the next size is 4096 + 2048 + 4096 =
        // 10240, unless the limit is lower.
        if (got == out.size()) out.resize(std::min(limit, out.size() + out.size() / 2 + 4096));
        ssize_t n = ::read(f.fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return out;
}

// A function-local static is built on first use, so it is ready even for callers that run during
// static initialisation.
std::mutex& gameDirMutex() {
    static std::mutex m;
    return m;
}

Files::Path& gameDir() {
    static Files::Path dir;
    return dir;
}

}  // namespace

std::vector<std::uint8_t> Files::readBytes(const Path& path) {
    int err = 0;
    auto bytes = readAll<std::vector<std::uint8_t>>(path, err, SIZE_MAX);
    if (!bytes) fail("Cannot read", path, err);
    return std::move(*bytes);
}

std::string Files::readText(const Path& path) {
    int err = 0;
    auto text = readAll<std::string>(path, err, SIZE_MAX);
    if (!text) fail("Cannot read", path, err);
    return std::move(*text);
}

// The error code is dropped: a directory or a file without read permission gives nullopt just as a
// missing one does.
std::optional<std::vector<std::uint8_t>> Files::tryReadBytes(const Path& path) {
    int err = 0;
    return readAll<std::vector<std::uint8_t>>(path, err, SIZE_MAX);
}

std::optional<std::string> Files::tryReadText(const Path& path) {
    int err = 0;
    return readAll<std::string>(path, err, SIZE_MAX);
}

std::vector<std::uint8_t> Files::readFirstBytes(const Path& path, std::size_t count) {
    int err = 0;
    auto bytes = readAll<std::vector<std::uint8_t>>(path, err, count);
    if (!bytes) fail("Cannot read", path, err);
    return std::move(*bytes);
}

void Files::writeBytes(const Path& path, std::span<const std::uint8_t> bytes) {
    static std::atomic<unsigned> counter{0};
    Path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    // A path that ends in a slash has an empty file name.
    if (path.filename().empty()) throw core::Error("Cannot write " + path.string() + ": not a file name");
    // Hidden and unique per process and call, so concurrent writers never share a temporary.
    // Appended, not "." + path.filename().string(): g++ 12 at -O3 warns a false -Wrestrict on that.
    std::string tempName = ".";
    // For "save.json", process 812 and counter 0 this builds ".save.json.tmp-812-0".
    tempName.append(path.filename().string()).append(".tmp-").append(std::to_string(::getpid())).append("-");
    tempName.append(std::to_string(counter.fetch_add(1)));
    Path temp = dir / tempName;

    // Keep the permissions of the file being replaced.
    mode_t mode = 0644;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) fail("Cannot write", path, EISDIR);
        // Keeps the set-id and sticky bits along with the ordinary permissions; 0644 stays for a
        // new file.
        mode = old.st_mode & 07777;
    }

    // O_EXCL fails on an existing name instead of writing into another file. Mode 0600 keeps the
    // content private until the final mode is set, and staying in the target's directory lets the
    // rename work within one file system.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) fail("Cannot write", path, errno);
    // Receives the error as an argument because close and unlink may overwrite errno. It does not
    // return, since fail() throws, so the steps below need no further exit.
    auto abandon = [&](int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        fail("Cannot write", path, err);
    };
    std::size_t done = 0;
    // write may accept fewer bytes than asked, so the loop continues from what was taken.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // Unlike the mode given to open, fchmod is not filtered by the umask, so the old mode is
    // restored exactly.
    if (::fchmod(fd, mode) != 0) abandon(errno);
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on incomplete content.
    if (::fsync(fd) != 0) abandon(errno);
    int closed = ::close(fd);
    // Cleared before the result is tested, so abandon() does not close the descriptor a second
    // time, when its number may already belong to another thread's file.
    fd = -1;
    if (closed != 0) abandon(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) abandon(errno);

    // The rename is only durable once the directory entry is on disk.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        int synced = ::fsync(dfd);
        // Saved before close can change it. An error raised from here on comes after the rename,
        // so the path already holds the new content.
        int err = errno;
        ::close(dfd);
        // Some file systems cannot sync a directory; the data itself is written by then.
        if (synced != 0 && err != EINVAL && err != ENOTSUP) fail("Cannot sync the directory of", path, err);
    }
}

namespace {

// When this process started, on the clock of file times: the kernel counts a process's start in
// clock ticks since boot (/proc/self/stat, field 22), on the boot-time clock.
std::optional<std::filesystem::file_time_type> processStart() {
    const auto stat = Files::tryReadText("/proc/self/stat");
    if (!stat) return std::nullopt;
    // The command name in parentheses may hold spaces: the fields count from its closing one.
    std::size_t at = stat->rfind(')');
    if (at == std::string::npos) return std::nullopt;
    // The closing parenthesis ends field 2, and each step moves to the space before the next
    // field. After 20 steps the index is at the space before field 22.
    for (int field = 2; field < 22 && at != std::string::npos; ++field) at = stat->find(' ', at + 1);
    if (at == std::string::npos) return std::nullopt;
    const unsigned long long ticks = std::strtoull(stat->c_str() + at + 1, nullptr, 10);
    const long hz = ::sysconf(_SC_CLK_TCK);
    timespec boot{};
    if (hz <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return std::nullopt;
    // With 50000 ticks at 100 per second the process started 500 s after boot; if the boot clock
    // now shows 560 s, it has run for 60 s and the result is now minus 60 s.
    const double sinceStart = double(boot.tv_sec) + double(boot.tv_nsec) / 1e9 - double(ticks) / double(hz);
    return std::filesystem::file_time_type::clock::now() -
           std::chrono::duration_cast<std::filesystem::file_time_type::duration>(std::chrono::duration<double>(sinceStart));
}

}  // namespace

std::size_t Files::removeStaleTemporaries(const Path& path) {
    const std::string prefix = "." + path.filename().string() + ".tmp-";
    const auto started = processStart();
    // Without a start time there is no telling old temporaries from current ones, so nothing is
    // removed.
    if (!started || path.filename().empty()) return 0;
    Path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    const std::string self = std::to_string(::getpid());
    std::size_t removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Searching backwards from position 0 can match only there, which makes this a starts-with
        // test.
        if (name.rfind(prefix, 0) != 0) continue;
        // Our own naming only: "<pid>-<n>", both decimal.
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        const auto digits = [](std::string_view t) {
            return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
        };
        // "812-0" passes; "812", "812-" and "812-0.bak" do not. Names with this process's own id
        // are skipped, as one of its writes may still be using them.
        if (dash == std::string::npos || !digits(std::string_view(rest).substr(0, dash)) ||
            !digits(std::string_view(rest).substr(dash + 1)) || rest.substr(0, dash) == self) {
            continue;
        }
        // Kept apart from the iterator's error, so one entry that cannot be examined or removed
        // does not end the scan.
        std::error_code fileError;
        if (!it->is_regular_file(fileError) || fileError) continue;
        const auto written = it->last_write_time(fileError);
        if (fileError || written >= *started) continue;
        // remove gives false when the file is already gone, so the count holds only files this
        // call deleted.
        if (std::filesystem::remove(it->path(), fileError) && !fileError) ++removed;
    }
    return removed;
}

void Files::writeText(const Path& path, std::string_view text) {
    writeBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// stat follows symbolic links, so a dangling link counts as absent, as does a path that cannot be
// examined.
bool Files::exists(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool Files::isFile(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::isDirectory(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void Files::createDirectories(const Path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) throw core::Error("Cannot create directory " + path.string() + ": " + ec.message());
    // Confirms that the path really ends at a directory, whatever the call above reported.
    if (!isDirectory(path)) fail("Cannot create directory", path, ENOTDIR);
}

bool Files::isSafeRelativeId(std::string_view id) {
    if (id.empty() || id.front() == '/') return false;
    if (id.find('\0') != std::string_view::npos || id.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    // Checks whole components: "a/../b" is refused at its second one, while "a..b" passes. After
    // the last component start becomes the size plus 1, which ends the loop.
    while (start <= id.size()) {
        std::size_t end = id.find('/', start);
        if (end == std::string_view::npos) end = id.size();
        if (id.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

bool Files::isPlainFileName(std::string_view name) {
    if (name == ".") return false;
    for (const char ch : name) {
        // Where char is signed, UTF-8 bytes above 0x7F are negative and would be refused as
        // control characters without this cast.
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '/' || u < 0x20 || u == 0x7F) return false;
    }
    return isSafeRelativeId(name);
}

Files::Path Files::resolve(const Path& root, std::string_view id) {
    if (!isSafeRelativeId(id)) {
        std::string shown(id);
        for (char& c : shown) {
            // A NUL would cut the message short wherever it is read as a C string.
            if (c == '\0') c = '?';
        }
        throw core::Error("Refused file id \"" + shown +
                          "\": ids are relative paths inside the game directory, without \"..\"");
    }
    // Joining an absolute path would discard root, so the check above must come first.
    return root / Path(std::string(id));
}

Files::Path Files::gameDirectory() {
    std::lock_guard lock(gameDirMutex());
    // An empty stored path means the default, so setting an empty one restores it. The working
    // directory is looked up on each call and not remembered.
    if (gameDir().empty()) {
        std::error_code ec;
        Path cwd = std::filesystem::current_path(ec);
        return ec ? Path(".") : cwd;
    }
    return gameDir();
}

void Files::setGameDirectory(const Path& dir) {
    std::lock_guard lock(gameDirMutex());
    gameDir() = dir;
}

Files::Path Files::userDataDirectory(std::string_view game) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    Path base;
    // The XDG rules ignore a relative value.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        // Without an absolute HOME the account's passwd entry supplies the directory, and /tmp
        // serves when there is no entry.
        if (!home || home[0] != '/') {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : "/tmp";
        }
        base = Path(home) / ".local" / "share";
    }
    return base / Path(std::string(game));
}

}  // namespace platform::io
