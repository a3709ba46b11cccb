// Text helpers of the on-screen text: whole numbers with thousands separators. Called by the
// player's experience and gold lines and by the facade.
#pragma once

#include <cstdint>
#include <string>

class VStringUtils {
public:
    // The decimal text of n with "," between groups of three digits ("-2,147,483,648").
    static std::string numberComma(std::int32_t n);
};
