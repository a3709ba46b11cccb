// How the probe scripts write values into their trace lines: numbers as the
// scripting world shows them, texts quoted, lists and maps with their entries,
// objects by class and ID (and name), so the transcript tells every kind apart.
#pragma once

#include "platform/core/Dynamic.h"

#include <string>
#include <string_view>

namespace scripts::enginetest {

std::string describe(const platform::core::Dynamic& value);
// A number with that many decimals, rounded as printf rounds.
std::string fixed(double value, int decimals);

// A static operation of the scripting API called by name, as the generated
// scripts' by-name world reaches it.
platform::core::Dynamic api(std::string_view name, platform::core::DynamicArray args = {});
// An instance operation of a script called by name.
platform::core::Dynamic apiOn(const platform::core::Dynamic& script, std::string_view name,
                              platform::core::DynamicArray args = {});

}  // namespace scripts::enginetest
