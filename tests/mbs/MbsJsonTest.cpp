// The JSON form and the mbs-json tool: build then dump gives the same JSON, dump then build the
// same bytes, and errors name the file with a non-zero status.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "../support/TempDir.h"
#include "MbsTestFiles.h"
#include "mbs/io/MbsJson.h"
#include "mbs/io/MbsReader.h"
#include "../support/TreePaths.h"

using namespace com::quorbel::io::mbs;
using mbs::io::MbsJson;
using mbs::io::MbsReader;
using Json = MbsJson::Json;

namespace {

// Each name stands for a pair of files in the test data: name.json, the source, and
// seeds/name.mbs, the bytes it must build to.
const char* const SAMPLES[] = {"scene", "game", "resources", "behaviors"};

// A file that can't be opened parses as empty input, which raises and fails the test.
Json readJson(const std::string& path) {
    std::ifstream in(path);
    return Json::parse(in);
}

// A file that can't be opened gives an empty vector, not an error.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Uses a new reader for each call, so two dumps being equal owes nothing to state kept in a
// reader.
Json dumpBytes(const std::vector<uint8_t>& bytes) {
    MbsReader reader(Typedefs::get(), false, true);
    reader.readData(bytes);
    return MbsJson::dump(reader);
}

std::string dataFile(const std::string& name) { return std::string(ORVINT_TEST_DATA_DIR) + "/mbs/" + name; }

// The exit code of one mbs-json run and the text it wrote to stderr.
struct ToolRun {
    int status;
    std::string err;
};

// Each run keeps its errors in a folder of its own: tests run in parallel, and a shared file
// handed one test the other's (empty) output.
ToolRun tool(const std::string& args) {
    testsupport::TempDir scratch("orvint-mbs-json");
    const std::string errFile = (scratch.path / "err.txt").string();
    // Standard output is thrown away, so a test that needs the dumped JSON has to run the tool
    // itself. The shell splits args, which holds the command and its paths separated by spaces.
    std::string command = std::string(ORVINT_BIN_DIR) + "/mbs-json " + args + " >/dev/null 2>" + errFile;
    int status = std::system(command.c_str());
    std::ifstream in(errFile);
    // std::system returns a wait status, not the exit code: on Linux an exit code of 1 arrives as
    // 256, and WEXITSTATUS takes the 1 out.
    return {WEXITSTATUS(status), std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

}  // namespace

TEST(MbsJson, SamplesRoundTrip) {
    for (const char* name : SAMPLES) {
        SCOPED_TRACE(name);
        Json source = readJson(dataFile(std::string(name) + ".json"));
        // The source is not compared with the dump; the comparisons start from the bytes built
        // here, going through dump, build and dump again.
        auto bytes = MbsJson::build(source, Typedefs::get());
        Json dumped = dumpBytes(bytes);
        // Every field of every record is present in the dump, in field order.
        auto rebuilt = MbsJson::build(dumped, Typedefs::get());
        // Equal bytes mean that the dump lost nothing the file stores, including the choice of
        // element type for its lists.
        EXPECT_EQ(rebuilt, bytes);
        EXPECT_EQ(dumpBytes(rebuilt), dumped);
        // The kept fuzzer seeds are these samples.
        EXPECT_EQ(readBytes(dataFile(std::string("seeds/") + name + ".mbs")), bytes);
    }
}

TEST(MbsJson, FormOfValues) {
    Json dumped = dumpBytes(MbsJson::build(readJson(dataFile("scene.json")), Typedefs::get()));
    const Json& scene = dumped["root"];
    // Shows that members keep the order they were added in; sorted by name, "root" would come
    // first.
    EXPECT_EQ(dumped.begin().key(), "version");
    // This is 0x576A7678, the hash in header bytes 4 to 7. MbsDynamicTest writes the same four
    // bytes by hand, so a new hash has to be changed in both places.
    EXPECT_EQ(dumped["typeTableHash"], 1466594936);
    EXPECT_EQ(scene.begin().key(), "$type");
    EXPECT_EQ(scene["$type"], "MbsScene");
    EXPECT_EQ(std::next(scene.begin()).key(), "retainAtlases");
    // The kind of JSON number follows the field: a float field must not turn into an integer, nor
    // an integer field into a float.
    EXPECT_TRUE(scene["gravityY"].is_number_float());
    EXPECT_TRUE(scene["width"].is_number_integer());
    // Lists come in two forms: a plain array, or an object whose "$list" names the element type
    // and whose "items" holds the elements.
    EXPECT_TRUE(scene["atlasMembers"].is_array());
    EXPECT_EQ(scene["layers"]["$list"], "dynamic");
    EXPECT_EQ(scene["terrainRegions"][0]["shape"]["points"]["$list"], "MbsPoint");
    EXPECT_TRUE(scene["actorInstances"][0]["snippets"][0]["properties"][2]["value"].is_array());
    // A float prints so that it reads back as the same single-precision value.
    EXPECT_EQ(scene["actorInstances"][1]["scaleX"].get<double>(), 0.5);
    Json game = dumpBytes(MbsJson::build(readJson(dataFile("game.json")), Typedefs::get()));
    // An empty list has no element to tell its type from, so it keeps the object form. Build
    // refuses a bare [] in a field such as atlasMembers for the same reason.
    EXPECT_TRUE(game["root"]["gameAttributes"][3]["value"]["items"].empty());
}

TEST(MbsJson, BuildErrorsNameThePath) {
    struct Case {
        const char* json;
        const char* message;
    };
    // A misspelled field is refused, not dropped. 4294967296 is 2^32, so it must raise instead of
    // wrapping to 0. The path grows with the nesting, as in root.position, while a stray member
    // beside "root" is named without one.
    const Case cases[] = {
        {R"({"root": {"$type": "MbsScene", "depht": 1}})", "root: MbsScene has no field \"depht\""},
        {R"({"root": {"$type": "MbsScene", "depth": "deep"}})", "root.depth: expected an integer"},
        {R"({"root": {"$type": "MbsScene", "depth": 4294967296}})", "root.depth: integer out of 32-bit range"},
        {R"({"root": {"$type": "MbsNothing"}})", "root: unknown type \"MbsNothing\""},
        {R"({"root": {"$type": "MbsScene", "atlasMembers": []}})", "root.atlasMembers: an empty list needs its element type"},
        {R"({"root": {"$type": "MbsScene", "atlasMembers": [1, "a"]}})", "root.atlasMembers: the element type can't be told"},
        {R"({"root": {"$type": "MbsCircle", "position": {"$type": "MbsCircle"}}})", "root.position: expected a MbsPoint record, not MbsCircle"},
        {R"({"root": {"$list": "list", "items": []}})", "root: lists of lists can't be stored"},
        {R"({"root": 1, "extra": 2})", "unknown member \"extra\""},
    };
    for (const Case& c : cases) {
        // Stays empty when build accepts the JSON, so the search below fails for a case that
        // should have raised.
        std::string message;
        try {
            MbsJson::build(Json::parse(c.json), Typedefs::get());
        } catch (const platform::core::Error& e) {
            message = e.what();
        }
        // Looks for a part of the text because build puts its own words in front, as the "Can't
        // build mbs: " in the tool test shows.
        EXPECT_NE(message.find(c.message), std::string::npos) << c.json << " gave: " << message;
    }
}

TEST(MbsJson, ToolDumpsAndBuilds) {
    testsupport::TempDir scratch("orvint-mbs-json");
    const std::string dir = scratch.path.string() + "/";
    std::string out = dir + "scene-tool.mbs";
    std::string json = dir + "scene-tool.json";
    // Asserted, not just expected, since the steps after it read the file this run writes.
    ASSERT_EQ(tool("build " + dataFile("scene.json") + " " + out).status, 0);
    EXPECT_EQ(readBytes(out), readBytes(dataFile("seeds/scene.mbs")));
    // Run directly because tool() discards standard output, which is the result wanted here.
    ASSERT_EQ(std::system((std::string(ORVINT_BIN_DIR) + "/mbs-json dump " + out + " >" + json).c_str()), 0);
    EXPECT_EQ(readJson(json), dumpBytes(readBytes(out)));

    ToolRun missing = tool("dump " + dir + "no-such.mbs");
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.err.find("no-such.mbs"), std::string::npos);
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the tool opens the file.
    std::ofstream(dir + "bad.json") << "{\"root\": {\"$type\": \"MbsScene\", \"x\": 1}}";
    ToolRun bad = tool("build " + dir + "bad.json " + dir + "bad.mbs");
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.err.find("bad.json: Can't build mbs: root: MbsScene has no field \"x\""), std::string::npos) << bad.err;
    // A failed build must leave no output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir + "bad.mbs"));
    auto truncated = readBytes(out);
    // Keeps the 24-byte header and 16 bytes more, so version and hash still pass and the refusal
    // comes from the missing data.
    truncated.resize(40);
    std::ofstream(dir + "short.mbs", std::ios::binary).write(reinterpret_cast<const char*>(truncated.data()), 40);
    ToolRun corrupt = tool("dump " + dir + "short.mbs");
    EXPECT_NE(corrupt.status, 0);
    EXPECT_NE(corrupt.err.find("short.mbs: Can't read mbs. Corrupt file"), std::string::npos) << corrupt.err;
    EXPECT_NE(tool("frobnicate").status, 0);
}

