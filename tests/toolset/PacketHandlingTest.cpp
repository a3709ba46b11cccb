// What the link does with each packet once the tool has authenticated: commands, replaced
// assets with their graphics reload and listeners, and the game reload keeping the link.
#include "ToolsetTestSupport.h"
#include "com/quorbel/Config.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Resource.h"
#include "com/quorbel/utils/ToolsetInterface.h"
#include "platform/assets/Assets.h"
#include "platform/io/Files.h"
#include "../support/TraceRecorder.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using com::quorbel::Config;
using com::quorbel::Data;
using com::quorbel::models::GameModel;
using com::quorbel::utils::ToolsetInterface;
using namespace toolset_test;

namespace {

// Counts its graphics reloads.
struct RecordingResource : com::quorbel::models::Resource {
    using Resource::Resource;
    // The frame of each call in order. Going by the cases below, -1 stands for the whole resource
    // and any other number for one sub-part.
    std::vector<int> reloads;
    void reloadGraphics(int frame) override { reloads.push_back(frame); }
};

class PacketHandling : public ::testing::Test {
protected:
    // The order matters: the configuration must name the tool's port and token and the hooks must
    // be in place before create() opens the link, and only then can the tool authenticate.
    void SetUp() override {
        Config::loadFromString(R"({"stageWidth": 480, "stageHeight": 432, "gameScale": 1, "toolsetInterfacePort": )" +
                                   std::to_string(tool.port) + R"(, "toolsetInterfaceToken": ")" + TOKEN + "\"}",
                               false);
        auto& hooks = ToolsetInterface::state().hooks;
        // Stands in for the program's game reload: it counts the request and resets the static
        // state, which is what drops the asset listeners in the Reset test.
        hooks.reloadGame = [this] {
            ++reloads;
            ToolsetInterface::resetStatics();
        };
        hooks.switchScene = [this](int id) { switches.push_back(id); };
        // Reads the member at the time of the call, so a test can set currentScene after the link
        // is up. An empty value means no scene is running.
        hooks.currentSceneId = [this]() -> std::optional<int> { return currentScene; };
        ToolsetInterface::create();
        tool.authenticate();
    }
    // Replaced assets are kept outside the fixture, so they are cleared here to keep a later test
    // from finding them.
    void TearDown() override {
        platform::assets::Assets::clearReplacements();
    }
    // Registers a listener that records "name:id". The pointer is also kept under the name,
    // because removal needs the same pointer that was added.
    void listen(const std::string& id, const std::string& name) {
        auto fn = std::make_shared<std::function<void(const std::string&)>>(
            [this, name](const std::string& got) { heard.push_back(name + ":" + got); });
        listeners[name] = fn;
        ToolsetInterface::addAssetUpdatedListener(id, fn);
    }
    // Lets the link work for a while after the bytes go out, so the packets have been handled by
    // the time the caller checks the result.
    void send(const std::string& bytes) {
        tool.send(bytes);
        pumpFor(40);
    }

    testsupport::TraceRecorder trace;
    FakeTool tool;
    int reloads = 0;
    std::vector<int> switches;
    std::optional<int> currentScene;
    std::vector<std::string> heard;
    std::map<std::string, ToolsetInterface::AssetListener> listeners;
};

TEST_F(PacketHandling, LoadSceneBeforeAndAfterAssetsReady) {
    // Until the tool reports "Assets Ready", a scene command only changes the scene the game will
    // start with, and no switch is asked for.
    send(loadScene("14"));
    EXPECT_EQ(Config::state().initSceneID, 14);
    EXPECT_TRUE(switches.empty());
    // Once ready, the same command goes to the switch hook and leaves initSceneID at 14. An id
    // that is no number arrives as scene 0.
    send(status("Assets Ready") + loadScene("15") + loadScene("nope"));
    EXPECT_EQ(Config::state().initSceneID, 14);
    EXPECT_EQ(switches, (std::vector<int>{15, 0}));
}

