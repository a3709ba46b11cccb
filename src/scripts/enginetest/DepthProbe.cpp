/*
 * Checks, case by case, whether things in an isometric map are drawn in the right depth order.
 * Once the map has loaded chunk by chunk and the walkers are placed, each case points the camera
 * at one sector, lets the draw stack update for some frames and then judges a front thing against
 * a back thing. The judgement is made three ways: by the engine's own sort key, by a naive sum of
 * grid coordinates, and by the pixel the stage really shows where the two overlap. A drawing
 * listener only raises a flag; the logic step does the work, so nothing is loaded or judged while
 * drawing. The tallies of right answers are traced at the end.
 */
#include "scripts/enginetest/DepthProbe.h"

#include "scripts/enginetest/IsoProbeKit.h"
#include "scripts/enginetest/ProbeMapLoad.h"
#include "scripts/enginetest/ProbeListeners.h"

#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/map/Subsector.h"
#include "isometric/actor/VActor.h"
#include "isometric/render/VCamera.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "platform/geom/Rectangle.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace scripts::enginetest {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

const std::string DEPTH_PROBE_PREFIX = "DepthProbe: ";

// What a case compares: a wall face facing along an axis through a grid point (relative to the
// sector's first cell), or the walker standing in the sector.
struct Target {
    // Face uses the axis and the point; Walker ignores both, which is why the walker rows in the
    // table hold zeros.
    enum Kind { Face, Walker } kind;
    int axis;  // 0 x, 1 y, 2 z: the face's normal points along +axis
    // Only x is shifted by the sector's own start when a target is looked up; y and z are compared
    // as written. With a sector starting at x 200, a target x of 40 is looked for at 240.
    double x, y, z;
};
struct Case {
    const char* what;
    Target front, back;
};
// A row's index is also the index of the map sector it is judged in, so the rows must stay in the
// order of the map's sectors, and a new row needs a sector at the same index.
constexpr Case CASES[] = {
    {"a pillar before a long back wall", {Target::Face, 1, 40, 48, 40}, {Target::Face, 1, 96, 16, 16}},
    {"a pillar before a long side wall", {Target::Face, 0, 48, 40, 40}, {Target::Face, 0, 16, 96, 16}},
    {"a platform's top over a floor strip", {Target::Face, 2, 40, 24, 16}, {Target::Face, 2, 16, 96, 0}},
    {"a walker on a step before a side wall", {Target::Walker, 0, 0, 0, 0}, {Target::Face, 0, 16, 80, 16}},
    {"a walker on the corner of a floor", {Target::Walker, 0, 0, 0, 0}, {Target::Face, 2, 48, 48, 0}},
    {"control: a pillar before a pillar", {Target::Face, 2, 56, 56, 32}, {Target::Face, 1, 40, 48, 16}},
};
constexpr std::size_t CASE_COUNT = sizeof CASES / sizeof CASES[0];

// Slack for both normals and coordinates. A flat face has no extent along its normal, so without
// slack a small rounding difference would put a target point off its face.
constexpr double DEPTH_TOLERANCE = 0.01;

// Builds a label from the signs of the normal's parts that are not near zero: (0, 0, 1) gives
// "+z", and a slanted normal pointing along both x and y gives "+x+y".
std::string axisName(const Wall& w) {
    const double n[3] = {w.nx, w.ny, w.nz};
    std::string out;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(n[i]) < DEPTH_TOLERANCE) continue;
        out += std::string(n[i] > 0 ? "+" : "-") + "xyz"[i];
    }
    return out.empty() ? "?" : out;
}

// The wall faces along +axis and its corners' box holds the point.
bool holds(const Wall& w, int axis, double x, double y, double z) {
    // A unit normal is assumed: only a part of at least 0.99 along the axis passes, so slanted
    // faces and those facing the opposite way are refused before their corners are looked at.
    const double n[3] = {w.nx, w.ny, w.nz};
    if (n[axis] < 1 - DEPTH_TOLERANCE) return false;
    const double p[3] = {x, y, z};
    const double c[4][3] = {{w.v0_x, w.v0_y, w.v0_z}, {w.v1_x, w.v1_y, w.v1_z}, {w.v2_x, w.v2_y, w.v2_z}, {w.v3_x, w.v3_y, w.v3_z}};
    for (int i = 0; i < 3; ++i) {
        // The test is against the box around the four corners. For example, a face with x 32 to
        // 48, y 48 and z 32 to 48 holds (40, 48, 40) but not (40, 48, 56).
        const double lo = std::min({c[0][i], c[1][i], c[2][i], c[3][i]}), hi = std::max({c[0][i], c[1][i], c[2][i], c[3][i]});
        if (p[i] < lo - DEPTH_TOLERANCE || p[i] > hi + DEPTH_TOLERANCE) return false;
    }
    return true;
}

