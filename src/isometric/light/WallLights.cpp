// Wall: its lights. Each wall keeps private copies of the sector's lights (and of the lights its
// actors carry) that reach it, and every other wall of the sector casts its shadow onto the wall
// from each copy. Casting runs on the main thread: the clipper's pool and the segment test's
// last parameters are unguarded statics.
#include "isometric/geom/ClipManager.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/light/Shadow.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallCasting.h"
#include "isometric/light/WallFace.h"
#include "isometric/light/WallGeometry.h"
#include "isometric/map/WallPlane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <unordered_map>

void Wall::lightingNormal(double& x, double& y, double& z) const {
    x = nx, y = ny, z = nz;
    if (wallPlanes.empty() || !wallPlanes.front()) return;
    auto cell = wallPlanes.front()->owner.lock();
    // A statue is lit by its floor plane; a statue cell short of planes keeps the wall's normal.
    if (!cell || cell->nodeType != VGraphNode::NODE_TYPE_STATUE || cell->wallPlanes.size() < 5) return;
    const auto& floor = cell->wallPlanes[4];
    if (!floor) return;
    x = floor->nx, y = floor->ny, z = floor->nz;
}

bool Wall::facesLight(const VLight& light) const {
    double n[3];
    lightingNormal(n[0], n[1], n[2]);
    return IsometricUtils::planeFacesPoint(light.x, light.y, light.z, v0_x, v0_y, v0_z, n[0], n[1], n[2]);
}

// ---- light copies made again in place ----
// A re-cast makes every copy and shadow of the wall anew. A copy that nothing but the wall holds,
// nor any of its shadows, cannot be told from a new one, so it is made again in place: its lists keep their
// storage and a re-cast that finds what it found before allocates nothing. The last light made
// (VLight.lastLightCreated) holding a copy counts as nobody: the re-cast names its own last copy
// there anyway. The old copies come back in their old order, each to the light it copied before,
// so that each copy's shadows are there for as many new ones. What is left over goes blank into
// pools that outlive the re-cast (Wall.State): a wall that loses a light or a shadow as a light
// moves hands it to the next that gains one, in this frame or a later one. Main thread only.

using wall_geometry::det3;

namespace {

// Its shadows too: a shadow held elsewhere names its light, and must see it go as before.
bool heldByNobodyElse(const std::shared_ptr<VLight>& light) {
    const long others = VLight::state().lastLightCreated == light ? 2 : 1;
    if (!light || light.use_count() != others) return false;
    for (const auto* list : {&light->shadows, &light->temp_shadows}) {
        for (const auto& sh : *list) {
            if (sh && sh.use_count() != 1) return false;
        }
    }
    return true;
}

// A light's shadows, which nobody else holds, into the pool; blank, they name no wall or light,
// so the pool keeps nothing alive. The lists keep their storage.
void spareShadows(VLight& light) {
    auto& pool = Wall::state().spareShadows;
    for (auto* list : {&light.shadows, &light.temp_shadows}) {
        for (auto& sh : *list) {
            if (!sh) continue;
            *sh = Shadow();
            pool.push_back(std::move(sh));
        }
        list->clear();
    }
}

// The wall's old copies nobody else holds go on top of the light pool, the first of them last;
// its list is emptied.
void spareCopies(std::vector<std::shared_ptr<VLight>>& illuminatedBy) {
    auto& s = Wall::state();
    s.wallSparesFrom = s.spareLights.size();
    for (auto& l : illuminatedBy) {
        if (heldByNobodyElse(l)) s.spareLights.push_back(std::move(l));
    }
    illuminatedBy.clear();
    std::reverse(s.spareLights.begin() + std::ptrdiff_t(s.wallSparesFrom), s.spareLights.end());
}

// A copy of `light` made in a spare when there is one, the wall's own first; the spare's shadows
// go to the pool.
std::shared_ptr<VLight> copyOf(const VLight& light) {
    auto& pool = Wall::state().spareLights;
    if (pool.empty()) return light.copy();
    std::shared_ptr<VLight> spare = std::move(pool.back());
    pool.pop_back();
    spareShadows(*spare);
    return light.copy(spare);
}

// The wall's own spares not taken stay in the pool, blank, and their shadows too; one that is the
// last light made leaves the pool whole, as it would have gone before.
void endCopies() {
    auto& s = Wall::state();
    auto& pool = s.spareLights;
    if (s.wallSparesFrom >= pool.size()) return;
    const auto own = pool.begin() + std::ptrdiff_t(s.wallSparesFrom);
    pool.erase(std::remove_if(own, pool.end(), [](const std::shared_ptr<VLight>& l) { return l.use_count() != 1; }),
               pool.end());
    for (auto it = pool.begin() + std::ptrdiff_t(s.wallSparesFrom); it != pool.end(); ++it) {
        VLight& l = **it;
        spareShadows(l);
        auto shadowList = std::move(l.shadows);
        auto tempList = std::move(l.temp_shadows);
        l = VLight();
        l.shadows = std::move(shadowList);
        l.temp_shadows = std::move(tempList);
    }
}

std::shared_ptr<Shadow> newShadow(const std::shared_ptr<Wall>& owner, const std::shared_ptr<VLight>& light,
                                  const double (&st)[4][2]) {
    auto& s = Wall::state();
    auto& pool = s.spareShadows;
    if (pool.empty()) {
        if (++s.shadowsMade > pool.capacity()) pool.reserve(2 * s.shadowsMade);
        return std::make_shared<Shadow>(owner, light, st[0][0], st[0][1], st[1][0], st[1][1], st[2][0], st[2][1],
                                        st[3][0], st[3][1]);
    }
    std::shared_ptr<Shadow> shadow = std::move(pool.back());
    pool.pop_back();
    *shadow = Shadow(owner, light, st[0][0], st[0][1], st[1][0], st[1][1], st[2][0], st[2][1], st[3][0], st[3][1]);
    return shadow;
}

}  // namespace

