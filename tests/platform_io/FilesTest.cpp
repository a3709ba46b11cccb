/*
 * Exercises file reading, replacing, directory creation, cleanup and path checks against a real
 * file system, with the tests that touch disk working inside a TempDir. The write tests share one
 * contract: a target ends up wholly old or wholly new, and no temporary stays beside it after
 * success or a reported failure. To reach the failure paths they lower the process's file-size
 * limit, kill a writer, or plant leftover temporaries with chosen names and times. Tests that
 * change process-wide state, such as signal handlers, limits or the environment, put it back
 * before they end.
 */
#include "platform/io/Files.h"

#include "platform/core/Error.h"
#include "../support/KillMidWrite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using platform::core::Error;
using platform::io::Files;
using testsupport::TempDir;

namespace {

// Byte i is seed + 7 * i modulo 256, so seed 3 starts 3, 10, 17. As 7 is odd, the values repeat
// only after 256 bytes, which makes lost or misplaced chunks show up in a comparison.
std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> v(size);
    for (std::size_t i = 0; i < size; ++i) v[i] = static_cast<std::uint8_t>(seed + i * 7);
    return v;
}

// Directory iteration has no fixed order, so the names are sorted before comparing. Dot files are
// included, which is how a leftover temporary would be noticed.
std::vector<std::string> dirEntries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Lowers the file-size limit for the scope so writes past it fail with EFBIG, a real write
// failure that root cannot bypass (unlike permissions).
struct FileSizeLimit {
    rlimit saved{};
    void (*savedHandler)(int);
    explicit FileSizeLimit(rlim_t bytes) {
        // By default SIGXFSZ ends the process when a write passes the limit. It has to be ignored
        // first so that the write returns an error instead.
        savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit lower = saved;
        // Only the soft limit drops. The hard limit stays as it was, so the destructor can raise
        // the soft one again without privileges.
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        // The limit goes back before the handler does, so a low limit is never in force while the
        // signal could kill the process.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);
    }
};

}  // namespace

TEST(Files, TextAndBytesRoundTrip) {
    TempDir dir;
    auto file = dir.path / "a.txt";
    Files::writeText(file, "h\xC3\xA9llo\r\nworld");
    EXPECT_EQ(Files::readText(file), "h\xC3\xA9llo\r\nworld");  // raw bytes, no line-end changes
    auto bytes = pattern(200000, 3);
    Files::writeBytes(file, bytes);
    EXPECT_EQ(Files::readBytes(file), bytes);
    EXPECT_EQ(Files::readFirstBytes(file, 10), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 10));
    // Asking for 1048576 bytes of a 200000-byte file gives the whole file, not an error or
    // padding.
    EXPECT_EQ(Files::readFirstBytes(file, 1u << 20).size(), bytes.size());
    // Empty text must replace the long content with an existing file of zero length, not remove
    // the file.
    Files::writeText(file, "");
    EXPECT_EQ(Files::readText(file), "");
    EXPECT_TRUE(Files::isFile(file));
    EXPECT_EQ(dirEntries(dir.path), std::vector<std::string>{"a.txt"});  // no temporaries left
}

