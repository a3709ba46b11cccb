#include "scripts/enginetest/IsoProbeKit.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/IsometricUtils.h"
#include "isometric/OrvintIsometric.h"
#include "isometric/Player.h"
#include "isometric/VActor.h"
#include "isometric/VActorType.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <cstdio>

namespace scripts::enginetest {

using com::quorbel::Input;
using com::quorbel::behavior::Script;

std::string num(double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", std::abs(v) < 0.005 ? 0.0 : v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string point(double x, double y, double z) { return num(x) + "," + num(y) + "," + num(z); }

bool heldGridDirection(double& dx, double& dy) {
    dx = dy = 0;
    if (Input::check("up")) dx -= 1, dy -= 1;
    if (Input::check("down")) dx += 1, dy += 1;
    if (Input::check("left")) dx -= 1, dy += 1;
    if (Input::check("right")) dx += 1, dy -= 1;
    return dx != 0 || dy != 0;
}

void holdControls(std::vector<std::string>& held, std::initializer_list<const char*> controls) {
    for (const auto& c : held) Script::simulateKeyRelease(c);
    held.clear();
    for (const char* c : controls) {
        Script::simulateKeyPress(c);
        held.emplace_back(c);
    }
}

std::shared_ptr<VActor> makeIsoPlayer(const std::string& typeName, const std::shared_ptr<VActorType>& vat,
                                      std::int32_t layer, double gx, double gy, double gz) {
    auto type = Script::getActorTypeByName(typeName);
    if (!type) {
        TRACE("no actor type " + typeName + "; no player");
        return nullptr;
    }
    const auto& iso = OrvintIsometric::state();
    // The engine actor starts at the grid point in its level's strip, where makeVActor reads it.
    const std::int32_t level = IsometricUtils::levelAtGridZ(gz);
    auto owner = Script::createActor(type, gx - vat->gridOriginX() + double(level) * iso.gridWidth,
                                     gy - vat->gridOriginY(), layer);
    auto va = VActor::makeVActor(owner, gx, gy, gz, vat);
    if (!va) return nullptr;
    // makeVActor took whole pixels of the engine actor; the point itself is exact.
    va->set_gx(gx);
    va->set_gy(gy);
    va->gz = gz;
    va->last_gx = gx;
    va->last_gy = gy;
    va->last_gz = gz;
    va->isPlayer = true;
    Player::state().vactor = va;
    return va;
}

}  // namespace scripts::enginetest
