// What a store's flush reports: written, or why not.
#pragma once

#include <string>

namespace platform::storage {

struct FlushResult {
    bool written = false;
    // Set when the store was not written: a value without a stored form, or a failed write. The
    // entries stay as they are for the next flush.
    std::string error;
};

}  // namespace platform::storage
