/*
 * Registers the neighbour bits as read-only statics under the class's full name, for lookup by
 * name. The bits add up without overlap: a cell open to the left and top is 16 + 32 = 48.
 */
#include "com/quorbel/models/scene/Autotile.h"

#include "platform/core/ClassBuilder.h"

using com::quorbel::models::scene::Autotile;

ORVINT_REGISTER_STATICS(Autotile, "com.quorbel.models.scene.Autotile") {
    c.staticReadOnly("NO_AUTOTILE_DATA", &Autotile::NO_AUTOTILE_DATA)
        .staticReadOnly("CORNER_TL", &Autotile::CORNER_TL)
        .staticReadOnly("CORNER_TR", &Autotile::CORNER_TR)
        .staticReadOnly("CORNER_BR", &Autotile::CORNER_BR)
        .staticReadOnly("CORNER_BL", &Autotile::CORNER_BL)
        .staticReadOnly("SIDE_L", &Autotile::SIDE_L)
        .staticReadOnly("SIDE_T", &Autotile::SIDE_T)
        .staticReadOnly("SIDE_R", &Autotile::SIDE_R)
        .staticReadOnly("SIDE_B", &Autotile::SIDE_B);
}
