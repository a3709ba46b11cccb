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

ORVINT_PENDING void ResourceHandler::readMetaActor(const std::string&, const std::string&, const pugi::xml_node&) {
    pending("readMetaActor");
}
ORVINT_PENDING void ResourceHandler::readSound(const std::string&, const std::string&, const pugi::xml_node&) {
    pending("readSound");
}
ORVINT_PENDING void ResourceHandler::readGame(const std::string&, const std::string&, const pugi::xml_node&) {
    pending("readGame");
}
ORVINT_PENDING void ResourceHandler::readVActorType(const std::string&, const std::string&, const pugi::xml_node&) {
    pending("readVActorType");
}
ORVINT_PENDING void ResourceHandler::readProjectileType(const std::string&, const std::string&,
                                                        const pugi::xml_node&) {
    pending("readProjectileType");
}
ORVINT_PENDING void ResourceHandler::readPlayerData(const std::string&, const std::string&, const pugi::xml_node&) {
    pending("readPlayerData");
}
ORVINT_PENDING void ResourceHandler::readNPC(const std::string&, const std::string&, const pugi::xml_node&) {
    pending("readNPC");
}
ORVINT_PENDING void ResourceHandler::readObject(const std::string&, const std::string&, const pugi::xml_node&) {
    pending("readObject");
}
ORVINT_PENDING void ResourceHandler::readMap(const std::string&, const std::string&, const pugi::xml_node&) {
    pending("readMap");
}
ORVINT_PENDING std::shared_ptr<VSound> ResourceHandler::getSound(const std::string&) { return nullptr; }
ORVINT_PENDING std::shared_ptr<ProjectileType> ResourceHandler::getProjectileTypeByName(const std::string&) {
    return nullptr;
}
ORVINT_PENDING std::vector<std::string> ResourceHandler::listSounds() { return {}; }
ORVINT_PENDING std::vector<std::string> ResourceHandler::listProjectileTypes() { return {}; }
