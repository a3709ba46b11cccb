// The settings' ranges, read by both readers: for every row of the engine's table with a range,
// each number at and beyond its bounds, and the member left out, is refused by the content build
// exactly when the engine refuses it (a setting the screen is built from) or traces it (any other).
#include "ContentFixture.h"
#include "Fields.h"
#include "SourceReader.h"

#include "../support/TraceRecorder.h"
#include "com/quorbel/Config.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace contenttest;
using com::quorbel::CONFIG_MAX_STAGE_SIDE;
using com::quorbel::Config;
using com::quorbel::ConfigKind;
using com::quorbel::ConfigRange;

namespace {

struct Row {
    const char* name;
    ConfigKind kind;
    ConfigRange range;
};

const Row kRows[] = {
#define CONFIG_RANGES_ROW(name, kind, start, action, range) {#name, ConfigKind::kind, range},
    ORVINT_CONFIG_SETTINGS(CONFIG_RANGES_ROW)
#undef CONFIG_RANGES_ROW
};

// What a reader made of one value: refused outright, traced a line about it, or took it silently.
struct Verdict {
    bool refused = false;
    bool traced = false;
    std::string message;
};

std::string number(double v, bool whole) {
    char text[40];
    std::snprintf(text, sizeof text, whole ? "%.0f" : "%.1f", v);
    return text;
}

// A 100 x 100 stage at scale 1 with `name` set to `value` (left out when there is none), as
// "name", value pairs. The stage is small, so a gameScale up to 163 still makes a window.
std::vector<std::pair<std::string, std::string>> settings(const std::string& name, const std::optional<std::string>& value) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [side, start] : {std::pair{"stageWidth", "100"}, {"stageHeight", "100"}, {"gameScale", "1.0"}}) {
        if (name != side) out.emplace_back(side, start);
    }
    if (value) out.emplace_back(name, *value);
    return out;
}

Verdict engineReads(const std::string& name, const std::optional<std::string>& value) {
    std::string json;
    for (const auto& [key, text] : settings(name, value)) json += (json.empty() ? "{\"" : ", \"") + key + "\": " + text;
    json += "}";
    Verdict v;
    testsupport::TraceRecorder trace;
    try {
        Config::loadFromString(json, false, "game-config.json");
    } catch (const platform::core::Error& e) {
        v.refused = true;
        v.message = e.what();
    }
    for (const auto& line : trace.lines) {
        if (line.find("\"" + name + "\"") == std::string::npos) continue;
        v.traced = true;
        v.message = line;
    }
    return v;
}

Verdict buildReads(const std::string& name, const std::optional<std::string>& value) {
    Scratch dir;
    std::string toml = "[engine]\n";
    for (const auto& [key, text] : settings(name, value)) toml += key + " = " + text + "\n";
    writeFile(dir / "config.toml", toml);
    Verdict v;
    try {
        gamedata::readSources(dir.path().string());
    } catch (const gamedata::SourceError& e) {
        v.refused = true;
        v.message = e.what();
    }
    return v;
}

TEST(ConfigRanges, BothReadersRefuseTheSameNumbersOfEverySetting) {
    int ranged = 0;
    for (const Row& row : kRows) {
        if (!row.range.bounded) continue;
        ++ranged;
        const ConfigRange& r = row.range;
        // The engine holds the port as any value; the sources write it as an integer.
        const bool whole = row.kind != ConfigKind::Float;
        const double step = whole ? 1 : 0.5;
        std::vector<double> probes = {r.lowest - step, r.lowest, r.lowest + step};
        if (r.highest < 1e300) {
            probes.push_back(r.highest);
            if (r.highest + step <= 2147483647.0) probes.push_back(r.highest + step);
        } else {
            probes.push_back(r.lowest + 100);
        }
        std::vector<std::optional<std::string>> values = {std::nullopt};
        for (double p : probes) values.push_back(number(p, whole));
        for (const auto& value : values) {
            SCOPED_TRACE(std::string(row.name) + " = " + value.value_or("(missing)"));
            const bool outside = value ? !r.contains(std::stod(*value)) : r.forScreen;
            const Verdict build = buildReads(row.name, value);
            const Verdict engine = engineReads(row.name, value);
            EXPECT_EQ(build.refused, outside) << build.message;
            if (r.forScreen) {
                EXPECT_EQ(engine.refused, outside) << engine.message;
            } else {
                EXPECT_FALSE(engine.refused) << engine.message;
                EXPECT_EQ(engine.traced, outside) << engine.message;
            }
            // Both say the range that was broken.
            if (value && outside) {
                EXPECT_NE(build.message.find(r.text()), std::string::npos) << build.message;
                EXPECT_NE(engine.message.find(r.text()), std::string::npos) << engine.message;
            }
        }
    }
    EXPECT_GT(ranged, 0);
}

// The build once held gameScale to 64 while the engine took any scale whose window fits: the
// window's bound is the one the screen set-up has, so a large scale of a small stage builds.
TEST(ConfigRanges, AGameScaleIsHeldByTheWindowItMakesAlone) {
    struct Case {
        const char* scale;
        bool refused;
    };
    const Case cases[] = {{"100.0", false}, {"163.8", false}, {"164.0", true}, {"0.005", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(buildReads("gameScale", c.scale).refused, c.refused);
        EXPECT_EQ(engineReads("gameScale", c.scale).refused, c.refused);
    }
}

}  // namespace
