// Actors reduced to what masks read: a collision box and a group.
#pragma once

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

namespace maskfixture {

using com::quorbel::models::Actor;

inline std::shared_ptr<Actor> actorAt(double x, double y, double w = 10, double h = 10, std::int32_t group = 0) {
    auto a = std::make_shared<Actor>();
    a->colX = x;
    a->colY = y;
    a->cacheWidth = w;
    a->cacheHeight = h;
    a->groupID = group;
    return a;
}

// An empty game model whose matrix lets exactly the given pairs collide (both ways), each also
// listed in groupsCollidesWith.
inline void matrix(std::int32_t size, std::initializer_list<std::pair<std::int32_t, std::int32_t>> pairs) {
    using com::quorbel::models::GameModel;
    GameModel& model = GameModel::makeEmpty();
    auto& map = GameModel::state().collisionMap;
    map.assign(static_cast<std::size_t>(size), std::vector<bool>(static_cast<std::size_t>(size), false));
    for (auto [a, b] : pairs) {
        if (a >= 0 && b >= 0) {
            map[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = true;
            map[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)] = true;
        }
        model.groupsCollidesWith[a].push_back(b);
        model.groupsCollidesWith[b].push_back(a);
    }
}

}  // namespace maskfixture
