// MapNode: its specials. The map's lookups of specials by cell and of the objects its devices drive
// (gates and switches by uid, the goat statue).
#include "isometric/map/MapNode.h"

#include "isometric/map/MapSpecial.h"
#include "isometric/map/PGate.h"
#include "isometric/map/PSwitch.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"

namespace {
// Cell lookups scan the map's `mapSpecials` and device lookups scan its `objects`, both from front
// to back, skipping null entries and changing nothing. The four public cell lookups differ only in
// the kind test they pass and in whether they want the first match or the whole set. Where a
// single result is returned, list order decides between several candidates, and null means none
// was found.
template <class Pick>
std::shared_ptr<MapSpecial> firstAt(const std::vector<std::shared_ptr<MapSpecial>>& specials, std::int32_t row,
                                    std::int32_t col, std::int32_t lvl, const std::string* name, Pick kind) {
    for (const auto& s : specials) {
        // The null test must come first, since the kind test dereferences the entry. A null `name`
        // would accept any name; both callers here pass one, so the match is exact and
        // case-sensitive.
        if (s && kind(*s) && s->row == row && s->col == col && s->lvl == lvl && (!name || s->name == *name)) return s;
    }
    return nullptr;
}

// Keeps list order and returns an empty vector when nothing matches. Names are not compared, so a
// cell holding two tile specials yields both.
template <class Pick>
std::vector<std::shared_ptr<MapSpecial>> allAt(const std::vector<std::shared_ptr<MapSpecial>>& specials,
                                               std::int32_t row, std::int32_t col, std::int32_t lvl, Pick kind) {
    std::vector<std::shared_ptr<MapSpecial>> found;
    for (const auto& s : specials) {
        if (s && kind(*s) && s->row == row && s->col == col && s->lvl == lvl) found.push_back(s);
    }
    return found;
}

// The two flags are tested separately, so a special with both set is found by the tile and the
// sprite lookups alike.
bool isTile(const MapSpecial& s) { return s.tileSpecial; }
bool isSprite(const MapSpecial& s) { return s.spriteSpecial; }
}  // namespace

std::shared_ptr<MapSpecial> MapNode::mapTileSpecialAt(std::int32_t row, std::int32_t col, std::int32_t lvl,
                                                      const std::string& name) const {
    return firstAt(mapSpecials, row, col, lvl, &name, isTile);
}

std::shared_ptr<MapSpecial> MapNode::mapSpriteSpecialAt(std::int32_t row, std::int32_t col, std::int32_t lvl,
                                                        const std::string& name) const {
    return firstAt(mapSpecials, row, col, lvl, &name, isSprite);
}

std::vector<std::shared_ptr<MapSpecial>> MapNode::mapTileSpecialsAt(std::int32_t row, std::int32_t col,
                                                                    std::int32_t lvl) const {
    return allAt(mapSpecials, row, col, lvl, isTile);
}

std::vector<std::shared_ptr<MapSpecial>> MapNode::mapSpriteSpecialsAt(std::int32_t row, std::int32_t col,
                                                                      std::int32_t lvl) const {
    return allAt(mapSpecials, row, col, lvl, isSprite);
}

// Compares optionals: an absent uid finds the gates that have no uid, while an empty text does not
// match them. Several gates may share one uid, and all of them are returned.
std::vector<std::shared_ptr<VObject>> MapNode::gatesWithUID(const std::optional<std::string>& uid) const {
    std::vector<std::shared_ptr<VObject>> found;
    for (const auto& o : objects) {
        if (o && o->gateControl && o->gateControl->uid == uid) found.push_back(o);
    }
    return found;
}

std::vector<std::shared_ptr<VObject>> MapNode::switchesWithUID(const std::optional<std::string>& uid) const {
    std::vector<std::shared_ptr<VObject>> found;
    for (const auto& o : objects) {
        if (o && o->switchControl && o->switchControl->uid == uid) found.push_back(o);
    }
    return found;
}

std::shared_ptr<VObject> MapNode::getGoat() const {
    for (const auto& o : objects) {
        // `index` can be null, so it is tested before its name is read. Either name will do, and
        // the earlier object in the list wins.
        if (o && o->index && (o->index->name == "Goat L" || o->index->name == "Goat R")) return o;
    }
    return nullptr;
}