// One thing of a sector in both orders: a wall (a floor counts by its sub-floor's box in the naive
// order), or a walker.
struct Item {
    std::string name;
    std::shared_ptr<Wall> wall;
    std::shared_ptr<VActor> actor;
    // The engine's drawing order: the layer, walls below actors in it, then the walls' rank and
    // the actors' x + y + z.
    std::tuple<std::int32_t, int, double> engineKey() const {
        // Tuples compare from the left, so the layer decides first: an actor on layer 2 comes
        // before a wall on layer 3. Within one layer the 0 or 1 puts walls first, so a wall's rank
        // is never weighed against an actor's coordinate sum.
        if (actor) return {actor->layerIndex, 1, actor->gx + actor->gy + actor->gz};
        return {wall->layerIndex, 0, wall->drawStackPosition};
    }
    // A negative layer or rank counts as not sorted. The key would still compare such a thing, as
    // the lowest, so the judgement asks this as well before it trusts the comparison.
    bool engineOrdered() const {
        return actor ? actor->layerIndex >= 0 : wall->layerIndex >= 0 && wall->drawStackPosition >= 0;
    }
    double naiveSum() const {
        if (actor) return actor->gx + actor->gy + actor->gz;
        // A wall whose subsector is gone or was never set falls back to its own centre.
        if (auto s = wall->subsector.lock()) return double(s->center_x) + s->center_y + s->center_z;
        return wall->center_x + wall->center_y + wall->center_z;
    }
    std::string engineText() const {
        if (actor) return name + " layer " + std::to_string(actor->layerIndex);
        return name + " layer " + std::to_string(wall->layerIndex) + " rank " + std::to_string(wall->drawStackPosition);
    }
    // What the thing shows on the stage: the wall's face images, or the walker's engine actor.
    std::vector<const platform::display::DisplayObject*> images() const {
        // The pointers own nothing; they are meant for immediate use while the item's wall or
        // actor is still held.
        std::vector<const platform::display::DisplayObject*> out;
        if (actor) {
            // An engine actor drawn only while its drawing is enabled.
            if (auto owner = actor->owner.lock(); owner && owner->drawsImage()) out.push_back(owner.get());
            return out;
        }
        if (!wall->wallFaces) return out;
        for (const auto& f : *wall->wallFaces)
            if (f && f->instance) out.push_back(f->instance.get());
        return out;
    }
};

// Walls marked not visible are left out, so a target on a hidden wall is reported as not found.
// Walkers are matched by the very sector object they stand in.
std::vector<Item> itemsOf(const Sector& sector, const std::vector<std::shared_ptr<VActor>>& walkers) {
    std::vector<Item> items;
    if (sector.renderer) {
        for (const auto& w : sector.renderer->visibleWalls) {
            if (!w || !w->visible) continue;
            items.push_back({"wall " + std::to_string(w->id) + " " + axisName(*w), w, nullptr});
        }
    }
    for (const auto& va : walkers)
        if (va && va->sector.get() == &sector) items.push_back({"walker", nullptr, va});
    return items;
}

// The one thing the target names. A point two walls hold (a shared edge or corner) names
// neither: the pick would follow the list's order, not the case.
struct Found {
    const Item* item = nullptr;
    int count = 0;
};
// The result points into the given list, which must outlive it and stay unchanged. Counting goes
// on after the first match so that the caller can tell a unique hit from an ambiguous one.
Found find(const std::vector<Item>& items, const Target& t, double x0) {
    Found out;
    for (const auto& i : items) {
        if (t.kind == Target::Walker ? i.actor != nullptr : i.wall && holds(*i.wall, t.axis, x0 + t.x, t.y, t.z)) {
            if (!out.item) out.item = &i;
            ++out.count;
        }
    }
    return out;
}

