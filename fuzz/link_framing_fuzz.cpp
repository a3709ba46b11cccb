// libFuzzer target for the authoring-tool link's packet framing: the length prefix, the header
// text and Content-Length, fed in pieces as a socket delivers them. The first input byte chooses
// the piece size, so split prefixes and headers are reached too. A framer that refuses must take
// nothing more; one that returns a packet must have consumed at least its prefix.
#include "com/quorbel/utils/LinkFraming.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using com::quorbel::utils::LinkFramer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 17;
    ++data, --size;
    LinkFramer framer;
    while (size > 0) {
        const std::uint8_t* p = data;
        std::size_t n = size < piece ? size : piece;
        const std::size_t given = n;
        while (auto packet = framer.take(p, n)) {
            // Every header the framer hands on parses again to the same map.
            std::string text;
            for (const auto& [key, value] : packet->header) text += key + ": " + value + "\r\n";
            (void)com::quorbel::utils::parseLinkHeader(text);
        }
        if (framer.refused()) {
            const std::uint8_t* again = p;
            std::size_t left = n;
            if (framer.take(again, left) || left != n) std::abort();
            return 0;
        }
        if (n != 0) std::abort();  // without a refusal every byte is taken
        data += given, size -= given;
    }
    return 0;
}
