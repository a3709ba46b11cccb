// `OrvintEngine`: its diagnostics: the memory figure, numbers with thousands separators and the
// quad-cover test of the polygon clipper.
#include "isometric/OrvintEngine.h"

#include "isometric/geom/ClipManager.h"
#include "isometric/ui/VStringUtils.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Process.h"
#include "platform/core/Trace.h"

double OrvintEngine::rammb() { return double(platform::core::Process::memoryFigure() / 1024 / 1024); }

std::string OrvintEngine::ncomma(std::int32_t n) { return VStringUtils::numberComma(n); }

std::int32_t OrvintEngine::quadCoverTest(const std::vector<double>& numbers) {
    constexpr std::size_t QUAD = 8;
    if (numbers.size() < 2 * QUAD || numbers.size() % QUAD != 0) return -1;
    auto quad = [&](std::size_t at) {
        ClipPolygon p;
        for (std::size_t i = at; i < at + QUAD; i += 2) {
            p.push_back(ClipManager::getRecycledClipVertex(numbers[i], numbers[i + 1]));
        }
        return p;
    };
    ClipPolygon sub = quad(0);
    std::vector<ClipPolygon> quads;
    for (std::size_t at = QUAD; at < numbers.size(); at += QUAD) quads.push_back(quad(at));
    TRACE_CLASS("OrvintEngine", "Vertices of the sub poly " + std::to_string(sub.size()));
    TRACE_CLASS("OrvintEngine", "Number of the poly poly " + std::to_string(quads.size()));
    return platform::core::truncTo<std::int32_t>(ClipManager::quadCoverIndex(sub, quads));
}