// The game reload drops the listeners; the link, its flags and the rest of the data go on.
TEST_F(PacketHandling, ResetKeepsTheLinkAndReadsOn) {
    listen("assets/data/a.txt", "first");
    // All four packets go out in one write, so the later ones may already be buffered when the
    // Reset is handled. They must still be read afterwards.
    send(status("Assets Ready") + frame({{"Content-Type", "Command"}, {"Command-Action", "Reset"}}) + loadScene("4") +
         asset("assets/data/a.txt", "TEXT", "x"));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(switches, std::vector<int>{4});
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(ToolsetInterface::state().connected);
    EXPECT_TRUE(ToolsetInterface::state().ready);
    EXPECT_FALSE(ToolsetInterface::state().instance->isClosed());
}

TEST_F(PacketHandling, UnlistedKindsActionsAndStatusesDoNothing) {
    // Names are matched by exact case, so "reset" and "assets ready" count as unknown. The scene
    // command at the end shows that the link read past all of these packets; as it isn't ready,
    // the id lands in initSceneID.
    send(frame({{"Content-Type", "Nonsense"}}) + frame({{"Content-Type", "Command"}, {"Command-Action", "reset"}}) +
         frame({{"Content-Type", "Command"}}) + status("assets ready") + frame({}) +
         asset("elsewhere/x.txt", "TEXT", "x") + asset("assets/data/y.txt", "FONT", "x") + loadScene("2"));
    EXPECT_EQ(reloads, 0);
    EXPECT_FALSE(ToolsetInterface::state().ready);
    EXPECT_FALSE(platform::assets::Assets::isReplaced("elsewhere/x.txt"));
    EXPECT_FALSE(platform::assets::Assets::isReplaced("assets/data/y.txt"));
    EXPECT_EQ(Config::state().initSceneID, 2);
}

TEST_F(PacketHandling, ListenersInOrderOncePerAdditionAfterTheStore) {
    const std::string id = "assets/data/notes.txt";
    listen(id, "a");
    listen(id, "b");
    // The same pointer is added a second time on purpose: the list becomes a, b, a, and the
    // listener is called once for each place it holds.
    ToolsetInterface::addAssetUpdatedListener(id, listeners["a"]);
    // Reads the stored text: the listener runs after the store.
    ToolsetInterface::addAssetUpdatedListener(
        id, std::make_shared<std::function<void(const std::string&)>>([this](const std::string& got) {
            heard.push_back("text:" + platform::assets::Assets::getText(got).value_or("?"));
        }));
    // The configuration file is sent below, but "config" is absent from the expected calls:
    // replacing that file does not notify asset listeners.
    listen(Config::FILE, "config");
    listen("assets/data/other.txt", "other");
    send(asset(id, "TEXT", "new text") + asset("assets/data/z.txt", "SOUNDTRACK", "x") +
         asset(Config::FILE, "TEXT", R"({"stageWidth": 480, "stageHeight": 432, "gameScale": 1})"));
    EXPECT_EQ(heard, (std::vector<std::string>{"a:" + id, "b:" + id, "a:" + id, "text:new text"}));

    // The earliest registration goes; an unknown listener or id changes nothing.
    heard.clear();
    // Takes out only the first of the two entries for "a", so the order changes from a, b, a, text
    // to b, a, text.
    ToolsetInterface::removeAssetUpdatedListener(id, listeners["a"]);
    ToolsetInterface::removeAssetUpdatedListener(id, listeners["other"]);
    ToolsetInterface::removeAssetUpdatedListener("assets/none", listeners["a"]);
    // Sent as BINARY this time; the listener that reads the store still gets the bytes back as
    // text.
    send(asset(id, "BINARY", "bytes"));
    EXPECT_EQ(heard, (std::vector<std::string>{"b:" + id, "a:" + id, "text:bytes"}));
    ToolsetInterface::clearAssetUpdatedListeners();
    heard.clear();
    send(asset(id, "TEXT", "again"));
    EXPECT_TRUE(heard.empty());
}

