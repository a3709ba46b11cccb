// libFuzzer target for a scene as the engine loads it: its record file ("scene-<id>.mbs") and its
// tile-layer file ("scene-<id>.scn") together. The input is the record file's length (4 bytes,
// big-endian), the record file, then the tile-layer file (all the rest; a short input is a record
// file alone). Both are served from memory to Scene::load in a game of three atlases and no stored
// resources. A refusal (SceneLoadError) is the expected end for bad input; a crash, a hang or a
// sanitizer report is a fault, and so is a pair that loads but that the link's check
// (Scene::checkFiles) would refuse. Kept inputs live in tests/data/fuzz/scene_load/.
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/io/mbs/MbsAtlas.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/SceneLoadError.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsWriter.h"
#include "platform/assets/Assets.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/io/ByteArray.h"
#include "platform/io/Files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using com::quorbel::Data;
using com::quorbel::models::Scene;
using com::quorbel::models::SceneLoadError;
constexpr std::int32_t SCENE = 7;

void serve(const std::string& id, std::vector<std::uint8_t> bytes) {
    platform::assets::Assets::updateAsset(id, "BINARY", platform::io::ByteArray::fromBytes(bytes), [] {});
}

template <class Build>
std::vector<std::uint8_t> recordFile(Build build) {
    mbs::io::MbsWriter w(com::quorbel::io::mbs::Typedefs::get());
    build(w);
    return w.getBytes();
}

// The game's own record files, as the scenes test fixture makes them: three atlases, no stored
// resources or behaviours, and scene 7 in the scene list.
void serveTheGame() {
    using namespace com::quorbel::io::mbs;
    serve(Data::GAME_FILE, recordFile([](mbs::io::MbsWriter& w) {
              auto g = w.create<MbsGame>();
              auto& atlases = g->createAtlases(3);
              for (int id : {1, 2, 3}) {
                  auto* a = atlases.getNextObject();
                  a->setId(id), a->setName("A" + std::to_string(id)), a->setAllScenes(id == 1);
                  a->createMembers(0);
              }
              w.setRoot(*g);
          }));
    serve(Data::RESOURCES_FILE, recordFile([](mbs::io::MbsWriter& w) {
              w.setRoot(*w.createList<mbs::io::MbsDynamicList>(0));
          }));
    serve(Data::BEHAVIORS_FILE, recordFile([](mbs::io::MbsWriter& w) {
              w.setRoot(*w.createList<MbsSnippetDef>(0));
          }));
    serve(Data::SCENES_FILE, recordFile([](mbs::io::MbsWriter& w) {
              auto list = w.createList<MbsSceneHeader>(1);
              auto* h = list->getNextObject();
              h->setId(SCENE), h->setName("Seven");
              w.setRoot(*list);
          }));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::core::Trace::setHandler({});
    // An empty game directory: every file comes from memory.
    static const std::filesystem::path dir = [] {
        std::string d = (std::filesystem::temp_directory_path() / "scene-load-fuzz-XXXXXX").string();
        if (!mkdtemp(d.data())) std::abort();
        return std::filesystem::path(d);
    }();
    platform::io::Files::setGameDirectory(dir);
    com::quorbel::Engine::state().NO_PHYSICS = false;
    serveTheGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t recordSize = size;
    const std::uint8_t* record = data;
    if (size >= 4) {
        const std::size_t claimed = std::size_t(data[0]) << 24 | std::size_t(data[1]) << 16 | std::size_t(data[2]) << 8 | data[3];
        record = data + 4;
        recordSize = std::min(claimed, size - 4);
    }
    const std::vector<std::uint8_t> mbs(record, record + recordSize);
    const std::vector<std::uint8_t> scn(record + recordSize, data + size);
    serve("assets/data/scene-7.mbs", mbs);
    serve("assets/data/scene-7.scn", scn);
    bool loaded = false;
    {
        Scene scene(SCENE, "Seven");
        try {
            scene.load();
            loaded = true;
        } catch (const platform::core::Error&) {
            // SceneLoadError above all: refused, and the scene stays as it was.
        }
    }
    if (loaded) {
        // The link stores a scene only when this check passes: what loads must pass it.
        const auto raw = platform::io::ByteArray::fromBytes(scn);
        try {
            Scene::checkFiles(SCENE, mbs, raw.get());
        } catch (const SceneLoadError&) {
            std::abort();
        }
    }
    // Data keeps nothing of a scene; the scene list and the game's files stay served.
    return 0;
}
