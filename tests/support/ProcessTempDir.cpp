// Linked into every test binary: `::testing::TempDir()` names a folder of this process's own
// instead of the machine's shared /tmp. ctest runs each suite in a process of its own, in parallel,
// and several people run the same suites on one machine: a fixed name there ("console-copy", a
// screenshot's file) was removed or overwritten by another run under a test's feet. The folder goes
// when every test passed; after a failure it stays, with the pictures the failures wrote. A folder
// given by TEST_TMPDIR is used as it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class ProcessTempDir : public ::testing::Environment {
public:
    // Before the first test, not at start-up: a run that only lists the tests makes no folder.
    void SetUp() override {
        // A death test's child, started again from the program, shares its parent's folder.
        if (const char* inherited = std::getenv("TEST_TMPDIR"); inherited && *inherited) return;
        std::string made = (std::filesystem::temp_directory_path() / "orvint-tests-XXXXXX").string();
        if (::mkdtemp(made.data()) && ::setenv("TEST_TMPDIR", made.c_str(), 1) == 0) path = made;
    }
    void TearDown() override {
        if (path.empty()) return;
        if (::testing::UnitTest::GetInstance()->Passed()) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        // A repeated run makes a folder of its own again.
        ::unsetenv("TEST_TMPDIR");
        path.clear();
    }

private:
    std::string path;
};

// Registered before main; set up before every test and every fixture's constructor.
[[maybe_unused]] ::testing::Environment* const tempDirInstalled = ::testing::AddGlobalTestEnvironment(new ProcessTempDir);

}  // namespace