// By index, the lengths read afresh, rather than a copy of each list per wall: casting changes
// neither the sector's lights nor its population.
void Wall::castShadows() {
    if (!visible || no_redraw) return;
    spareCopies(illuminatedBy);
    wall_casting::forget(*this);
    if (auto s = sector.lock()) {
        for (std::size_t i = 0; i < s->myLights.size(); ++i) {
            const auto& light = s->myLights[i];
            if (light && facesLight(*light)) addLight(copyOf(*light), illuminatedBy);
        }
    }
    endCopies();
    updateLights(illuminatedBy);
}

// ---- copies kept through a re-cast ----
// A copy's shadows are a function of the light it copies, the receiving wall, and the casters
// as the re-cast finds them. The casters but sprite walls are compared once per sector re-cast
// (castersStamp), the wall and the light at each copy; a copy found as it was keeps its
// shadows. A sprite wall turns toward each light before it casts, from wherever the last light
// left it, so its turns are made every time, in their order; its shadow on a kept copy is cast
// again unless it turned exactly as at that copy's last cast.

namespace {

bool sameBits(const double* a, const double* b, std::size_t n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }

bool castAnew(const Wall& w) { return w.isSPWall && w.spritePlane; }

// Every field of `copy` as VLight::copy would make it from `light`, bit for bit.
bool copiedFrom(const VLight& copy, const VLight& light) {
    const double a[] = {copy.x, copy.y, copy.z, copy.radius, copy.sectorAmbient, copy.mapAmbient, copy.fRadius,
                        copy.power, copy.redMultiplier, copy.greenMultiplier, copy.blueMultiplier, copy.spot,
                        copy.dirx, copy.diry, copy.dirz, copy.rel_x, copy.rel_y, copy.rel_z};
    const double b[] = {light.x, light.y, light.z, light.radius, light.sectorAmbient, light.mapAmbient, light.fRadius,
                        light.power, light.redMultiplier, light.greenMultiplier, light.blueMultiplier, light.spot,
                        light.dirx, light.diry, light.dirz, 0.0, 0.0, 0.0};
    const bool sameSector = !copy.sector.owner_before(light.sector) && !light.sector.owner_before(copy.sector);
    return sameBits(a, b, std::size(a)) && sameSector && !copy.lightImage && copy.castShadows && !copy.autoSun;
}

void spareShadow(std::shared_ptr<Shadow>& sh) {
    if (!sh) return;
    *sh = Shadow();
    Wall::state().spareShadows.push_back(std::move(sh));
}

// What each copy of a wall's illuminatedBy was cast from at its last re-cast, by place: the copy,
// the casters' stamp then, and the sector index of each of its shadows' casters.
struct CastRecord {
    const VLight* copy = nullptr;
    std::uint64_t casters = 0;
    std::vector<std::uint32_t> casterOf;
    // Each sprite wall the copy's last cast turned, in the order it came: its corners and normal
    // then and whether it cast. Turned the same way again, it casts the same shadow, or none.
    struct SpriteCast {
        std::uint32_t wall = 0;
        bool cast = false;
        std::array<double, 15> frame{};
    };
    std::vector<SpriteCast> sprites;
};

// A wall as a caster: what the walk over the casters reads of it, but for a sprite wall only
// whether it is one.
struct CasterView {
    enum Kind : std::uint8_t { SKIPPED, PLAIN, SPRITE } kind = SKIPPED;  // SKIPPED: null or no_cast
    std::array<double, 15> frame{};  // corners 0 to 3, normal
};

std::array<double, 15> castingFrame(const Wall& w) {
    return {w.v0_x, w.v0_y, w.v0_z, w.v1_x, w.v1_y, w.v1_z, w.v2_x, w.v2_y,
            w.v2_z, w.v3_x, w.v3_y, w.v3_z, w.nx,   w.ny,   w.nz};
}

void noteSprite(CastRecord& r, std::size_t k, std::uint32_t wall, bool cast, const std::array<double, 15>& frame) {
    if (k == r.sprites.size()) r.sprites.emplace_back();
    r.sprites[k] = {wall, cast, frame};
}

struct WallRecords {
    // The entry is the wall's while this still names it: a wall made later at the same address
    // finds it expired and starts afresh.
    std::weak_ptr<platform::core::Object> wall;
    std::array<double, 18> frame{};  // corners, normal, lighting normal
    // The first `used` are the copies'; the others keep their lists' storage for later.
    std::vector<CastRecord> copies;
    std::size_t used = 0;
};

// A sprite turned toward a light: what SpritePlaneInstance.pointTo reads (the host's corners 0, 1
// and 3 and normal, the anchor, the sizes, the light) and the corners and normal it gives.
struct SpriteTurn {
    bool used = false;
    std::array<double, 20> from{};
    SpritePlaneInstance::Corners to{};
};

// A cache beside the walls rather than engine state: every entry is checked against its wall,
// and stamps are never given twice in the process, so nothing in it outlives its meaning
// through a reset of the statics.
struct Casting {
    std::unordered_map<const Wall*, WallRecords> walls;
    const Sector* sector = nullptr;
    std::vector<const void*> casters, castersNow;
    std::vector<double> values, valuesNow;
    std::uint64_t stamp = 0, lastStamp = 0;
    // The sector's walls cast anew (sprite walls), by index, as the last stamp found them: a kept
    // copy casts only these again, not a test of every wall of the sector per copy.
    std::vector<std::uint32_t> spriteWalls;
    // Each wall of the sector as the last stamp read it, by index: a copy cast anew walks these
    // side by side instead of reaching into every wall (each on lines of its own) for each copy.
    // The stamp covers all of it but a sprite wall's corners, which are read from the wall.
    std::vector<CasterView> views;
    std::uint64_t spritesFor = 0;  // the stamp taken with them (0: found for one copy)
    // Which of the views are plain casters that face a light at `from` (facesFrom), under the
    // stamp `stamp`: the copies of one light on many walls test each caster once. The few lights
    // last asked for, as the copies of a wall's lights come in turn.
    struct Facing {
        std::uint64_t stamp = 0;
        std::array<double, 3> from{};
        std::vector<std::uint8_t> plainFacing;
    };
    std::array<Facing, 8> facing{};
    std::size_t nextFacing = 0;
    // The last turns of sprites toward lights (turnToward), by what each was made from.
    std::array<SpriteTurn, 8> turns{};
    std::size_t nextTurn = 0;
    // Within a wall's re-cast, a sprite's last kept turn not yet written to it: the next turn
    // replaces it unread, as it does among a wall's lamps. Anything reading the sprite wall's
    // corners goes through frameNow, or writes it first (settle).
    std::shared_ptr<SpritePlaneInstance> pendingSprite;
    const Wall* pendingWall = nullptr;
    SpritePlaneInstance::Corners pendingTo{};
    std::vector<VLight*> sources;
    std::vector<std::uint8_t> keep;
    std::vector<std::shared_ptr<VLight>> copies;
    std::vector<std::shared_ptr<Shadow>> oldShadows;
    std::vector<std::uint32_t> casterOf;
};

Casting& casting() {
    static Casting c;
    return c;
}

WallRecords& recordsOf(Wall& wall) {
    auto& e = casting().walls[&wall];
    if (e.wall.lock().get() != static_cast<platform::core::Object*>(&wall)) {
        e.used = 0;
        e.wall = wall.weak_from_this();
        e.frame.fill(0);
    }
    return e;
}

}  // namespace

