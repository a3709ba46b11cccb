#pragma once

#include <string>

// Where a tool keeps work the user has not saved when it has to leave: beside the file it came
// from, never over it, and never over an earlier copy, which may hold edits the tool, having read
// its file again since, no longer has.
class RecoveryCopy {
public:
    // Past this many copies of one stem the last is written over.
    static constexpr int MAX_COPIES = 99;

    // A name made safe as a file name's stem: every character other than a letter, a digit, ".",
    // "_" or "-" becomes "_", so it cannot leave the folder; an empty stem, "." or ".." gets a "_"
    // before it.
    static std::string stemOf(const std::string& name);

    struct Place {
        std::string file;  // the copy's path under the game directory
        bool kept;         // a copy with this very text is there already: nothing to write
    };
    // Where text is to be kept: "<folder>/<stem>.recovery.xml" under the game directory, or,
    // where a copy with other text is there, the first free "<stem>.recovery-2.xml", "-3", ....
    // The caller writes it (whole or not at all) and says what failed.
    static Place placeFor(const std::string& folder, const std::string& stem, const std::string& text);
};
