// A trace line's position as the authoring-tool link sends it (class, method, file, line).
#pragma once

#include "platform/core/TracePosition.h"

#include <string>

namespace com::quorbel::utils {

// A trace line's position, kept while the line waits for the connection.
struct PosInfos {
    std::string className;
    std::string methodName;
    std::string fileName;
    int lineNumber = 0;
    static PosInfos of(const platform::core::TracePosition& p);
};

}  // namespace com::quorbel::utils