// Makes the built test game the game directory, with a resource of ours under id 77 in an
// active atlas.
struct GraphicsReload : PacketHandling {
    // Set when the fixture is constructed, before SetUp changes the game directory, so TearDown
    // can put the old one back.
    std::filesystem::path previous = platform::io::Files::gameDirectory();
    std::shared_ptr<RecordingResource> resource = std::make_shared<RecordingResource>(77, "r", 1);
    // Belongs to atlas 2, which SetUp leaves inactive, so a new file for it must not cause a
    // reload.
    std::shared_ptr<RecordingResource> inactive = std::make_shared<RecordingResource>(78, "s", 2);
    void SetUp() override {
        PacketHandling::SetUp();
        platform::io::Files::setGameDirectory(std::string(ORVINT_TESTGAMES_DIR) + "/engine");
        // The test game has to provide atlases 1 and 2, since both are looked up with at().
        GameModel::get().atlases.at(1)->active = true;
        GameModel::get().atlases.at(2)->active = false;
        Data::get().resources.map[77] = resource;
        Data::get().resources.map[78] = inactive;
        // Selects the scale folder: files under assets/graphics/1x/ can reload resources, while
        // those under 2x are merely stored.
        com::quorbel::Engine::state().IMG_BASE = "1x";
    }
    void TearDown() override {
        platform::io::Files::setGameDirectory(previous);
        PacketHandling::TearDown();
    }
};

