// Shared helpers of the start-up tests: a trace recorder and a temporary game directory.
#pragma once

#include "../support/TempDir.h"
#include "platform/core/Trace.h"
#include "platform/io/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace startup_test {

// Records every trace line while it lives, then puts the old handler back.
class TraceRecorder {
public:
    TraceRecorder() {
        platform::core::Trace::setHandler(
            [this](const platform::core::Dynamic& value, const platform::core::TracePosition& pos) {
                lines.push_back(value.toString());
                classes.push_back(std::string(pos.className));
                files.push_back(std::string(pos.fileName()));
            });
    }
    ~TraceRecorder() { platform::core::Trace::restoreDefault(); }

    bool has(const std::string& line) const {
        for (const auto& l : lines) {
            if (l == line) return true;
        }
        return false;
    }
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }

    std::vector<std::string> lines;
    std::vector<std::string> classes;
    std::vector<std::string> files;
};

// A fresh directory made the game directory while it lives.
class TempGameDir : public testsupport::TempDir {
public:
    TempGameDir() : TempDir("orvint-startup"), previous(platform::io::Files::gameDirectory()) {
        platform::io::Files::setGameDirectory(path);
    }
    ~TempGameDir() { platform::io::Files::setGameDirectory(previous); }
    void write(const std::string& id, const std::string& text) const {
        std::filesystem::create_directories((path / id).parent_path());
        platform::io::Files::writeText(path / id, text);
    }

private:
    std::filesystem::path previous;
};

}  // namespace startup_test
