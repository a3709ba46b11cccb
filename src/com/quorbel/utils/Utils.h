// The engine's general helpers; here the configuration files' reader. The configuration and the
// start-up call it; the rest of the helpers come with the engine's utilities.
#pragma once

#include <string>

namespace com::quorbel::utils {

class Utils {
public:
    // The whole file at `path` (relative to the game directory) as UTF-8 text; empty text when it
    // is missing or unreadable, or when the path would leave the game directory (traced).
    static std::string getConfigText(const std::string& path);

    // Restores the helpers' statics (a game reload).
    static void resetStatics();
};

}  // namespace com::quorbel::utils
