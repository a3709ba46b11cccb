// Reads every value of a record file once, as a reader of every field would: each record and
// list in bounds, each typecode known, each string index in the table and its text UTF-8. The
// readers of the engine read only the fields they need, so a damaged field they skip would pass
// unseen; a file kept or loaded whole goes through here first (the scene loader, the link).
#pragma once

#include <cstdint>

namespace mbs::io {

class MbsReader;

class MbsChecker {
public:
    // Nesting deeper than this is damage: our writer makes a few levels.
    static constexpr int MAX_DEPTH = 256;

    // `reader` has read its data. Raises a "Corrupt file" error naming the address, or for a
    // string that is not UTF-8 one naming its field.
    static void check(MbsReader& reader);
};

}  // namespace mbs::io