// A re-cast turns each sprite toward every light of every wall it reaches, the same few lights
// over and over; the turn is a function of what it reads alone, so a turn made from the same
// values (bit for bit) is written as it came out, and the sprite wall's screen box made again from
// it as pointTo makes it. A turn pointTo leaves undone (the light at the anchor's foot, no host)
// is not kept.
namespace {

std::array<double, 20> turnKey(const Wall& host, const SpritePlaneInstance& sp, double x, double y, double z) {
    return {host.v0_x, host.v0_y, host.v0_z, host.v1_x, host.v1_y, host.v1_z, host.v3_x,
            host.v3_y, host.v3_z, host.nx,   host.ny,   host.nz,   sp.gx,     sp.gy,
            sp.gz,     double(sp.gridLength),           double(sp.gridHeight), x, y, z};
}

const SpriteTurn* keptTurn(const std::array<double, 20>& from) {
    // The light's place first: it is what tells most turns apart (the sprites stand still).
    constexpr std::size_t LIGHT = 17;
    for (const SpriteTurn& t : casting().turns) {
        if (t.used && sameBits(t.from.data() + LIGHT, from.data() + LIGHT, from.size() - LIGHT) &&
            sameBits(t.from.data(), from.data(), LIGHT)) {
            return &t;
        }
    }
    return nullptr;
}

void settle() {
    auto& c = casting();
    if (!c.pendingSprite) return;
    const auto sp = std::move(c.pendingSprite);
    c.pendingWall = nullptr;
    sp->setCorners(c.pendingTo);
}

// Sprite wall w's corners and normal as the turns so far leave them.
std::array<double, 15> frameNow(const Wall& w) {
    const auto& c = casting();
    return c.pendingWall == &w ? c.pendingTo : castingFrame(w);
}

}  // namespace

void wall_casting::turnToward(SpritePlaneInstance& sp, double x, double y, double z) {
    settle();
    auto host = sp.wall.lock();
    if (!host) return sp.pointTo(x, y, z);
    const std::array<double, 20> from = turnKey(*host, sp, x, y, z);
    auto& turns = casting().turns;
    if (const SpriteTurn* t = keptTurn(from)) return sp.setCorners(t->to);
    // Undone, pointTo leaves every corner as it was: a corner not a number before the call tells.
    const double before = sp.v0_x;
    sp.v0_x = std::numeric_limits<double>::quiet_NaN();
    sp.pointTo(x, y, z);
    if (std::isnan(sp.v0_x)) {
        sp.v0_x = before;
        return;
    }
    auto& c = casting();
    SpriteTurn& t = turns[c.nextTurn];
    c.nextTurn = (c.nextTurn + 1) % turns.size();
    t.used = true;
    t.from = from;
    t.to = sp.corners();
}

