// Records every trace line while it lives, then puts the old handler back.
#pragma once

#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"

#include <string>
#include <vector>

namespace testsupport {

// Each trace call appends one entry to three parallel lists, so one index gives a line's text, its
// class and its file; has and count compare whole lines, not parts of them.
class TraceRecorder {
public:
    TraceRecorder() {
        // The handler captures this, so the recorder has to stay at one address until its
        // destructor replaces the handler.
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

}  // namespace testsupport
