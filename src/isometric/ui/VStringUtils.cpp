/*
 * Writes a 32-bit integer with a comma between groups of three digits.
 */
#include "isometric/ui/VStringUtils.h"

#include "platform/core/ClassBuilder.h"

std::string VStringUtils::numberComma(std::int32_t n) {
    // In 64 bits: the magnitude of the lowest int does not fit in 32.
    const std::int64_t wide = n;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    std::string out = wide < 0 ? "-" : "";
    // The leading group takes what is left over: 1234567 has seven digits, so first is 1 and the
    // result is 1,234,567.
    const std::size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += digits.substr(0, first);
    for (std::size_t i = first; i < digits.size(); i += 3) out += "," + digits.substr(i, 3);
    return out;
}

ORVINT_REGISTER_STATICS(VStringUtils, "VStringUtils") { c.staticMethod("numberComma", &VStringUtils::numberComma); }