namespace {

// IsometricUtils.sameWall(me, w) and planeFacesPoint(light, w) on w's corners and normal `f`, in
// the same operations.
bool sameWallAs(const Wall& me, const std::array<double, 15>& f) {
    return std::abs(me.nx - f[12]) < 0.001 && std::abs(me.ny - f[13]) < 0.001 && std::abs(me.nz - f[14]) < 0.001 &&
           std::abs(f[14] * (me.v0_z - f[2]) + (f[13] * (me.v0_y - f[1]) + f[12] * (me.v0_x - f[0]))) < 0.001;
}
bool facesFrom(const VLight& light, const std::array<double, 15>& f) {
    return (light.z - f[2]) * f[14] + (f[13] * (light.y - f[1]) + f[12] * (light.x - f[0])) > 0;
}

// turnToward for sprite wall w within the re-cast of `self`: a kept turn is left pending.
void turnIn(const Wall& self, const Wall& w, double x, double y, double z) {
    auto& c = casting();
    const std::shared_ptr<SpritePlaneInstance>& sp = w.spritePlane;
    auto host = sp->wall.lock();
    if (host && &w != &self && sp->spwall.lock().get() == &w) {
        if (const SpriteTurn* t = keptTurn(turnKey(*host, *sp, x, y, z))) {
            if (c.pendingWall != &w) settle();
            c.pendingSprite = sp;
            c.pendingWall = &w;
            c.pendingTo = t->to;
            return;
        }
    }
    wall_casting::turnToward(*sp, x, y, z);
}

// Each of the copy's shadows names, as its caster, the wall its record says cast it: a wall made
// again at a freed one's address (and so in the same caster list) did not.
bool castBy(const VLight& copy, const CastRecord& r, const Sector& s) {
    if (r.casterOf.size() != copy.shadows.size()) return false;
    for (std::size_t p = 0; p < r.casterOf.size(); ++p) {
        const auto& sh = copy.shadows[p];
        if (!sh || r.casterOf[p] >= s.walls.size() || sh->caster.lock() != s.walls[r.casterOf[p]]) return false;
    }
    return true;
}

// For each view of the stamp `casters` (the current one), whether it is a plain caster that faces
// `light`.
const std::vector<std::uint8_t>& facingOf(const VLight& light, std::uint64_t casters) {
    auto& c = casting();
    const std::array<double, 3> from{light.x, light.y, light.z};
    for (const auto& f : c.facing) {
        if (f.stamp == casters && sameBits(f.from.data(), from.data(), from.size())) return f.plainFacing;
    }
    // Room in every entry at once: the entries taken in turn in later frames allocate nothing.
    for (auto& e : c.facing) {
        if (e.plainFacing.capacity() < c.views.size()) e.plainFacing.reserve(c.views.size());
    }
    auto& f = c.facing[c.nextFacing];
    c.nextFacing = (c.nextFacing + 1) % c.facing.size();
    f.stamp = casters;
    f.from = from;
    f.plainFacing.resize(c.views.size());
    for (std::size_t i = 0; i < c.views.size(); ++i) {
        f.plainFacing[i] = c.views[i].kind == CasterView::PLAIN && facesFrom(light, c.views[i].frame);
    }
    return f.plainFacing;
}

// The wall's corners and normal are those `r` was taken from, bit for bit.
bool receiverHolds(const Wall::Receiver& r, const Wall& w) {
    const double now[15] = {w.v0_x, w.v0_y, w.v0_z, w.v1_x, w.v1_y, w.v1_z, w.v2_x, w.v2_y,
                            w.v2_z, w.v3_x, w.v3_y, w.v3_z, w.nx,   w.ny,   w.nz};
    return sameBits(now, &r.W[0][0], 12) && sameBits(now + 12, r.n, 3);
}

// Casts `light` from every other wall of the sector, as addLight does, noting each caster's index
// and each sprite wall's turn.
void castAll(Wall& self, const std::shared_ptr<Wall>& me, const Sector& s, const std::shared_ptr<VLight>& light,
             std::uint64_t casters, CastRecord& r) {
    r.casterOf.clear();
    std::size_t sprites = 0;
    const auto& walls = s.walls;
    const auto& c = casting();
    const bool viewed = casters != 0 && c.sector == &s && c.stamp == casters && c.views.size() == walls.size();
    // The receiver read once for all casters; again when a sprite's turn, which writes its wall's
    // corners (nothing else between the casts does), wrote the receiver's.
    Wall::Receiver onto = self.receiver();
    bool turned = false;
    auto receiver = [&]() -> const Wall::Receiver& {
        if (turned && !receiverHolds(onto, self)) onto = self.receiver();
        turned = false;
        return onto;
    };
    const std::vector<std::uint8_t>* facing = viewed ? &facingOf(*light, casters) : nullptr;
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const std::shared_ptr<Wall>& w = walls[i];
        if (viewed && c.views[i].kind != CasterView::SPRITE) {
            // IsometricUtils.sameWall, planeFacesPoint and the cast on the wall's values as the
            // stamp read them, in the same operations.
            if (!(*facing)[i]) continue;
            const auto& f = c.views[i].frame;
            if (sameWallAs(*me, f)) continue;
            if (self.castLightAgainstWall(receiver(), light, w, true, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7],
                                          f[8], f[9], f[10], f[11])) {
                r.casterOf.push_back(std::uint32_t(i));
            }
            continue;
        }
        if (!w || w->no_cast) continue;
        const bool sprite = castAnew(*w);
        if (sprite ? sameWallAs(*me, frameNow(*w)) : IsometricUtils::sameWall(me, w)) continue;
        if (sprite) turnIn(self, *w, light->x, light->y, light->z);
        const bool faces = sprite ? facesFrom(*light, frameNow(*w))
                                  : IsometricUtils::planeFacesPoint(light->x, light->y, light->z, w->v0_x, w->v0_y,
                                                                    w->v0_z, w->nx, w->ny, w->nz);
        // The cast reads the sprite wall itself.
        if (faces && sprite) settle();
        turned = turned || sprite;
        const bool cast = faces && self.castLightAgainstWall(receiver(), light, w, true, w->v0_x, w->v0_y, w->v0_z,
                                                             w->v1_x, w->v1_y, w->v1_z, w->v2_x, w->v2_y, w->v2_z,
                                                             w->v3_x, w->v3_y, w->v3_z);
        if (cast) r.casterOf.push_back(std::uint32_t(i));
        if (sprite) noteSprite(r, sprites++, std::uint32_t(i), cast, frameNow(*w));
    }
    r.sprites.resize(sprites);
}