// A pipe tells no length, as /proc's files do: what is read grows past its first guess, whole.
TEST(Files, AFileThatGivesNoLengthIsReadWhole) {
    TempDir dir;
    auto fifo = dir.path / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto bytes = pattern(70000, 5);
    const std::string text(bytes.begin(), bytes.end());
    // A reader that stops early must fail the case, not kill the program with SIGPIPE.
    const auto savedPipe = std::signal(SIGPIPE, SIG_IGN);
    // The three readers are run against the same pipe, and the name is printed on failure to tell
    // which one lost data.
    struct Case {
        const char* reader;
        std::function<std::string()> read;
    };
    const Case cases[] = {
        {"readBytes", [&] { auto b = Files::readBytes(fifo); return std::string(b.begin(), b.end()); }},
        {"readText", [&] { return Files::readText(fifo); }},
        {"tryReadText", [&] { return Files::tryReadText(fifo).value_or(""); }},
    };
    for (const auto& c : cases) {
        // Opening a FIFO blocks until the other end is opened too, so the writer needs its own
        // thread. A new one runs per case, because the reader sees the end of data when the writer
        // closes.
        std::thread writer([&] {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            if (fd < 0) return;
            std::size_t done = 0;
            while (done < bytes.size()) {
                // Chunks of at most 5000 bytes mean the 70000 bytes arrive over at least 14
                // writes, so a reader that takes one short read for the end fails. A write may
                // also accept less than asked, hence the running count.
                const ssize_t n = ::write(fd, bytes.data() + done, std::min<std::size_t>(5000, bytes.size() - done));
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
        const std::string got = c.read();
        writer.join();
        EXPECT_EQ(got.size(), text.size()) << c.reader;
        // A plain boolean check keeps a mismatch from printing 70000 raw bytes.
        EXPECT_TRUE(got == text) << c.reader;
    }
    std::signal(SIGPIPE, savedPipe);
}

TEST(Files, MissingFilesRaiseWithPathOrGiveNothing) {
    TempDir dir;
    auto missing = dir.path / "nope.txt";
    EXPECT_FALSE(Files::exists(missing));
    EXPECT_FALSE(Files::tryReadText(missing).has_value());
    EXPECT_FALSE(Files::tryReadBytes(dir.path).has_value());  // a directory is not a file
    try {
        Files::readText(missing);
        FAIL() << "no error";
    } catch (const Error& e) {
        std::string what = e.what();
        EXPECT_NE(what.find(missing.string()), std::string::npos) << what;
        EXPECT_NE(what.find("No such file"), std::string::npos) << what;
    }
}

TEST(Files, WriteKeepsPermissionsOfReplacedFile) {
    TempDir dir;
    auto file = dir.path / "script.sh";
    Files::writeText(file, "one");
    ::chmod(file.c_str(), 0750);
    Files::writeText(file, "two");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type. The
    // replaced file's 0750 must carry over to the new content.
    EXPECT_EQ(st.st_mode & 07777, 0750u);
}

TEST(Files, FailedWriteLeavesOldFileWholeAndReportsPath) {
    TempDir dir;
    auto file = dir.path / "save.dat";
    auto old = pattern(1000, 1);
    Files::writeBytes(file, old);
    {
        // The old 1000 bytes fit under this limit and the new 100000 do not, so the failure comes
        // partway through the data. The inner scope lifts the limit before the file is read back.
        FileSizeLimit limit(4096);
        try {
            Files::writeBytes(file, pattern(100000, 9));
            FAIL() << "the write should fail";
        } catch (const Error& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(file.string()), std::string::npos) << what;
            EXPECT_NE(what.find("too large"), std::string::npos) << what;
        }
    }
    EXPECT_EQ(Files::readBytes(file), old);
    // The failed write must also have cleaned up its own partial file.
    EXPECT_EQ(dirEntries(dir.path), std::vector<std::string>{"save.dat"});
}

TEST(Files, WriteErrorsTable) {
    TempDir dir;
    Files::createDirectories(dir.path / "sub");
    // Writing does not create missing parent directories, and it refuses a target that is a
    // directory. The check after the loop confirms that the directory survived the attempt.
    struct Case {
        std::filesystem::path path;
        const char* reason;
    } cases[] = {
        {dir.path / "missing-dir" / "x.txt", "No such file"},
        {dir.path / "sub", "Is a directory"},
    };
    for (auto& c : cases) {
        try {
            Files::writeText(c.path, "x");
            ADD_FAILURE() << c.path;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(Files::isDirectory(dir.path / "sub"));
}

TEST(Files, CreateDirectoriesNestedAndOverAFile) {
    TempDir dir;
    Files::createDirectories(dir.path / "a" / "b" / "c");
    Files::createDirectories(dir.path / "a" / "b" / "c");  // again: fine
    EXPECT_TRUE(Files::isDirectory(dir.path / "a" / "b" / "c"));
    Files::writeText(dir.path / "f", "x");
    // "f" is a regular file, so it cannot become a parent directory and the call must raise.
    EXPECT_THROW(Files::createDirectories(dir.path / "f" / "g"), Error);
}

// A writer killed at any moment leaves either the old or the new content, never a mix.
TEST(Files, WriterKilledMidWriteLeavesAWholeFile) {
    TempDir dir;
    auto file = dir.path / "big.dat";
    const std::size_t size = 1 << 20;
    Files::writeBytes(file, std::vector<std::uint8_t>(size, 0));
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(testsupport::killMidWrite(1 + round, [&](int n) {
            // The fill value stays within 1 to 255, so 0 marks the initial content alone. As one
            // write uses a single value, a file mixing two writes holds two different bytes.
            Files::writeBytes(file, std::vector<std::uint8_t>(size, static_cast<std::uint8_t>(1 + n % 255)));
        }));
        auto bytes = Files::readBytes(file);
        // Size comes first: a shortened file could still be uniform, and an empty one has no
        // bytes[0] to count.
        ASSERT_EQ(bytes.size(), size);
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), bytes[0]), static_cast<long>(size));
    }
}

