// A program's trace compared line by line with a transcript kept in tests/data/, the "File.cpp:123: "
// prefixes left out so that moving code does not change it. ORVINT_WRITE_GOLDENS=1 writes the
// transcript from the run instead.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> withoutPositions(const std::string& text) {
    static const std::regex position(R"(^[A-Za-z0-9_]+\.(cpp|h):[0-9]+: )");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(std::regex_replace(line, position, ""));
    return lines;
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The memory figures vary from build to build: "RAM MB: " keeps its label, a step's line of a
// map's memory summary (shown only from two megabytes on) goes, and the boot console's lines keep
// their words ("RAM Used is ", "Total of RAM MB by LoadComplete: ", "RAM Usage Megabytes: ").
inline std::string maskMemoryFigures(const std::string& text) {
    static const std::regex ram(R"(RAM MB: -?[0-9]+)");
    static const std::regex console(
        R"((RAM Used is |Total of RAM MB by LoadComplete: |RAM Usage Megabytes: )-?[0-9]+)");
    static const std::regex stepLine(R"(^([A-Za-z0-9_]+\.(cpp|h):[0-9]+: )?[A-Za-z][A-Za-z ]+ \.+ [0-9]+$)");
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_match(line, stepLine)) continue;
        out += std::regex_replace(std::regex_replace(line, ram, "RAM MB: <n>"), console, "$1<n>") + "\n";
    }
    return out;
}

inline void expectTranscript(const std::string& output, const std::string& path) {
    if (const char* write = std::getenv("ORVINT_WRITE_GOLDENS"); write && std::string(write) == "1") {
        std::ofstream(path) << output;
        return;
    }
    const auto got = withoutPositions(output);
    const auto want = withoutPositions(readText(path));
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const std::string g = i < got.size() ? got[i] : "<missing>";
        const std::string w = i < want.size() ? want[i] : "<missing>";
        ASSERT_EQ(g, w) << "line " << i + 1 << " of the run (ORVINT_WRITE_GOLDENS=1 rewrites " << path << "):\n"
                        << output;
    }
}

}  // namespace testsupport
