// The JSON form of a record file, walked generically through the record types' field tables:
// {"version": 1, "typeTableHash": N, "root": VALUE}. Used by the mbs-json tool and by MbsWriter,
// whose canonical layout is what building from this form lays out.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "mbs/core/MbsTypedefSet.h"

namespace mbs::io {

class MbsReader;

class MbsJson {
public:
    using Json = nlohmann::ordered_json;

    // The whole file behind `reader` (which has read its data). Raises on corrupt data, on
    // nesting deeper than MAX_DEPTH and on more values than the file could hold (shared or
    // looping references). With `requireUtf8` (for JSON text, which holds UTF-8 only) a string
    // that is not UTF-8 raises, naming its field and address; without it strings are kept as
    // bytes, which MbsWriter's canonical layout needs.
    static Json dump(MbsReader& reader, bool requireUtf8 = false);
    // A record file from its JSON form. Raises with the path of the offending value.
    static std::vector<uint8_t> build(const Json& json, mbs::core::MbsTypedefSet* typedefSet);

    static constexpr int MAX_DEPTH = 256;
};

}  // namespace mbs::io
