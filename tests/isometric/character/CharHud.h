// A scene behaviour under the HUD's display name that records each bar event it hears, with the
// player's points in its data at that moment ("hp 12", "mv 7", negative ones too), and each light
// icon event with the lantern's fuel ("light 199"). Attach it to the engine of a test; attaching
// clears the record.
#pragma once

#include "com/quorbel/Engine.h"

#include <memory>
#include <string>
#include <vector>

namespace chartest {

std::vector<std::string>& heard();

// Puts the recording HUD into the engine's scene behaviours, under "HUD Behavior".
void attachHud(const std::shared_ptr<com::quorbel::Engine>& engine);

}  // namespace chartest