// The images' pixels: opaque ones only, over the stage bounds of whatever is shown.
struct Shown {
    std::vector<OwnImage> parts;
    platform::geom::Rectangle box;
    bool any = false;
    // The opaque pixel the thing draws at the stage point, else none.
    std::optional<std::uint32_t> at(int x, int y) const {
        // The parts are tried in list order and the first opaque one wins. Partly transparent
        // pixels are passed over, since on the stage they would be blended with what lies behind
        // and could not be compared exactly.
        for (const auto& p : parts) {
            const auto c = p.at(x, y);
            if ((c >> 24) == 0xFF) return c;
        }
        return std::nullopt;
    }
};

// With no stage, or with no image shown at a positive size, the result stays empty with its flag
// false, and its box must not be used.
Shown shownOf(const Item& item) {
    Shown s;
    auto* stage = com::quorbel::Engine::state().stage;
    if (!stage) return s;
    for (const auto* o : item.images()) {
        if (!o || !shownOnStage(*o)) continue;
        const auto b = o->getBounds(stage);
        if (b.width <= 0 || b.height <= 0) continue;
        s.parts.push_back(ownImage(*o, b));
        if (!s.any) {
            s.box = b;
        } else {
            // The far edges are worked out before the near ones move, because they depend on the
            // old x and y. Boxes spanning x 0 to 10 and 5 to 25 join into x 0 with width 25.
            const double x1 = std::max(s.box.x + s.box.width, b.x + b.width), y1 = std::max(s.box.y + s.box.height, b.y + b.height);
            s.box.x = std::min(s.box.x, b.x);
            s.box.y = std::min(s.box.y, b.y);
            s.box.width = x1 - s.box.x;
            s.box.height = y1 - s.box.y;
        }
        s.any = true;
    }
    return s;
}

}  // namespace

DepthProbe::DepthProbe(std::int32_t unused, Engine* engine) : SceneScript(unused, engine) {}

DepthProbe::~DepthProbe() = default;

void DepthProbe::init() {
    // Without an engine no listener is added, so the step never runs and the loader, which is
    // created further down, is never touched.
    if (!Script::engine()) {
        TRACE(DEPTH_PROBE_PREFIX + "there is no engine; nothing to drive");
        return;
    }
    // The listeners hold the scene weakly, so they do not keep it alive. Taking the pointer this
    // way requires the scene to be owned by a shared pointer already, as the factory below makes
    // it.
    const std::weak_ptr<DepthProbe> weak = std::static_pointer_cast<DepthProbe>(shared_from_this());
    addWhenUpdatedListener(nullptr, stepListener(weak, &DepthProbe::step));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->frameDue = true;
                               return Dynamic();
                           }));
    load = std::make_unique<ProbeMapLoad>(DEPTH_PROBE_PREFIX, MAP, RENDERING_LAYER);
    // Errors recorded before this scene began are skipped; only later ones are traced.
    errorsSeen = IsoErrors::state().errorStrings.size();
    headless = Script::engine()->root->isHeadless();
    TRACE(DEPTH_PROBE_PREFIX + "ready");
}

// Once per logic step; the work goes once per drawn frame, outside the drawing.
void DepthProbe::step() {
    if (frameDue) {
        // Lowered before the work, so several logic steps between two drawings still do the work
        // once.
        frameDue = false;
        frame();
    }
    const auto& errors = IsoErrors::state().errorStrings;
    // A list shorter than the count already traced must have been emptied or cut, so reading
    // starts again from its beginning.
    if (errorsSeen > errors.size()) errorsSeen = 0;
    for (; errorsSeen < errors.size(); ++errorsSeen)
        TRACE(DEPTH_PROBE_PREFIX + "frame " + std::to_string(frames) + ": error " + errors[errorsSeen]);
}

