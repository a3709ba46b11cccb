// Stand-ins for the readers and look-ups of ResourceHandler that live in their own files (the
// character, sound and game definitions, and maps). Each is a weak definition: the real one,
// linked beside it, replaces it; until then an asset of that type traces "not built yet: " and
// its reader's name once, and the look-ups find nothing. Remove an entry once its file defines it.
#include "isometric/IsoFields.h"
#include "isometric/ResourceHandler.h"

#define ORVINT_PENDING __attribute__((weak))

namespace {
void pending(const char* name) { isometric_fields::notBuiltYet(std::string("ResourceHandler.") + name); }
}  // namespace

ORVINT_PENDING void ResourceHandler::readMap(const std::string&, const std::string&, const pugi::xml_node&) {
    pending("readMap");
}
