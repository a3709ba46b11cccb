#include "com/quorbel/models/GameModel.h"

#include "com/quorbel/Data.h"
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

// Nested values deeper than this are taken as a loop in a damaged file.
constexpr int MAX_VALUE_DEPTH = 64;

// A stored value as a plain value: lists and maps are copied out of the file, so they outlive
// the reader, which is dropped once the model is read.
Dynamic plainValue(const Dynamic& stored, int depth) {
    if (depth > MAX_VALUE_DEPTH) {
        platform::core::fail(std::string(Data::GAME_FILE) + ": a game attribute nests more than " +
                             std::to_string(MAX_VALUE_DEPTH) + " values deep");
    }
    auto object = stored.getObjectAs<::mbs::core::MbsObject>();
    if (!object) return stored;
    if (auto* list = dynamic_cast<::mbs::io::MbsDynamicList*>(object.get())) {
        Dynamic out = Dynamic::array();
        for (int i = 0, n = list->length(); i < n; ++i) out.push(plainValue(list->readObject(), depth + 1));
        return out;
    }
    auto* list = dynamic_cast<::mbs::io::MbsList*>(object.get());
    if (list && list->type == MbsMapElement::recordType()) {
        Dynamic out = Dynamic::map();
        for (int i = 0, n = list->length(); i < n; ++i) {
            auto* e = static_cast<MbsMapElement*>(list->getNextObject());
            std::string key = e->getKey();
            out.set(key, plainValue(e->getValue(), depth + 1));
        }
        return out;
    }
    platform::core::fail(std::string(Data::GAME_FILE) + ": a game attribute is neither a value, a list nor a map");
}

}  // namespace

GameModel::GameModel() {
    Data& data = Data::get();
    if (!data.gameMbs) platform::core::fail(std::string(Data::GAME_FILE) + ": the game settings were read already");
    auto game = data.gameMbs->getRoot().getObjectAs<io::mbs::MbsGame>();
    if (!game) platform::core::fail(std::string(Data::GAME_FILE) + ": the root is not a game record");

    auto& atlasList = game->getAtlases();
    for (int i = 0, n = atlasList.length(); i < n; ++i) {
        auto* a = atlasList.getNextObject();
        std::vector<std::int32_t> members;
        auto& ids = a->getMembers();
        for (int k = 0, m = ids.length(); k < m; ++k) members.push_back(ids.readInt());
        atlases[a->getId()] = std::make_shared<Atlas>(a->getId(), a->getAllScenes(), std::move(members));
    }

    auto& groupList = game->getGroups();
    for (int i = 0, n = groupList.length(); i < n; ++i) {
        auto* g = groupList.getNextObject();
        groups.push_back(GroupDef{g->getId(), g->getName()});
    }

    std::vector<CollisionGroupDef> pairs;
    auto& pairList = game->getCgroups();
    for (int i = 0, n = pairList.length(); i < n; ++i) {
        auto* p = pairList.getNextObject();
        pairs.push_back(CollisionGroupDef{p->getGroup1(), p->getGroup2()});
    }
    buildCollisions(std::move(pairs));

    auto& attributes = game->getGameAttributes();
    for (int i = 0, n = attributes.length(); i < n; ++i) {
        auto* e = attributes.getNextObject();
        std::string key = e->getKey();
        gameAttributes.set(key, plainValue(e->getValue(), 0));
    }
    data.gameMbs.reset();
}

void GameModel::buildCollisions(std::vector<CollisionGroupDef> storedPairs) {
    const GroupDef builtIns[] = {
        {REGION_ID, "Regions"}, {PLAYER_ID, "Players"}, {TERRAIN_ID, "Terrain"}, {DOODAD_ID, "Doodads"}, {ACTOR_ID, "Actors"}};
    for (const GroupDef& g : builtIns) groups.push_back(g);

    std::int32_t largest = 0;
    for (const GroupDef& g : groups) {
        if (g.ID > MAX_MATRIX_ID) {
            TRACE_CLASS("GameModel", std::string(Data::GAME_FILE) + ": group " + std::to_string(g.ID) + " (" + g.name +
                                         ") is above " + std::to_string(MAX_MATRIX_ID) +
                                         "; it gets no row of the collision matrix and collides by no pair");
            continue;
        }
        largest = std::max(largest, g.ID);
    }
    const auto n = static_cast<std::size_t>(largest) + 1;
    auto& map = state().collisionMap;
    map.assign(n, std::vector<bool>(n, false));

    collisionGroups = std::move(storedPairs);
    const bool simple = Engine::state().NO_PHYSICS;
    if (simple) {
        for (const GroupDef& g : groups) collisionGroups.push_back(CollisionGroupDef{g.ID, REGION_ID});
    }
    groupsCollidesWith.clear();
    auto inMatrix = [n](std::int32_t id) { return id >= 0 && static_cast<std::size_t>(id) < n; };
    for (const CollisionGroupDef& p : collisionGroups) {
        auto& first = groupsCollidesWith[p.group1];
        auto& second = groupsCollidesWith[p.group2];
        const bool negative = p.group1 < 0 || p.group2 < 0;
        if (!(simple && negative)) {
            if (inMatrix(p.group1) && inMatrix(p.group2)) {
                map[static_cast<std::size_t>(p.group1)][static_cast<std::size_t>(p.group2)] = true;
                map[static_cast<std::size_t>(p.group2)][static_cast<std::size_t>(p.group1)] = true;
            } else if (!negative) {
                TRACE_CLASS("GameModel", std::string(Data::GAME_FILE) + ": the pair (" + std::to_string(p.group1) +
                                             ", " + std::to_string(p.group2) +
                                             ") names a group without a row of the collision matrix; only its lists are kept");
            }
        }
        // The same list when a group is paired with itself: its ID goes in twice.
        first.push_back(p.group2);
        second.push_back(p.group1);
    }
}

GameModel& GameModel::get() {
    auto& s = state();
    if (!s.instance) s.instance.reset(new GameModel());
    return *s.instance;
}

GameModel& GameModel::makeEmpty() {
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
            scenes[h->getId()] = std::make_shared<Scene>(h->getId(), h->getName());
        }
    }
    data.sceneListMbs.reset();
}

GameModel::State& GameModel::state() {
    static State s;
    return s;
}

void GameModel::resetStatics() { state() = State{}; }

bool GameModel::groupsCollide(std::int32_t a, std::int32_t b) {
    const auto& map = state().collisionMap;
    if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= map.size()) return false;
    const auto& row = map[static_cast<std::size_t>(a)];
    return static_cast<std::size_t>(b) < row.size() && row[static_cast<std::size_t>(b)];
}

const std::vector<std::int32_t>* GameModel::collidesWith(std::int32_t groupID) {
    const GameModel* model = state().instance.get();
    if (!model) return nullptr;
    auto it = model->groupsCollidesWith.find(groupID);
    return it == model->groupsCollidesWith.end() ? nullptr : &it->second;
}

}  // namespace com::quorbel::models

using com::quorbel::models::GameModel;

ORVINT_STATIC_STATE(GameModel, "GameModel");