// The indices of the sector's walls cast anew under stamp `casters`: the list the stamp was
// taken with when it is the last one taken, for this sector (the stamp covers each wall's flags),
// else found afresh.
const std::vector<std::uint32_t>& spriteWallsOf(const Sector& s, std::uint64_t casters) {
    auto& c = casting();
    if (casters != 0 && c.sector == &s && c.stamp == casters && c.spritesFor == casters) return c.spriteWalls;
    c.spriteWalls.clear();
    for (std::size_t i = 0; i < s.walls.size(); ++i) {
        if (s.walls[i] && castAnew(*s.walls[i])) c.spriteWalls.push_back(std::uint32_t(i));
    }
    c.spritesFor = 0;
    return c.spriteWalls;
}

// A kept copy: its shadows from walls other than sprite walls stay in their places, the sprite
// walls turn toward it and cast again, in theirs.
void castSprites(Wall& self, const std::shared_ptr<Wall>& me, const Sector& s, const std::shared_ptr<VLight>& light,
                 CastRecord& r) {
    auto& c = casting();
    for (auto& sh : light->temp_shadows) spareShadow(sh);
    light->temp_shadows.clear();
    auto& old = c.oldShadows;
    old.clear();
    for (auto& sh : light->shadows) old.push_back(std::move(sh));
    light->shadows.clear();
    auto& casterOf = c.casterOf;
    casterOf.clear();
    std::size_t p = 0;
    const auto& walls = s.walls;
    // Only the walls cast anew are visited; the old shadows between them are taken in caster
    // order, those of the other walls kept in their places, as a walk of every wall would take
    // them: each at its own wall, so one whose caster does not follow the last taken (or lies
    // past the walls) is never reached, and it and the rest go.
    std::int64_t last = -1;
    auto keepBefore = [&](std::size_t end) {
        while (p < old.size() && r.casterOf[p] < end && std::int64_t(r.casterOf[p]) > last) {
            last = r.casterOf[p];
            light->shadows.push_back(std::move(old[p]));
            casterOf.push_back(r.casterOf[p++]);
        }
    };
    std::size_t sprites = 0;
    for (const std::uint32_t i : spriteWallsOf(s, r.casters)) {
        const std::shared_ptr<Wall>& w = walls[i];
        keepBefore(i);
        const bool had = p < old.size() && r.casterOf[p] == i && std::int64_t(i) > last;
        if (had) last = i;
        if (w->no_cast || sameWallAs(*me, frameNow(*w))) {
            if (had) spareShadow(old[p++]);
            continue;
        }
        turnIn(self, *w, light->x, light->y, light->z);
        // Turned as when it last cast on this copy (the light, the wall and the casters' flags are
        // as they were too): the same shadow, or none again.
        const auto frame = frameNow(*w);
        const CastRecord::SpriteCast* before = sprites < r.sprites.size() ? &r.sprites[sprites] : nullptr;
        if (before && before->wall == i && before->cast == had && sameBits(before->frame.data(), frame.data(), 15)) {
            if (had) {
                light->shadows.push_back(std::move(old[p++]));
                casterOf.push_back(i);
            }
            ++sprites;
            continue;
        }
        if (had) spareShadow(old[p++]);
        settle();
        const bool cast =
            IsometricUtils::planeFacesPoint(light->x, light->y, light->z, w->v0_x, w->v0_y, w->v0_z, w->nx, w->ny,
                                            w->nz) &&
            self.castLightAgainstWall(light, w, true, w->v0_x, w->v0_y, w->v0_z, w->v1_x, w->v1_y, w->v1_z, w->v2_x,
                                      w->v2_y, w->v2_z, w->v3_x, w->v3_y, w->v3_z);
        if (cast) casterOf.push_back(i);
        noteSprite(r, sprites++, i, cast, frame);
    }
    r.sprites.resize(sprites);
    keepBefore(walls.size());
    for (; p < old.size(); ++p) spareShadow(old[p]);
    old.clear();
    r.casterOf.assign(casterOf.begin(), casterOf.end());
}

}  // namespace

std::uint64_t wall_casting::castersStamp(const Sector& sector) {
    auto& c = casting();
    auto& walls = c.castersNow;
    auto& values = c.valuesNow;
    walls.clear();
    values.clear();
    c.spriteWalls.clear();
    c.views.resize(sector.walls.size());
    auto m = sector.owner.lock();
    values.insert(values.end(), {m ? 1.0 : 0.0, m ? double(m->width) : 0.0, m ? double(m->height) : 0.0,
                                 m ? double(m->depth) : 0.0});
    for (const auto& w : sector.walls) {
        CasterView& view = c.views[walls.size()];
        walls.push_back(w.get());
        view.kind = CasterView::SKIPPED;
        if (!w) continue;
        values.insert(values.end(), {double(w->no_cast), double(w->isSPWall), double(bool(w->spritePlane)),
                                     double(w->solid_wall)});
        if (castAnew(*w)) {
            c.spriteWalls.push_back(std::uint32_t(walls.size() - 1));
            if (!w->no_cast) view.kind = CasterView::SPRITE;
            continue;
        }
        view.frame = castingFrame(*w);
        values.insert(values.end(), view.frame.begin(), view.frame.end());
        if (!w->no_cast) view.kind = CasterView::PLAIN;
    }
    const bool same = c.stamp != 0 && c.sector == &sector && walls == c.casters && values.size() == c.values.size() &&
                      sameBits(values.data(), c.values.data(), values.size());
    if (!same) {
        c.casters.swap(walls);
        c.values.swap(values);
        c.sector = &sector;
        c.stamp = ++c.lastStamp;
        // Entries of walls that are gone.
        if (c.walls.size() > 2 * sector.walls.size() + 64) {
            for (auto it = c.walls.begin(); it != c.walls.end();) {
                it = it->second.wall.expired() ? c.walls.erase(it) : std::next(it);
            }
        }
    }
    c.spritesFor = c.stamp;
    return c.stamp;
}

