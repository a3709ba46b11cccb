// ResourceHandler: its flags. Map flags written out as string lists and rebuilt from them: the save
// game and the editor keep flags this way.
#include "isometric/assets/ResourceHandler.h"

#include "isometric/world/Flag.h"
#include "isometric/map/MapNode.h"
#include "platform/core/Dynamic.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>

namespace {
// An entry's leading number truncated toward zero; 0 when missing or without a number.
std::int64_t wholeAt(const std::vector<std::optional<std::string>>& entries, std::size_t i) {
    if (i >= entries.size() || !entries[i]) return 0;
    return platform::core::truncTo<std::int64_t>(platform::core::parseNumberPrefix(*entries[i]));
}

std::optional<std::string> textAt(const std::vector<std::optional<std::string>>& entries, std::size_t i) {
    return i < entries.size() ? entries[i] : std::nullopt;
}
}  // namespace

std::vector<std::vector<std::string>> ResourceHandler::exportFlagsToArray(const std::shared_ptr<MapNode>& map,
                                                                          bool onlySaving) {
    std::vector<std::vector<std::string>> out;
    if (!map) {
        TRACE_CLASS("ResourceHandler", "exportFlagsToArray: needs a MapNode; nothing exported");
        return out;
    }
    for (const auto& f : map->flags) {
        if (!f || (onlySaving && !f->saves)) continue;
        out.push_back(f->toStringArray());
    }
    return out;
}

std::shared_ptr<Flag> ResourceHandler::newFlagFromStringArray(const std::shared_ptr<MapNode>& map,
                                                              const std::vector<std::optional<std::string>>& entries) {
    if (!map) {
        TRACE_CLASS("ResourceHandler", "newFlagFromStringArray: needs a MapNode; no flag made");
        return nullptr;
    }
    auto flag = std::make_shared<Flag>(textAt(entries, 0).value_or(std::string()), double(wholeAt(entries, 1)),
                                       double(wholeAt(entries, 2)), double(wholeAt(entries, 3)));
    flag->saves = textAt(entries, 4) == std::optional<std::string>("true");
    // A count beyond the list makes nodes of missing texts, but never more than the list has
    // entries: a count read from a text could ask for billions.
    const std::int64_t count = std::clamp<std::int64_t>(wholeAt(entries, 5), 0, std::int64_t(entries.size()));
    for (std::int64_t k = 0; k < count; ++k) {
        const std::size_t at = 6 + 4 * std::size_t(k);
        flag->addNode(textAt(entries, at).value_or(std::string()), textAt(entries, at + 1).value_or(std::string()),
                      textAt(entries, at + 2), textAt(entries, at + 3));
    }
    map->addFlag(flag);
    return flag;
}
