// The engine's typedef set: the 46 record types of the game data with typecodes 9 to 54, and the
// schema hash every engine record file carries. Every reader of game data is made over it.
#pragma once

#include "mbs/core/MbsTypedefSet.h"

namespace com::quorbel::io::mbs {

class Typedefs : public ::mbs::core::MbsTypedefSet {
public:
    // The one set; the first call builds every record type.
    static Typedefs* get();

    void addTypes() override;
    int32_t getHash() const override { return HASH; }

    // Must change whenever the type list or any field table changes, so old files are refused.
    static constexpr int32_t HASH = 1466594936;

private:
    Typedefs();
};

}  // namespace com::quorbel::io::mbs