void wall_casting::forget(Wall& wall) {
    auto& walls = casting().walls;
    auto it = walls.find(&wall);
    if (it != walls.end()) it->second.used = 0;
}

void Wall::reCastShadows() {
    auto s = sector.lock();
    wall_casting::reCast(*this, s ? wall_casting::castersStamp(*s) : 0);
}

void wall_casting::reCast(Wall& wall, std::uint64_t casters) {
    if (!wall.visible || wall.no_redraw) return;
    settle();
    auto& c = casting();
    auto& st = Wall::state();
    auto s = wall.sector.lock();
    auto& illuminatedBy = wall.illuminatedBy;
    // The lights that reach the wall, in the order their copies take.
    std::array<double, 18> frame{wall.v0_x, wall.v0_y, wall.v0_z, wall.v1_x, wall.v1_y, wall.v1_z,
                                 wall.v2_x, wall.v2_y, wall.v2_z, wall.v3_x, wall.v3_y, wall.v3_z,
                                 wall.nx,   wall.ny,   wall.nz,   0,         0,         0};
    wall.lightingNormal(frame[15], frame[16], frame[17]);
    // Wall.facesLight on the normal read once: reading it locks the wall's cell.
    auto faces = [&](const VLight& light) {
        return IsometricUtils::planeFacesPoint(light.x, light.y, light.z, wall.v0_x, wall.v0_y, wall.v0_z, frame[15],
                                               frame[16], frame[17]);
    };
    auto& sources = c.sources;
    sources.clear();
    if (s) {
        for (std::size_t i = 0; i < s->myLights.size(); ++i) {
            const auto& light = s->myLights[i];
            if (light && faces(*light)) sources.push_back(light.get());
        }
        for (std::size_t i = 0; i < s->population.size(); ++i) {
            const auto& actor = s->population[i];
            if (!actor || !actor->light) continue;
            actor->updateLight();
            if (actor->light && faces(*actor->light)) sources.push_back(actor->light.get());
        }
    }
    WallRecords& rec = recordsOf(wall);
    const bool asBefore = s && casters != 0 && sameBits(frame.data(), rec.frame.data(), frame.size()) &&
                          rec.used == illuminatedBy.size();
    rec.frame = frame;
    // Which old copies are kept, each in its own place.
    auto& keep = c.keep;
    keep.assign(sources.size(), 0);
    for (std::size_t k = 0; asBefore && k < sources.size() && k < illuminatedBy.size(); ++k) {
        const auto& copy = illuminatedBy[k];
        const CastRecord& r = rec.copies[k];
        keep[k] = copy && r.copy == copy.get() && r.casters == casters && heldByNobodyElse(copy) &&
                  copiedFrom(*copy, *sources[k]) && castBy(*copy, r, *s);
    }
    // The others nobody else holds go on top of the light pool, the first of them last.
    st.wallSparesFrom = st.spareLights.size();
    for (std::size_t k = 0; k < illuminatedBy.size(); ++k) {
        if (k < keep.size() && keep[k]) continue;
        if (heldByNobodyElse(illuminatedBy[k])) st.spareLights.push_back(std::move(illuminatedBy[k]));
    }
    std::reverse(st.spareLights.begin() + std::ptrdiff_t(st.wallSparesFrom), st.spareLights.end());

    auto me = std::static_pointer_cast<Wall>(wall.shared_from_this());
    auto& copies = c.copies;
    copies.clear();
    if (rec.copies.size() < sources.size()) rec.copies.resize(sources.size());
    rec.used = sources.size();
    for (std::size_t k = 0; k < sources.size(); ++k) {
        CastRecord& r = rec.copies[k];
        std::shared_ptr<VLight> light;
        if (keep[k]) {
            light = std::move(illuminatedBy[k]);
            castSprites(wall, me, *s, light, r);
            // The re-cast names its last copy, kept or made.
            VLight::state().lastLightCreated = light;
        } else {
            light = copyOf(*sources[k]);
            r.casterOf.clear();
            r.sprites.clear();
            if (s) castAll(wall, me, *s, light, casters, r);
        }
        r.copy = light.get();
        r.casters = casters;
        copies.push_back(std::move(light));
    }
    // The sprites end turned as the last turn left them.
    settle();
    // Copies someone else holds leave the wall, as before. Moved back one by one: each wall's list
    // keeps its own storage.
    illuminatedBy.clear();
    for (auto& l : copies) illuminatedBy.push_back(std::move(l));
    copies.clear();
    endCopies();
    wall.updateLights(illuminatedBy);
    wall.isCurrent = false;
}

void Wall::castActorShadows() {
    if (!visible || no_redraw) return;
    for (const auto& light : illuminatedBy) {
        if (light) light->temp_shadows.clear();
    }
    if (VGraphNode::isFloorType(nodeType)) {
        isCurrent = false;
        actor_shadows = true;
    } else if (actor_shadows) {
        isCurrent = false;
        actor_shadows = false;
    }
}

