// The enemies' data texts ("Data Array", "Timing Data"): a text cut at every ",", untrimmed, and
// a piece read as the number it starts with (0 past the end); and where a placed actor goes.
#pragma once

#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "platform/core/Dynamic.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace scripts::datapieces {

inline platform::core::DynamicArray commaPieces(const std::string& text) {
    platform::core::DynamicArray items;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        items.emplace_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return items;
}

// A newly placed actor on level strip `level` at grid (gx, gy): its height set first, then its
// scene x and y along the strips. Re-filing an actor that is not isometric in the draw stack
// reports IA50 and stops the room, which a placement above the ground would do for every monster
// (those an isometric actor type moves are not isometric actors): such an actor only keeps the
// height. Its VActor, made where the actor was created, is moved to the placed grid point.
inline void placeActor(const com::quorbel::ActorPtr& actor, double sceneX, double sceneY, double z) {
    if (!actor) return;
    if (OrvintEngine::isIsometric(actor)) {
        OrvintEngine::setActorPosition(2, actor, z);
    } else {
        actor->gridZ = z;
    }
    actor->setX(sceneX);
    actor->setY(sceneY);
    if (const auto va = std::dynamic_pointer_cast<VActor>(actor->orvintData)) {
        const double width = OrvintEngine::getDimension(0);
        const double strip = width > 0 ? std::floor(sceneX / width) : 0;
        const double originX = va->vat ? va->vat->gridOriginX() : 0;
        const double originY = va->vat ? va->vat->gridOriginY() : 0;
        va->set_gx(originX + sceneX - width * strip);
        va->set_gy(originY + sceneY);
        va->set_gz(z);
    }
}

// A listener that steps the actor's VActor each logic step, when an isometric actor type shows the
// actor: the world steps no such VActor, and only a step puts its actor where it is drawn.
inline platform::core::Dynamic vactorStepper(const com::quorbel::ActorPtr& actor) {
    std::weak_ptr<com::quorbel::models::Actor> weak = actor;
    return platform::core::Dynamic::function([weak](platform::core::DynamicArray&) {
        const auto a = weak.lock();
        if (!a || !a->isAlive()) return platform::core::Dynamic();
        if (const auto va = std::dynamic_pointer_cast<VActor>(a->orvintData)) va->update();
        return platform::core::Dynamic();
    });
}

inline double pieceNumber(const platform::core::DynamicArray& pieces, std::size_t i) {
    return i < pieces.size() ? platform::core::parseDecimalPrefix(pieces[i].toString()) : 0;
}

}  // namespace scripts::datapieces
