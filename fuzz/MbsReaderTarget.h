// What the reader fuzzer does with one input, shared by the libFuzzer harness and the replay test
// that runs the kept inputs under tests/data/mbs/fuzz in every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "com/quorbel/io/mbs/Typedefs.h"
#include <nlohmann/json.hpp>

#include "mbs/io/MbsJson.h"
#include "mbs/io/MbsReader.h"

namespace mbs_fuzz {

// Reads the input every way a caller can: both string modes, the stored-type path, and a walk of
// every value. Errors of the reader are the expected outcome for bad input; anything else (a crash,
// a sanitizer report, another exception) is a bug.
inline void readAll(const uint8_t* data, size_t size) {
    using com::quorbel::io::mbs::Typedefs;
    const std::vector<uint8_t> bytes(data, data + size);
    const bool modes[][2] = {{false, true}, {false, false}, {true, false}};
    for (const auto& mode : modes) {
        mbs::io::MbsReader reader(Typedefs::get(), mode[0], mode[1]);
        try {
            reader.canRead(&bytes);
            reader.readData(bytes);
            (void)mbs::io::MbsJson::dump(reader);
            (void)reader.getRoot();
        } catch (const platform::core::Error&) {
        }
    }
}

}  // namespace mbs_fuzz
