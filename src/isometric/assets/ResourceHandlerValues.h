// What the character and definition readers share beyond AssetXml's value kinds: their "In file"
// report and the "animation" child of the player, NPC and object assets. Used by
// ResourceHandlerDefs.cpp and ResourceHandlerActors.cpp only.
#pragma once

#include "isometric/resource/AssetXml.h"
#include "platform/core/Dynamic.h"

#include <pugixml.hpp>

#include <array>
#include <string>

namespace asset_values {

// "In file \"" + file + "\", " + message, under code.
void report(const std::string& file, const std::string& code, const std::string& message);

// Codes of the four missing-attribute faults of an animation: state, directions, frames, times.
using AnimationCodes = std::array<const char*, 4>;
// Builds the state animation of an "animation" element into `animations` (state name -> its
// VAStateAnimation, replacing one of that state), frames loaded under prefix. False after the
// report of a missing attribute; nothing is stored then.
bool readAnimation(const std::string& file, const pugi::xml_node& element, const platform::core::Dynamic& animations,
                   const std::string& prefix, const AnimationCodes& codes);

}  // namespace asset_values