void Wall::addLight(const std::shared_ptr<VLight>& light, std::vector<std::shared_ptr<VLight>>& list) {
    if (!light) return;
    list.push_back(light);
    auto s = sector.lock();
    if (!s) return;
    auto self = std::static_pointer_cast<Wall>(shared_from_this());
    // By index, the length read afresh, rather than a copy per light: casting never changes the
    // sector's walls.
    const auto& walls = s->walls;
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const std::shared_ptr<Wall>& w = walls[i];
        if (!w || w->no_cast || IsometricUtils::sameWall(self, w)) continue;
        if (w->isSPWall && w->spritePlane) w->spritePlane->pointTo(light->x, light->y, light->z);
        if (IsometricUtils::planeFacesPoint(light->x, light->y, light->z, w->v0_x, w->v0_y, w->v0_z, w->nx, w->ny,
                                            w->nz)) {
            castLightAgainstWall(light, w, true, w->v0_x, w->v0_y, w->v0_z, w->v1_x, w->v1_y, w->v1_z, w->v2_x,
                                 w->v2_y, w->v2_z, w->v3_x, w->v3_y, w->v3_z);
        }
    }
}

void Wall::removeLight(const std::shared_ptr<VLight>& light, std::vector<std::shared_ptr<VLight>>& list) {
    auto it = std::find(list.begin(), list.end(), light);
    if (it != list.end()) list.erase(it);
}

void Wall::updateLights(const std::vector<std::shared_ptr<VLight>>&) {}

double Wall::computeAverageLight() {
    if (!wallFaces) return 0;
    double lights = 0;
    std::int64_t drawn = 0;
    for (const auto& f : *wallFaces) {
        if (!f) continue;
        lights += f->light_count;
        drawn += f->draw_count;
    }
    // Nothing drawn: no light seen, rather than a quotient that is not a number.
    average_light = drawn == 0 ? 0.0 : lights / double(drawn);
    return average_light;
}

// ---- shadow projection ----

namespace {

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The repair neighbours of each corner, in the order they are tried.
constexpr int NEIGHBOURS[4][2] = {{1, 3}, {0, 2}, {1, 3}, {2, 0}};

// Whether clipping the projection by the open unit square (sides t > 0, s < 1, t < 1, s > 0, in
// that order) would leave nothing, told without clipping, as it is for most casters: every corner
// fails the first side's test (exactly that test), or lies beyond a later side by a margin far
// above the rounding of the crossings the sides before it add (a few ulps of the largest
// coordinate). Otherwise the clipper decides.
bool clippedAway(const double (&st)[4][2]) {
    bool below = true;
    for (const auto& p : st) below = below && !(p[1] > 0);
    if (below) return true;
    double largest = 0;
    for (const auto& p : st) {
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return false;
        largest = std::max({largest, std::abs(p[0]), std::abs(p[1])});
    }
    const double margin = 1e-9 * (1 + largest);
    bool left = true, right = true, above = true;
    for (const auto& p : st) {
        left = left && p[0] <= -margin;
        right = right && p[0] >= 1 + margin;
        above = above && p[1] >= 1 + margin;
    }
    return left || right || above;
}

}  // namespace

Wall::Receiver Wall::receiver() const {
    Receiver r{};
    const double n[3] = {nx, ny, nz};
    const double W[4][3] = {{v0_x, v0_y, v0_z}, {v1_x, v1_y, v1_z}, {v2_x, v2_y, v2_z}, {v3_x, v3_y, v3_z}};
    std::memcpy(r.n, n, sizeof n);
    std::memcpy(r.W, W, sizeof W);
    for (int a = 0; a < 3; ++a) {
        r.shift[a] = (W[0][a] == 0 && W[1][a] == 0 && W[3][a] == 0) ? 0.1 : 0.0;
        for (int i = 0; i < 4; ++i) r.Ws[i][a] = W[i][a] + r.shift[a];
    }
    r.D = det3(r.Ws[0], r.Ws[1], r.Ws[2]);
    const double scaleD = std::sqrt(dot(r.Ws[0], r.Ws[0]) * dot(r.Ws[1], r.Ws[1]) * dot(r.Ws[2], r.Ws[2]));
    r.byDeterminant = std::abs(r.D) > 1e-12 * scaleD;
    r.nW0 = dot(n, W[0]);
    return r;
}

bool Wall::castLightAgainstWall(const std::shared_ptr<VLight>& light, const std::shared_ptr<Wall>& caster,
                                bool permanent, double p0x, double p0y, double p0z, double p1x, double p1y,
                                double p1z, double p2x, double p2y, double p2z, double p3x, double p3y, double p3z,
                                bool blur, double blurX, double blurY, double blurZ) {
    if (!light) return false;
    return castLightAgainstWall(receiver(), light, caster, permanent, p0x, p0y, p0z, p1x, p1y, p1z, p2x, p2y, p2z,
                                p3x, p3y, p3z, blur, blurX, blurY, blurZ);
}