// Only our own temporaries of that file, only of other processes, only older than this one.
TEST(Files, StaleTemporariesOfEarlierRunsAreRemoved) {
    TempDir dir;
    const auto file = dir.path / "mySave.save";
    // An hour to either side puts the times clearly before or after the start of this test run.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    const auto later = std::filesystem::file_time_type::clock::now() + std::chrono::hours(1);
    const std::string self = std::to_string(::getpid());
    struct Case {
        std::string name;
        std::filesystem::file_time_type written;
        bool removed;
    };
    const std::vector<Case> cases = {
        {".mySave.save.tmp-1-0", old, true},
        {".mySave.save.tmp-4194303-17", old, true},
        {".mySave.save.tmp-" + self + "-3", old, false},   // this run's own write may still rename it
        {".mySave.save.tmp-1-1", later, false},            // written after this run started
        {".mySave.save.tmp-x-1", old, false},              // not our naming
        {".mySave.save.tmp-1-", old, false},
        {".mySave.save.tmp-1", old, false},
        {".mySave.bak.tmp-1-0", old, false},               // another file's
        {"mySave.save.tmp-1-0", old, false},
        {"mySave.save", old, false},
    };
    for (const Case& c : cases) {
        Files::writeText(dir.path / c.name, "x");
        // The time is set after the content, since writing would stamp the file with the current
        // time.
        std::filesystem::last_write_time(dir.path / c.name, c.written);
    }
    // Name and age both match a stale temporary, but this is a directory, so it must be kept and
    // left out of the count of 2.
    std::filesystem::create_directory(dir.path / ".mySave.save.tmp-2-0");
    std::filesystem::last_write_time(dir.path / ".mySave.save.tmp-2-0", old);
    EXPECT_EQ(Files::removeStaleTemporaries(file), 2u);
    for (const Case& c : cases) EXPECT_EQ(Files::exists(dir.path / c.name), !c.removed) << c.name;
    EXPECT_TRUE(Files::isDirectory(dir.path / ".mySave.save.tmp-2-0"));
    // A missing parent directory means nothing to remove, not an error.
    EXPECT_EQ(Files::removeStaleTemporaries(dir.path / "missing" / "x.save"), 0u);
}

TEST(Files, RelativeIdsTable) {
    // A ".." counts as a whole path segment, so "..foo/bar.." passes while "assets/.." fails, even
    // though that one stays inside the root. Backslashes are refused as well. The NUL case passes
    // its length of 3, because the literal alone would end at "a".
    struct Case {
        std::string id;
        bool safe;
    } cases[] = {
        {"assets/data/game.mbs", true},
        {"config/game-config.json", true},
        {"manifest/default.json", true},
        {"a/./b.png", true},
        {"..foo/bar..", true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../x", false},
        {"assets/../../x", false},
        {"assets/..", false},
        {"assets\\..\\x", false},
        {std::string("a\0b", 3), false},
    };
    TempDir dir;
    for (auto& c : cases) {
        EXPECT_EQ(Files::isSafeRelativeId(c.id), c.safe) << c.id;
        if (c.safe) {
            // The joined path is compared element by element, so "a/./b.png" must come back
            // without being normalized.
            EXPECT_EQ(Files::resolve(dir.path, c.id), dir.path / c.id);
        } else {
            EXPECT_THROW(Files::resolve(dir.path, c.id), Error) << c.id;
        }
    }
}

TEST(Files, UserDataDirectoryFollowsXdg) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // The value is copied because a later setenv may invalidate the pointer from getenv. That
    // pointer is afterwards used just to tell a set variable from an unset one.
    std::string keep = savedXdg ? savedXdg : "";
    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(Files::userDataDirectory("orvint"), std::filesystem::path("/srv/data/orvint"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative value is ignored, and the fallback path must end in share/orvint.
    auto fallback = Files::userDataDirectory("orvint");
    EXPECT_EQ(fallback.filename(), "orvint");
    EXPECT_EQ(fallback.parent_path().filename(), "share");
    if (savedXdg) {
        ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}
