// Shared helpers of the start-up tests: a trace recorder and a temporary game directory.
#pragma once

#include "../support/TempDir.h"
#include "../support/TraceRecorder.h"
#include "platform/core/Trace.h"
#include "platform/io/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace startup_test {

using TraceRecorder = testsupport::TraceRecorder;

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