bool Wall::castLightAgainstWall(const Receiver& r, const std::shared_ptr<VLight>& light,
                                const std::shared_ptr<Wall>& caster, bool permanent, double p0x, double p0y,
                                double p0z, double p1x, double p1y, double p1z, double p2x, double p2y, double p2z,
                                double p3x, double p3y, double p3z, bool blur, double blurX, double blurY,
                                double blurZ) {
    if (!light) return false;
    const double L[3] = {light->x, light->y, light->z};
    const double (&n)[3] = r.n;
    const double (&W)[4][3] = r.W;
    const double P[4][3] = {{p0x, p0y, p0z}, {p1x, p1y, p1z}, {p2x, p2y, p2z}, {p3x, p3y, p3z}};

    // 1-2. Where each corner's ray from the light meets the receiver's plane. A ray parallel to the
    // plane (or a parameter that is not finite) counts as behind the light.
    const double N = r.nW0 - dot(n, L);
    double k[4], k1[4];
    int behind = 0;
    for (int i = 0; i < 4; ++i) {
        const double dir[3] = {P[i][0] - L[0], P[i][1] - L[1], P[i][2] - L[2]};
        const double den = dot(n, dir);
        k[i] = den == 0 ? -1.0 : N / den;
        if (!std::isfinite(k[i])) k[i] = -1.0;
        if (k[i] < 0) ++behind;
        k1[i] = k[i];
    }
    if (behind > 2) return false;
    // A corner in front of the light keeps its parameter through the repair below, so one short of
    // the receiver fails the test of step 5 whatever the rest do: told before projecting.
    for (double ki : k1) {
        if (ki > 0 && !(ki >= SH_TOLERANCE_MAX)) return false;
    }

    // 3. Projections.
    double Q[4][3];
    for (int i = 0; i < 4; ++i) {
        for (int a = 0; a < 3; ++a) Q[i][a] = L[a] + k[i] * (P[i][a] - L[a]);
    }

    // 4. Corners behind the light (or on its plane) are moved far out along their caster edge.
    if (behind > 0) {
        auto s = sector.lock();
        auto m = s ? s->owner.lock() : nullptr;
        const double E = m ? double(m->width) + double(m->height) + double(m->depth) : 0.0;
        for (int i = 0; i < 4; ++i) {
            if (!(k1[i] <= 0)) continue;
            int b = -1;
            for (int c : NEIGHBOURS[i]) {
                if (k1[c] > 0) {
                    b = c;
                    break;
                }
            }
            if (b < 0) return false;
            double X[3] = {0, 0, 0};
            double kk = -1;
            double scale = 1;
            for (int j = 0; j <= 8; ++j, scale *= 0.5) {
                for (int a = 0; a < 3; ++a) X[a] = P[b][a] + (P[i][a] - P[b][a]) * scale;
                const double dir[3] = {X[0] - L[0], X[1] - L[1], X[2] - L[2]};
                kk = N / dot(n, dir);
                if (kk > 0 && std::isfinite(kk)) break;
            }
            if (!std::isfinite(kk)) kk = -1.0;
            for (int a = 0; a < 3; ++a) {
                const double q = L[a] + kk * (X[a] - L[a]);
                Q[i][a] = q + (q - Q[b][a]) * E;
            }
            k[i] = kk;
        }
    }

    // 5. The receiver lies at or beyond every caster corner as seen from the light.
    for (double ki : k) {
        if (!(ki >= SH_TOLERANCE_MAX)) return false;
    }

    // 6. The projections in the receiver's parameters.
    double st[4][2];
    {
        const double (&Ws)[4][3] = r.Ws;
        double Qs[4][3];
        for (int a = 0; a < 3; ++a) {
            for (int i = 0; i < 4; ++i) Qs[i][a] = Q[i][a] + r.shift[a];
        }
        if (r.byDeterminant) {
            const double D = r.D;
            // The t parameters first: every corner at or below t = 0 leaves nothing after the
            // clip's first side, whatever the s parameters are (most casters).
            bool below = true;
            for (int i = 0; i < 4; ++i) {
                st[i][1] = det3(Ws[0], Ws[1], Qs[i]) / D;
                below = below && !(st[i][1] > 0);
            }
            if (below) return false;
            for (int i = 0; i < 4; ++i) st[i][0] = det3(Ws[0], Qs[i], Ws[3]) / D;
        } else {
            // A receiver whose plane runs through the grid origin: solve in its plane.
            for (int i = 0; i < 4; ++i) parameterSolve(W[0], W[1], W[3], Q[i], st[i][0], st[i][1]);
        }
    }

    // 7. Clip by the unit square: too little of the shadow on the receiver makes none.
    // The clipped polygon only decides, so it is clipped by value: no pool vertex is taken, none
    // is left behind, nothing is allocated.
    static constexpr double UNIT_SQUARE[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (clippedAway(st)) return false;
    ClipManager::ClipPoints clipped;
    ClipManager::clipQuadrilateralPoints(st, UNIT_SQUARE, clipped);
    bool keep = clipped.n >= 3;
    if (keep && clipped.n <= 5) {
        keep = !IsometricUtils::parallelogramAreaIsTiny(clipped.x[0], clipped.y[0], clipped.x[1], clipped.y[1],
                                                        clipped.x[2], clipped.y[2]);
    }
    if (!keep) return false;

    // 8. The record. One enclosing the whole receiver has no flagged edge and shades all of it.
    auto self = std::static_pointer_cast<Wall>(shared_from_this());
    auto shadow = newShadow(self, light, st);
    shadow->optimize(self);

    // 9-10. Blur, store, caster.
    if (blur) {
        shadow->solidBlur = true;
        shadow->blur_gx = blurX;
        shadow->blur_gy = blurY;
        shadow->blur_gz = blurZ;
        const double dx = p2x - p0x, dy = p2y - p0y, dz = p2z - p0z;
        shadow->blur_len = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    (permanent ? light->shadows : light->temp_shadows).push_back(shadow);
    shadow->caster = caster;
    if (caster && !caster->solid_wall) shadow->solid = false;
    return true;
}
