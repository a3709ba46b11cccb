#include "isometric/core/Consts.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

Consts::State& Consts::state() {
    static State s;
    return s;
}

void Consts::resetStatics() { state() = State{}; }

ORVINT_STATIC_STATE(Consts, "Consts");

ORVINT_REGISTER_STATICS(Consts, "Consts") { c.staticField("CHAR_NAME", &Consts::state().CHAR_NAME); }