TEST(MbsJson, ToolNamesTheFieldOfTextThatIsNotUtf8) {
    // JSON text holds UTF-8 only; the JSON library's own refusal names a byte index, not a field.
    struct Case {
        const char* name;
        std::function<void(mbs::io::MbsWriter&, MbsScene&)> fill;
        // The expected text stops at "0x", which leaves the address itself out of the comparison.
        std::string message;
    };
    const Case cases[] = {
        {"record field", [](auto&, MbsScene& s) { s.setName("Hall\xff"); },
         "the string in field MbsScene.name at address 0x"},
        {"string in a dynamic list", [](auto&, MbsScene& s) {
             auto& layers = s.createLayers(2);
             layers.writeObject(platform::core::Dynamic("ok"));
             // The byte c3 opens a two-byte sequence, and "(" can't continue it. The valid "ok"
             // before it makes this element 1, which shows that the message counts from 0 and
             // names the right one.
             layers.writeObject(platform::core::Dynamic("\xc3("));
         },
         "string 1 of the list at 0x"},
    };
    testsupport::TempDir scratch("orvint-mbs-json");
    const std::string dir = scratch.path.string() + "/";
    for (const Case& c : cases) {
        mbs::io::MbsWriter w(Typedefs::get());
        auto scene = w.create<MbsScene>();
        c.fill(w, *scene);
        w.setRoot(*scene);
        // The writer stores the text without a check, so the file gets written and the refusal is
        // left to the dump.
        w.writeFile(dir + "text.mbs");
        ToolRun run = tool("dump " + dir + "text.mbs");
        EXPECT_NE(run.status, 0) << c.name;
        EXPECT_NE(run.err.find("text.mbs: Can't dump mbs as JSON: " + c.message), std::string::npos) << c.name << ": " << run.err;
        // The JSON library's own reason is kept in the message, after the place that the tool
        // adds.
        EXPECT_NE(run.err.find("is not UTF-8 (invalid UTF-8 byte at index"), std::string::npos) << c.name << ": " << run.err;
        // The library keeps the bytes: the writer's canonical layout still round-trips them.
        mbs::io::MbsReader r(Typedefs::get(), false, true);
        r.readData(w.getBytes());
        // Building the JSON value succeeds with such bytes; the JSON library checks UTF-8 only
        // when the value is turned into text, which the tool does and this call does not.
        EXPECT_NO_THROW(MbsJson::dump(r));
    }
}
