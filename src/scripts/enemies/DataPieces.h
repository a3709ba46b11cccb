// The enemies' data texts ("Data Array", "Timing Data"): a text cut at every ",", untrimmed, and
// a piece read as the number it starts with (0 past the end).
#pragma once

#include "platform/core/Dynamic.h"

#include <cstddef>
#include <string>

namespace scripts::datapieces {

inline platform::core::DynamicArray commaPieces(const std::string& text) {
    platform::core::DynamicArray items;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        items.emplace_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return items;
}

inline double pieceNumber(const platform::core::DynamicArray& pieces, std::size_t i) {
    return i < pieces.size() ? platform::core::parseDecimalPrefix(pieces[i].toString()) : 0;
}

}  // namespace scripts::datapieces
