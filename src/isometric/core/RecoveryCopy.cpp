/*
 * Turns a name into a file stem and picks the numbered recovery file for a text, reading the disk
 * but writing nothing.
 */
#include "isometric/core/RecoveryCopy.h"

#include "platform/io/Files.h"

using platform::io::Files;

// Works byte by byte, so a two-byte UTF-8 letter becomes "__".
std::string RecoveryCopy::stemOf(const std::string& name) {
    std::string stem = name;
    for (char& ch : stem) {
        const bool kept = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                          ch == '.' || ch == '_' || ch == '-';
        if (!kept) ch = '_';
    }
    if (stem.empty() || stem == "." || stem == "..") stem = "_" + stem;
    return stem;
}

RecoveryCopy::Place RecoveryCopy::placeFor(const std::string& folder, const std::string& stem,
                                           const std::string& text) {
    // Outlives the loop because its last value is the answer: with copies 1 and 2 holding other
    // text, n = 3 stops at the free "-3"; with all 99 taken it still names "-99".
    std::string file;
    for (int n = 1; n <= MAX_COPIES; ++n) {
        file = folder + "/" + stem + ".recovery" + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".xml";
        const Files::Path path = Files::gameDirectory() / file;
        if (!Files::isFile(path)) break;
        if (Files::tryReadText(path) == text) return {file, true};
    }
    return {file, false};
}