// Each drawn frame: a chunk of the load, or the draw stack's update in the case shown and, once
// it has settled, the case's judgement and the next case.
void DepthProbe::frame() {
    ++frames;
    switch (stage) {
        case Stage::Load:
            // Neither finished nor failed means that more chunks remain, and the next frame goes
            // on. On success the map must be stored before the walkers are placed, because placing
            // them reads it.
            if (load->step()) {
                map = load->map();
                placeWalkers();
                stage = Stage::Cases;
                current = 0;
                showCase();
            } else if (load->failed()) {
                stage = Stage::Done;
                Script::exitGame();
            }
            break;
        case Stage::Cases:
            MapDrawStack::update();
            // The update above runs before this count, so the judgement falls right after update
            // number SETTLE_FRAMES of the case.
            if (++settled < SETTLE_FRAMES) break;
            judgeCase();
            // The index is tested before the next case is shown, since showing one reads the table
            // at that index.
            if (++current < CASE_COUNT) {
                showCase();
            } else {
                finish();
            }
            break;
        case Stage::Done: break;
    }
}

void DepthProbe::placeWalkers() {
    auto vat = ResourceHandler::getVActorTypeByName(WALKER_VACTOR);
    auto type = Script::getActorTypeByName(WALKER_TYPE);
    auto list = type ? Script::getActorsOfType(type) : nullptr;
    // The run goes on without walkers; the two walker cases then find no front thing and are
    // traced as wrong.
    if (!vat || !list) {
        TRACE(DEPTH_PROBE_PREFIX + "no isometric actor type " + WALKER_VACTOR + " or no placed " + WALKER_TYPE +
              "; no walkers");
        return;
    }
    for (const auto& owner : list->items) {
        auto va = placeOnCell(owner, vat, *map);
        if (!va) continue;
        va->positionUpdate();
        walkers.push_back(va);
        TRACE(DEPTH_PROBE_PREFIX + "walker at " + point(va->gx, va->gy, va->gz) + " in sector " +
              std::to_string(va->sector ? va->sector->id : -1) + " on layer " + std::to_string(va->layerIndex));
    }
}

void DepthProbe::showCase() {
    // Each case counts its settling frames afresh, because the camera has just moved.
    settled = 0;
    const auto sector = current < map->sectors.size() ? map->sectors[current] : nullptr;
    VCamera::setCameraToSector(sector, true);
    TRACE(DEPTH_PROBE_PREFIX + "case " + std::to_string(current + 1) + ", " + CASES[current].what +
          ": camera to sector " + std::to_string(sector ? sector->id : -1));
}

