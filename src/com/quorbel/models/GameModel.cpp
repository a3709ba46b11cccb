/*
 * Turns the stored game settings into the model the engine works with: tile shapes, atlases,
 * autotile formats, groups, colliding pairs and game attributes. The constructor runs the readers,
 * derives the collision matrix and lists from groups and pairs, publishes the matrix in the shared
 * state and finally drops the settings reader, so the data can be read only once. A faulty shape
 * or autotile format is traced and left out, while a wrong root or a malformed attribute stops the
 * load. loadScenes treats the scene list in the same read-once way. groupsCollide and collidesWith
 * answer from the shared state and never start a load.
 */
#include "com/quorbel/models/GameModel.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/io/ShapeReader.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsList.h"
#include "platform/core/Error.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>

namespace com::quorbel::models {

using io::mbs::MbsMapElement;
using platform::core::Dynamic;

namespace {

constexpr const char* GAME_MODEL_CLASS = "GameModel";
// Tile shapes are stored in pixels and scaled by this on both axes.
constexpr double SHAPE_SCALE = 3.1;

// Nested values deeper than this are taken as a loop in a damaged file.
constexpr int MAX_VALUE_DEPTH = 64;

// A stored value as a plain value: lists and maps are copied out of the file, so they outlive
// the reader, which is dropped once the model is read.
Dynamic plainValue(const Dynamic& stored, int depth) {
    // The attribute itself has depth 0, so a value at depth 64 is still read and one at 65 fails.
    // Without the limit a loop would recurse until the stack ran out.
    if (depth > MAX_VALUE_DEPTH) {
        platform::core::fail(std::string(Data::GAME_FILE) + ": a game attribute nests more than " +
                             std::to_string(MAX_VALUE_DEPTH) + " values deep");
    }
    auto object = stored.getObjectAs<::mbs::core::MbsObject>();
    // Numbers, strings and other values that are no file object need no copying.
    if (!object) return stored;
    if (auto* list = dynamic_cast<::mbs::io::MbsDynamicList*>(object.get())) {
        Dynamic out = Dynamic::array();
        // readObject takes no index and moves through the list by itself, so it has to be called
        // exactly once per element.
        for (int i = 0, n = list->length(); i < n; ++i) out.push(plainValue(list->readObject(), depth + 1));
        return out;
    }
    auto* list = dynamic_cast<::mbs::io::MbsList*>(object.get());
    // A map is stored as a list of map elements. The record type is tested first because the
    // static_cast below relies on it.
    if (list && list->type == MbsMapElement::recordType()) {
        Dynamic out = Dynamic::map();
        for (int i = 0, n = list->length(); i < n; ++i) {
            auto* e = static_cast<MbsMapElement*>(list->getNextObject());
            std::string key = e->getKey();
            out.set(key, plainValue(e->getValue(), depth + 1));
        }
        return out;
    }
    // Lists of any other record type end up here too.
    platform::core::fail(std::string(Data::GAME_FILE) + ": a game attribute is neither a value, a list nor a map");
}

}  // namespace

GameModel::GameModel() {
    Data& data = Data::get();
    // The reader is dropped at the end of a successful construction, so a second model needs Data
    // to hold a new one.
    if (!data.gameMbs) platform::core::fail(std::string(Data::GAME_FILE) + ": the game settings were read already");
    auto game = data.gameMbs->getRoot().getObjectAs<io::mbs::MbsGame>();
    if (!game) platform::core::fail(std::string(Data::GAME_FILE) + ": the root is not a game record");

    shapes = readShapes(*game);
    atlases = readAtlases(*game);
    autotileFormats = readAutotileFormats(*game);
    groups = readGroups(*game);
    groupsCollidesWith.clear();
    collisionGroups = readCollisionGroups(*game);
    // Needs groups and collisionGroups, both read above, and fills groupsCollidesWith, which was
    // cleared for it. The matrix stays local because reading the attributes can still fail.
    auto matrix = buildCollisions();
    gameAttributes = readGameAttributes(*game);
    // Only a model that was read whole replaces the matrix of the one before.
    state().collisionMap = std::move(matrix);
    // Last, because the readers above work on it. After an exception it is still there and the
    // model can be tried again.
    data.gameMbs.reset();
}

std::vector<b2Vec2> GameModel::shapeVertices(const std::vector<platform::geom::Point>& points) {
    std::vector<b2Vec2> v;
    v.reserve(points.size());
    // A stored point (10, 20) becomes (31, 62). The factor is positive and equal on both axes, so
    // scaling does not change the direction in which the corners run.
    for (const auto& p : points) v.emplace_back(static_cast<float>(p.x * SHAPE_SCALE), static_cast<float>(p.y * SHAPE_SCALE));
    io::ShapeReader::EnsureCorrectVertexDirection(v);
    return v;
}

// Returns null with the reason in `why`. readShapes puts that text right after "collision shape
// <id>", so a reason has to begin with a verb, as in "has a convex hull of".
std::shared_ptr<b2PolygonShape> GameModel::tilePolygon(const std::vector<platform::geom::Point>& points, std::string& why) {
    std::vector<b2Vec2> v = shapeVertices(points);
    why = io::ShapeReader::polygonFault(v);
    if (!why.empty()) return nullptr;
    // The limit counts hull corners, not stored points: with a limit of 8, ten points of which two
    // lie inside the outline are still accepted.
    if (v.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) {
        // Box2D would keep the hull of the points anyway; it only refuses to be handed more.
        v = io::ShapeReader::convexHull(v);
        if (v.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) {
            why = "has a convex hull of " + std::to_string(v.size()) + " corners (at most " +
                  std::to_string(b2_maxPolygonVertices) + ")";
            return nullptr;
        }
    }
    auto shape = std::make_shared<b2PolygonShape>();
    shape->Set(v.data(), static_cast<int>(v.size()));
    return shape;
}

std::map<std::int32_t, std::shared_ptr<b2PolygonShape>> GameModel::readShapes(io::mbs::MbsGame& game) {
    std::map<std::int32_t, std::shared_ptr<b2PolygonShape>> out;
    auto& list = game.getShapes();
    for (auto* s : list) {
        const std::int32_t id = s->getId();
        const auto points = io::ShapeReader::readPoints(s->getPoints());
        std::string why;
        auto polygon = tilePolygon(points, why);
        if (!polygon) {
            // The last record of an ID is the one meant: an earlier shape of it does not stand in.
            out.erase(id);
            TRACE_CLASS(GAME_MODEL_CLASS, std::string(Data::GAME_FILE) + ": collision shape " + std::to_string(id) +
                                              " " + why + "; tiles naming it get no collision shape");
            continue;
        }
        out[id] = std::move(polygon);
    }
    return out;
}

std::map<std::int32_t, AtlasPtr> GameModel::readAtlases(io::mbs::MbsGame& game) {
    std::map<std::int32_t, AtlasPtr> out;
    auto& list = game.getAtlases();
    for (auto* a : list) {
        const std::int32_t id = a->getId();
        std::string name = a->getName();
        const bool allScenes = a->getAllScenes();
        std::vector<std::int32_t> members;
        auto& ids = a->getMembers();
        const int m = ids.length();
        // A negative length would turn into an enormous size_t in reserve; as 0 it gives an atlas
        // without members, since the loop below does not run either.
        members.reserve(static_cast<std::size_t>(std::max(m, 0)));
        for (int k = 0; k < m; ++k) members.push_back(ids.readInt());
        // Of several atlases with the same ID the last one stays.
        out[id] = std::make_shared<Atlas>(id, std::move(name), allScenes, std::move(members));
    }
    return out;
}

std::map<std::int32_t, scene::AutotileFormatPtr> GameModel::readAutotileFormats(io::mbs::MbsGame& game) {
    using scene::Corners;
    // One entry for each value a flag byte can take, 0 to 255.
    constexpr std::size_t FLAG_BYTES = 256;
    std::map<std::int32_t, scene::AutotileFormatPtr> out;
    auto& list = game.getAutotileFormats();
    for (auto* f : list) {
        std::string name = f->getName();
        const std::int32_t id = f->getId();
        const std::int32_t across = f->getAcross();
        const std::int32_t down = f->getDown();

        std::vector<scene::CornersPtr> corners;
        auto& cornerList = f->getCorners();
        for (auto* c : cornerList) {
            corners.push_back(std::make_shared<Corners>(io::ShapeReader::readPoint(c->getTopLeft()),
                                                        io::ShapeReader::readPoint(c->getTopRight()),
                                                        io::ShapeReader::readPoint(c->getBottomLeft()),
                                                        io::ShapeReader::readPoint(c->getBottomRight())));
        }

        // Layouts shared by flag bytes are the same object: the format collapses them by identity.
        std::vector<scene::CornersPtr> layouts;
        std::string fault;
        auto& flags = f->getFlags();
        const int flagCount = flags.length();
        for (int k = 0; k < flagCount; ++k) {
            const std::int32_t index = flags.readInt();
            // Tested after readInt, so surplus flags are still read from the list but not stored.
            if (static_cast<std::size_t>(k) >= FLAG_BYTES) continue;
            if (index < 0 || static_cast<std::size_t>(index) >= corners.size()) {
                // Only the first bad flag is kept for the trace; a damaged record could otherwise
                // name hundreds.
                if (fault.empty()) {
                    fault = "flag byte " + std::to_string(k) + " names corner set " + std::to_string(index) + " of " +
                            std::to_string(corners.size());
                }
                // Holds the place, so that position k still belongs to flag byte k and the count
                // below is not reported as too short.
                layouts.push_back(nullptr);
                continue;
            }
            layouts.push_back(corners[static_cast<std::size_t>(index)]);
        }
        if (fault.empty() && layouts.size() < FLAG_BYTES) {
            fault = "has " + std::to_string(std::max(flagCount, 0)) + " flags (expected 256, one per neighbour combination)";
        }
        if (fault.empty() && (across < 1 || down < 1)) {
            fault = "is " + std::to_string(across) + " x " + std::to_string(down) + " tiles (expected 1 or more each)";
        }
        const std::string what = std::string(Data::GAME_FILE) + ": autotile format " + std::to_string(id) + " (" + name + ")";
        if (!fault.empty()) {
            // As with the shapes, an earlier format of the same ID does not stand in for a faulty
            // later one.
            out.erase(id);
            TRACE_CLASS(GAME_MODEL_CLASS, what + " " + fault + "; it is left out and its tiles get no autotile format");
            continue;
        }
        if (static_cast<std::size_t>(flagCount) > FLAG_BYTES) {
            TRACE_CLASS(GAME_MODEL_CLASS,
                        what + " has " + std::to_string(flagCount) + " flags; those past 256 are ignored");
        }
        // The name is moved away here, so the texts that contain it have to be built before this
        // line.
        out[id] = std::make_shared<scene::AutotileFormat>(std::move(name), id, across, down, std::move(layouts));
    }
    return out;
}

std::vector<GameModel::GroupDef> GameModel::readGroups(io::mbs::MbsGame& game) {
    std::vector<GroupDef> out;
    auto& list = game.getGroups();
    for (auto* g : list) {
        const std::int32_t id = g->getId();
        out.push_back(GroupDef{id, g->getName()});
    }
    // After the stored ones: a stored group repeating a built-in ID stays beside it.
    const GroupDef builtIns[] = {
        {REGION_ID, "Regions"}, {PLAYER_ID, "Players"}, {TERRAIN_ID, "Terrain"}, {DOODAD_ID, "Doodads"}, {ACTOR_ID, "Actors"}};
    for (const GroupDef& g : builtIns) out.push_back(g);
    return out;
}

std::vector<GameModel::CollisionGroupDef> GameModel::readCollisionGroups(io::mbs::MbsGame& game) {
    std::vector<CollisionGroupDef> out;
    auto& list = game.getCgroups();
    for (auto* p : list) {
        out.push_back(CollisionGroupDef{p->getGroup1(), p->getGroup2()});
    }
    return out;
}

Dynamic GameModel::readGameAttributes(io::mbs::MbsGame& game) {
    Dynamic out = Dynamic::map();
    auto& attributes = game.getGameAttributes();
    for (auto* e : attributes) {
        std::string key = e->getKey();
        out.set(key, plainValue(e->getValue(), 0));
    }
    return out;
}

// Returns the matrix for the constructor to publish, but writes to the model as well: it fills
// groupsCollidesWith and, without physics, appends to collisionGroups.
std::vector<std::vector<bool>> GameModel::buildCollisions() {
    // Starting at 0 gives at least a 1 x 1 matrix, even if all IDs are negative.
    std::int32_t largest = 0;
    for (const GroupDef& g : groups) {
        // The matrix has a side of the largest ID plus one: groups 1 and 5 make it 6 x 6. Skipping
        // IDs above the limit keeps one stray ID from claiming memory by its square.
        if (g.ID > MAX_MATRIX_ID) {
            TRACE_CLASS(GAME_MODEL_CLASS,
                        std::string(Data::GAME_FILE) + ": group " + std::to_string(g.ID) + " (" + g.name +
                            ") is above " + std::to_string(MAX_MATRIX_ID) +
                            "; it gets no cell of the collision matrix, only its lists of colliding groups");
            continue;
        }
        largest = std::max(largest, g.ID);
    }
    const auto n = static_cast<std::size_t>(largest) + 1;
    std::vector<std::vector<bool>> map(n, std::vector<bool>(n, false));

    const bool simple = Engine::state().NO_PHYSICS;
    if (simple) {
        // Without physics each group is also paired with the regions. The pairs are added before
        // the loop below, so they pass through the same steps as the stored ones.
        for (const GroupDef& g : groups) collisionGroups.push_back(CollisionGroupDef{g.ID, REGION_ID});
    }
    auto inMatrix = [n](std::int32_t id) { return id >= 0 && static_cast<std::size_t>(id) < n; };
    for (const CollisionGroupDef& p : collisionGroups) {
        // The lookup for the second group may insert an entry while `first` is still in use, so
        // the container has to keep references to its entries valid, as std::map does.
        auto& first = groupsCollidesWith[p.group1];
        auto& second = groupsCollidesWith[p.group2];
        const bool negative = p.group1 < 0 || p.group2 < 0;
        if (inMatrix(p.group1) && inMatrix(p.group2)) {
            if (!(simple && negative)) {
                // Both cells are set, so groupsCollide gives the same answer in either order.
                map[static_cast<std::size_t>(p.group1)][static_cast<std::size_t>(p.group2)] = true;
                map[static_cast<std::size_t>(p.group2)][static_cast<std::size_t>(p.group1)] = true;
            }
        } else {
            // Negative IDs (the regions group among them) have no cell by design; only IDs past
            // the matrix are a fault of the data.
            for (std::int32_t id : {p.group1, p.group2}) {
                if (id < 0 || inMatrix(id)) continue;
                TRACE_CLASS(GAME_MODEL_CLASS, std::string(Data::GAME_FILE) + ": the pair (" + std::to_string(p.group1) +
                                                  ", " + std::to_string(p.group2) + ") names group " +
                                                  std::to_string(id) + ", which has no cell of the " +
                                                  std::to_string(n) + " x " + std::to_string(n) +
                                                  " collision matrix; only the lists of colliding groups get the pair");
                // One trace per pair is enough, even when both IDs lie past the matrix.
                break;
            }
        }
        // The same list when a group is paired with itself: its ID goes in twice.
        first.push_back(p.group2);
        // The lists take each pair, including those without a cell, and keep repeats: (2, 3)
        // together with (3, 2) gives group 2 the list 3, 3.
        second.push_back(p.group1);
    }
    return map;
}

GameModel& GameModel::get() {
    auto& s = state();
    // The instance is set only after the constructor has returned. Code that runs during
    // construction must not call get(), as that would start building another model.
    if (!s.instance) s.instance.reset(new GameModel());
    return *s.instance;
}

GameModel& GameModel::makeEmpty() {
    // Destroys the model held until now; references obtained from get() and lists from
    // collidesWith are invalid afterwards.
    state().instance.reset(new GameModel(Empty{}));
    return *state().instance;
}

void GameModel::loadScenes() {
    Data& data = Data::get();
    scenes.clear();
    if (!data.sceneListMbs) platform::core::fail(std::string(Data::SCENES_FILE) + ": the scene list was read already");
    // An empty scene list is stored as a null root.
    auto root = data.sceneListMbs->getRoot().getObjectAs<::mbs::io::MbsList>();
    if (root) {
        if (root->type != io::mbs::MbsSceneHeader::recordType()) {
            platform::core::fail(std::string(Data::SCENES_FILE) + ": the root is not a list of scene headers");
        }
        for (int i = 0, n = root->length(); i < n; ++i) {
            auto* h = static_cast<io::mbs::MbsSceneHeader*>(root->getNextObject());
            // A later header with the same ID replaces the earlier scene.
            scenes[h->getId()] = std::make_shared<Scene>(h->getId(), h->getName());
        }
    }
    // Dropped only after the whole list is read, so a further call fails at the check above unless
    // Data holds a new list.
    data.sceneListMbs.reset();
}

GameModel::State& GameModel::state() {
    static State s;
    return s;
}

void GameModel::resetStatics() { state() = State{}; }

bool GameModel::groupsCollide(std::int32_t a, std::int32_t b) {
    const auto& map = state().collisionMap;
    // Negative IDs are refused before the cast, which would turn them into huge indices. Before a
    // model has been read the matrix is empty, and the answer is false for all groups.
    if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= map.size()) return false;
    const auto& row = map[static_cast<std::size_t>(a)];
    return static_cast<std::size_t>(b) < row.size() && row[static_cast<std::size_t>(b)];
}

// Null means either that there is no model yet or that the group is in no pair. The pointer leads
// into the model's own list, so it is valid only as long as that model is.
const std::vector<std::int32_t>* GameModel::collidesWith(std::int32_t groupID) {
    const GameModel* model = state().instance.get();
    if (!model) return nullptr;
    auto it = model->groupsCollidesWith.find(groupID);
    return it == model->groupsCollidesWith.end() ? nullptr : &it->second;
}

}  // namespace com::quorbel::models

using com::quorbel::models::GameModel;

ORVINT_STATIC_STATE(GameModel, "GameModel");