TEST_F(GraphicsReload, AGraphicsFileReloadsItsResourceOrOneSubPart) {
    struct Case {
        const char* id;
        std::vector<int> reloads;  // of resource 77
        const char* listenedAs;    // the id its listeners hear, "" for none
    };
    // The number after "sprite-" picks the resource and one further part picks the sub-part:
    // "sprite-77-3" reloads 3. A part that is no number gives 0, and two further parts reload the
    // whole resource as -1. Listeners hear the first path piece below the scale folder, without
    // its extension.
    const Case cases[] = {
        {"assets/graphics/1x/sprite-77.png", {-1}, "sprite-77"},
        {"assets/graphics/1x/sprite-77-3.png", {3}, "sprite-77-3"},
        {"assets/graphics/1x/sprite-77-x.png", {0}, "sprite-77-x"},
        {"assets/graphics/1x/sprite-77-3-4.png", {-1}, "sprite-77-3-4"},
        {"assets/graphics/1x/sprite-78.png", {}, "sprite-78"},  // its atlas is not active
        {"assets/graphics/1x/sub/sprite-77.png", {}, "sub"},
        // Another scale: stored, nothing reloaded, listeners under the whole path.
        {"assets/graphics/2x/sprite-77.png", {}, "assets/graphics/2x/sprite-77.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        resource->reloads.clear();
        heard.clear();
        // The shared list would otherwise still hold the listener of the case before.
        ToolsetInterface::clearAssetUpdatedListeners();
        listen(c.listenedAs, "l");
        send(asset(c.id, "BINARY", "png bytes"));
        EXPECT_TRUE(platform::assets::Assets::isReplaced(c.id));
        EXPECT_EQ(resource->reloads, c.reloads);
        // Exactly one entry, so the listener is called once and with the short name, not with the
        // path the asset was sent under.
        EXPECT_EQ(heard, std::vector<std::string>{std::string("l:") + c.listenedAs});
    }
    EXPECT_TRUE(inactive->reloads.empty());
}

// "assets/graphics/1x" itself names no file: nothing reloads, nobody hears.
TEST_F(GraphicsReload, AGraphicsIdWithoutAFileNameDoesNothing) {
    listen("assets/graphics/1x", "l");
    listen("", "empty");
    // The second id shares its first characters with the scale folder but is another folder, so a
    // mere prefix match would be wrong here.
    send(asset("assets/graphics/1x", "BINARY", "x") + asset("assets/graphics/1xtra", "BINARY", "x"));
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(resource->reloads.empty());
}

TEST_F(GraphicsReload, TheCurrentScenesFileRestartsIt) {
    // Bytes of a real scene are needed, because scene files are read whole before they are stored
    // and a made-up body would be refused.
    std::ifstream in(std::string(ORVINT_TESTGAMES_DIR) + "/engine/assets/data/scene-900.mbs", std::ios::binary);
    // The extra parentheses around the first iterator make this a variable; without them the line
    // would declare a function.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    send(status("Assets Ready"));
    currentScene = 900;
    // The same bytes under the id of a scene that is not running: stored, but nothing restarts.
    // Sent for scene 900, they do restart it.
    send(asset("assets/data/scene-901.mbs", "BINARY", bytes));
    EXPECT_TRUE(switches.empty());
    EXPECT_TRUE(platform::assets::Assets::isReplaced("assets/data/scene-901.mbs"));
    send(asset("assets/data/scene-900.mbs", "BINARY", bytes));
    EXPECT_EQ(switches, std::vector<int>{900});
}

// An unreadable file gives an empty string, which is why the caller checks its inputs for
// emptiness before using them.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A scene's files are read whole, as the loader reads them, before they are stored: a damaged
// one is traced with its id and the fault, and the old one stays. The tile-layer file is read
// against the record file in place; the current scene restarts only on a pair that reads whole.
TEST_F(GraphicsReload, SceneFilesAreReadWholeBeforeTheyAreStored) {
    const std::string game = std::string(ORVINT_TESTGAMES_DIR) + "/scenes/assets/data/";
    const std::string mbs = fileBytes(game + "scene-40.mbs"), scn = fileBytes(game + "scene-40.scn");
    ASSERT_FALSE(mbs.empty() || scn.empty());
    // Three bytes off the end leave the last block incomplete, though the blocks before it are
    // whole.
    std::string cutScn = scn.substr(0, scn.size() - 3);
    std::string badLength = scn;
    badLength[3] = 5;  // the first block's length: not 8 + 8 x runs
    struct Case {
        const char* name;
        std::string id, bytes;
        const char* fault;  // empty: stored
        std::vector<int> restarts;
    };
    // The cases build on each other and must keep their order. The first two run while no record
    // file is in place, the third stores one, and the tile-layer cases after it are read against
    // that one.
    const std::vector<Case> cases = {
        {"a NUL byte in the record file", "assets/data/scene-40.mbs", fileBytes(std::string(ORVINT_TEST_DATA_DIR) + "/toolset/scene-40-nul214.mbs"),
         "assets/data/scene-40.mbs: Can't read mbs. Corrupt file: ", {}},
        {"a tile-layer file before its record file", "assets/data/scene-40.scn", scn,
         "there is no assets/data/scene-40.mbs to read it with; send that first", {}},
        {"the record file", "assets/data/scene-40.mbs", mbs, "", {40}},
        {"a tile-layer file cut short", "assets/data/scene-40.scn", cutScn, "assets/data/scene-40.scn: block ", {}},
        {"a block of a bad length", "assets/data/scene-40.scn", badLength,
         "assets/data/scene-40.scn: block 1 of ", {}},
        {"the tile-layer file", "assets/data/scene-40.scn", scn, "", {40}},
    };
    // Looks for a trace line that starts with the given text, since the end of a fault message is
    // not spelled out in the cases.
    const auto traced = [&](const std::string& prefix) {
        return std::any_of(trace.lines.begin(), trace.lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    const auto all = [&] {
        std::string out;
        for (const auto& l : trace.lines) out += l + "\n";
        return out;
    };
    send(status("Assets Ready"));
    currentScene = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal must leave this as it was. For the damaged tile-layer files it is false, as
        // the good one comes last.
        const auto before = platform::assets::Assets::isReplaced(c.id);
        // Traces and restarts of the case before would otherwise count for this one.
        trace.lines.clear();
        switches.clear();
        send(asset(c.id, "BINARY", c.bytes));
        const std::string refused = "Refused a modified asset \"" + c.id + "\": ";
        // Tests the first character of the text, so an empty string marks a case that must be
        // stored; the pointer itself may not be null.
        if (*c.fault) {
            EXPECT_EQ(platform::assets::Assets::isReplaced(c.id), before);
            EXPECT_TRUE(traced(refused + c.fault)) << all();
        } else {
            EXPECT_TRUE(platform::assets::Assets::isReplaced(c.id));
            EXPECT_FALSE(traced(refused)) << all();
        }
        EXPECT_EQ(switches, c.restarts);
    }
}

}  // namespace
