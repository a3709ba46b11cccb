/*
 * Builds a VAStateAnimation from an "animation" element and loads its frames with one loadFrames
 * call per valid direction. The four required attributes are read first, so a missing one ends the
 * work before the map is touched, while a bad direction is only traced and skipped.
 */
#include "isometric/assets/ResourceHandlerValues.h"

#include "isometric/core/IsoErrors.h"
#include "isometric/actor/VAStateAnimation.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <memory>

namespace asset_values {

void report(const std::string& file, const std::string& code, const std::string& message) {
    IsoErrors::report(code, "In file \"" + file + "\", " + message);
}

bool readAnimation(const std::string& file, const pugi::xml_node& element, const platform::core::Dynamic& animations,
                   const std::string& prefix, const AnimationCodes& codes) {
    static constexpr const char* WHAT[] = {"state", "directions", "frames", "times"};
    std::array<std::string, 4> values;
    // WHAT, values and codes share one index, so their orders must stay in step: codes[2] is
    // reported for a missing "frames".
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto v = AssetXml::text(element, WHAT[i]);
        if (!v) {
            report(file, codes[i], std::string("no ") + WHAT[i] + " declared for animation");
            return false;
        }
        values[i] = std::move(*v);
    }
    const std::string& state = values[0];
    auto animation = std::make_shared<VAStateAnimation>(state);
    // The map and this method share one object, so the looping flag and the frames set below reach
    // the stored animation too.
    animations.set(state, platform::core::Dynamic(animation));
    const auto loops = AssetXml::text(element, "loops");
    animation->looping = loops && AssetXml::boolean(*loops);
    std::vector<std::int32_t> times;
    // A time that is no number still holds its frame's place, at 0.
    for (const auto& t : AssetXml::list(values[3])) {
        times.push_back(platform::core::truncTo<std::int32_t>(
            AssetXml::numberIn(file, element, "times entry", t, AssetXml::INTEGER).value_or(0)));
    }
    const std::int32_t frames = AssetXml::integer(file, element, "frames", 0, AssetXml::NOT_NEGATIVE_INTEGER);
    for (const auto& d : AssetXml::list(values[1])) {
        // Text that gives no decimal becomes 0, which the range check below refuses, so a bad
        // entry costs only its own direction.
        const std::int32_t code = platform::core::truncTo<std::int32_t>(AssetXml::decimal(d).value_or(0));
        if (code < 1 || code > 9 || code == 5) {
            TRACE("In file \"" + file + "\", animation \"" + state + "\": direction \"" + d +
                  "\" names no direction (1-4, 6-9); skipped");
            continue;
        }
        animation->loadFrames(prefix, code, times, frames);
    }
    return true;
}

}  // namespace asset_values
