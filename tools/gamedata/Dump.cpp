#include "Dump.h"

#include <stdexcept>

namespace gamedata {

Content readGame(const std::string&) { throw std::runtime_error("dump: not available yet"); }

void dump(const std::string& gameDir, const std::string&, std::ostream&) { readGame(gameDir); }

}  // namespace gamedata
