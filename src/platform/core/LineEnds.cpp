#include "platform/core/LineEnds.h"

#include <string_view>

namespace platform::core {

namespace {

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(s.size());
    std::size_t start = 0;
    for (std::size_t at; (at = s.find(from, start)) != std::string::npos; start = at + from.size()) {
        out.append(s, start, at - start);
        out.append(to);
    }
    if (start == 0) return;
    out.append(s, start, std::string::npos);
    s = std::move(out);
}

}  // namespace

std::string uniformLineEnds(std::string t) {
    // In this order: "\r\n" turned round first so that "\n\r" then covers both pairs.
    replaceAll(t, "\r\n", "\n\r");
    replaceAll(t, "\n\r", "\n");
    replaceAll(t, "\r", "\n");
    return t;
}

}  // namespace platform::core