// The early returns add nothing to the tallies, and the final line still divides by all the cases,
// so a case that cannot be judged counts against the result.
void DepthProbe::judgeCase() {
    const std::string at = DEPTH_PROBE_PREFIX + "case " + std::to_string(current + 1) + ": ";
    const auto sector = current < map->sectors.size() ? map->sectors[current] : nullptr;
    if (!sector) {
        TRACE(at + "no sector; wrong");
        return;
    }
    const auto items = itemsOf(*sector, walkers);
    const double x0 = sector->v0_x;
    const Found frontFound = find(items, CASES[current].front, x0), backFound = find(items, CASES[current].back, x0);
    for (const auto& [which, found] : {std::pair{"front", frontFound}, std::pair{"back", backFound}}) {
        // Past this loop both counts are exactly one, which is what makes the two item pointers
        // below non-null.
        if (found.count == 1) continue;
        TRACE(at + (found.count == 0 ? "no " + std::string(which) + " thing among " + std::to_string(items.size())
                                     : std::to_string(found.count) + " things hold the " + which + " point") +
              "; wrong");
        return;
    }
    const Item* front = frontFound.item;
    const Item* back = backFound.item;

    // The engine's order: what it draws first, first; the unsorted at the start.
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so things with equal keys keep the order in which they were listed.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return items[a].engineKey() < items[b].engineKey(); });
    std::string text;
    for (auto i : order) text += (text.empty() ? "" : ", ") + items[i].engineText();
    TRACE(at + "engine order: " + text);
    text.clear();
    for (const auto& s : sector->subsectors) {
        if (!s) continue;
        auto floor = s->floor;
        text += (text.empty() ? "" : ", ") + std::string("wall ") + std::to_string(floor ? floor->id : -1) + " layer " +
                std::to_string(s->layerIndex);
    }
    TRACE(at + "sub-floors: " + (text.empty() ? "none" : text));

    // The naive order: by the grid sum alone, ties as listed.
    std::iota(order.begin(), order.end(), 0);
    // The index breaks ties, which makes the order repeatable although this sort is not stable:
    // sums 96, 80, 96 at indexes 0, 1, 2 come out as 1, 0, 2.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const double sa = items[a].naiveSum(), sb = items[b].naiveSum();
        return sa != sb ? sa < sb : a < b;
    });
    text.clear();
    for (auto i : order) text += (text.empty() ? "" : ", ") + items[i].name + " " + num(items[i].naiveSum());
    TRACE(at + "naive order: " + text);

    // The comparison is strict: equal keys leave the order undecided and count as wrong. The same
    // goes for equal sums in the naive order.
    const bool engineOk = front->engineOrdered() && back->engineOrdered() && back->engineKey() < front->engineKey();
    const bool naiveOk = back->naiveSum() < front->naiveSum();
    engineRight += engineOk;
    naiveRight += naiveOk;
    TRACE(at + "front " + front->name + ", back " + back->name + ": engine order " + (engineOk ? "right" : "wrong") +
          " (" + front->engineText() + " against " + back->engineText() + "), naive order " + (naiveOk ? "right" : "wrong") +
          " (" + num(front->naiveSum()) + " against " + num(back->naiveSum()) + ")");

    // A stage point where both draw an opaque pixel and the two differ: the middle one of them.
    const Shown f = shownOf(*front), b = shownOf(*back);
    if (!f.any || !b.any) {
        TRACE(at + "pixel: the " + (f.any ? "back" : "front") + " thing has no image on the stage; wrong");
        return;
    }
    // The overlap of the two boxes, widened to whole pixels, with the far edge excluded. Left
    // edges 10.4 and 12.6 with right edges 30.2 and 28.5 give x from 12 up to 28. Boxes that do
    // not meet yield no pixel to compare.
    const int x0s = int(std::floor(std::max(f.box.x, b.box.x))), y0s = int(std::floor(std::max(f.box.y, b.box.y)));
    const int x1s = int(std::ceil(std::min(f.box.x + f.box.width, b.box.x + b.box.width)));
    const int y1s = int(std::ceil(std::min(f.box.y + f.box.height, b.box.y + b.box.height)));
    std::vector<std::pair<int, int>> both;
    for (int y = y0s; y < y1s; ++y) {
        for (int x = x0s; x < x1s; ++x) {
            // Pixels where both have the same colour are dropped, since they could not tell which
            // thing is on top. Requiring a stage pixel here is what allows the values to be read
            // unchecked below.
            const auto pf = f.at(x, y), pb = b.at(x, y);
            if (pf && pb && *pf != *pb && stagePixel(x, y)) both.emplace_back(x, y);
        }
    }
    if (both.empty()) {
        TRACE(at + "pixel: the two do not overlap on the stage; wrong");
        return;
    }
    // The list runs row by row, so the middle entry tends to lie away from the overlap's first and
    // last rows; with five entries it is index 2, with one it is index 0.
    const auto [px, py] = both[both.size() / 2];
    const auto shown = *stagePixel(px, py);
    const auto pf = *f.at(px, py), pb = *b.at(px, py);
    // The colours must match exactly. If a third thing covers the point, the stage may match
    // neither colour, which is traced apart from the back showing through.
    const bool pixelOk = shown == pf;
    pixelsRight += pixelOk;
    TRACE(at + "pixel at " + std::to_string(px) + "," + std::to_string(py) + ": the stage shows " + colour(shown) +
          ", the front's own " + colour(pf) + ", the back's " + colour(pb) + ": " +
          (pixelOk ? "right" : shown == pb ? "wrong, the back shows" : "wrong, neither shows"));
}

void DepthProbe::finish() {
    // From here each frame does nothing more, though the logic step goes on tracing new errors
    // while a window stays open.
    stage = Stage::Done;
    const auto n = std::to_string(CASE_COUNT);
    TRACE(DEPTH_PROBE_PREFIX + "engine order right in " + std::to_string(engineRight) + " of " + n +
          " cases, naive order in " + std::to_string(naiveRight) + ", the stage's pixel in " +
          std::to_string(pixelsRight));
    // A window stays on the last case until it is closed, for a look or a screenshot.
    if (headless) Script::exitGame();
}

}  // namespace scripts::enginetest

using scripts::enginetest::DepthProbe;

// Makes the scene creatable by its name. The factory passes no engine, and the scene's start asks
// the script layer for the current one instead.
ORVINT_REGISTER_CLASS(DepthProbe, "scripts.enginetest.DepthProbe", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<DepthProbe>(0, nullptr); });
}
