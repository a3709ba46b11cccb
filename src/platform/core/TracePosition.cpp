// `TracePosition`: the short file name and the bare method name of a trace line's position.
#include "platform/core/TracePosition.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::core {

std::string_view TracePosition::fileName() const noexcept {
    auto slash = file.find_last_of('/');
    return slash == std::string_view::npos ? file : file.substr(slash + 1);
}

std::string TracePosition::methodName() const {
    std::string_view f = function;
    // Cut the parameter list (the first '(' not inside a template argument), then keep what
    // follows the last "::" or blank.
    int depth = 0;
    std::size_t end = f.size();
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '<') ++depth;
        else if (f[i] == '>') --depth;
        else if (f[i] == '(' && depth == 0) {
            end = i;
            break;
        }
    }
    f = f.substr(0, end);
    std::size_t start = 0;
    if (auto colons = f.rfind("::"); colons != std::string_view::npos) start = colons + 2;
    else if (auto blank = f.rfind(' '); blank != std::string_view::npos) start = blank + 1;
    return std::string(f.substr(start));
}

}  // namespace platform::core
