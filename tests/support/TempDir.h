// A fresh, empty directory for the life of the object, under the system's temp folder, removed
// with everything in it by the destructor. mkdtemp makes the name unique across processes, so
// parallel test runs and forked children never share one. Every suite that writes files uses it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace testsupport {

class TempDir {
public:
    // The prefix names the suite, for whoever finds a directory left behind by a crashed run.
    explicit TempDir(std::string_view prefix = "orvint-test") {
        std::string name(prefix);
        name += "-XXXXXX";
        std::string made = (std::filesystem::temp_directory_path() / name).string();
        if (!::mkdtemp(made.data())) throw std::runtime_error("mkdtemp failed for " + made);
        path = made;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path / relative; }

    std::filesystem::path path;
};

}  // namespace testsupport
