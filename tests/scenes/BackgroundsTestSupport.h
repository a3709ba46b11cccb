// Helpers of the layer and background tests: a temporary game directory holding background frame
// images, game data whose resource file lists background records (read by the background reader),
// an active atlas, and pixel reads of what a graphics surface paints.
#pragma once

#include "../support/GameDir.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/io/BackgroundReader.h"
#include "com/quorbel/io/mbs/MbsBackground.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/Atlas.h"
#include "com/quorbel/models/GameModel.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsWriter.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace backgrounds_test {

// A background record as the resource file stores it.
struct BackgroundRecord {
    int id = 0;
    int atlasID = 0;
    std::string name{};
    double xVelocity = 0, yVelocity = 0;
    double xParallax = 0, yParallax = 0;
    int numFrames = 0;
    std::vector<int> durations{};
    bool repeats = false;
};

inline void writeBackground(mbs::io::MbsWriter& w, com::quorbel::io::mbs::MbsBackground& b,
                            const BackgroundRecord& r) {
    b.setId(r.id), b.setAtlasID(r.atlasID), b.setName(r.name);
    b.setXVelocity(r.xVelocity), b.setYVelocity(r.yVelocity);
    b.setXParallaxFactor(r.xParallax), b.setYParallaxFactor(r.yParallax);
    b.setNumFrames(r.numFrames), b.setRepeats(r.repeats);
    auto& list = b.createDurations(static_cast<int>(r.durations.size()));
    for (int d : r.durations) list.writeInt(d);
    (void)w;
}

// The game directory (images at asset scale "1x") with a 480 x 432 screen at scale 1 and a
// 960 x 640 scene.
class GameDir : public testsupport::GameDir {
public:
    GameDir() : testsupport::GameDir("orvint-backgrounds") {
        auto& s = com::quorbel::Engine::state();
        s.screenWidth = 480;
        s.screenHeight = 432;
        s.sceneWidth = 960;
        s.sceneHeight = 640;
        com::quorbel::models::GameModel::makeEmpty();
    }

    void writeFrame(int background, int frame, int width, int height, uint32_t argb) const {
        writePng(framePath(background, frame), width, height, [argb](int, int) { return argb; });
    }
    static std::string framePath(int background, int frame, const std::string& scale = "1x") {
        return "assets/graphics/" + scale + "/background-" + std::to_string(background) + "-" + std::to_string(frame) +
               ".png";
    }

    // Game data listing these background records (no atlases, scenes or behaviours), read
    // through the background reader alone.
    void writeGameData(const std::vector<BackgroundRecord>& backgrounds) const {
        using namespace com::quorbel::io::mbs;
        using com::quorbel::Data;
        Data::resetStatics();
        {
            mbs::io::MbsWriter w(Typedefs::get());
            auto g = w.create<MbsGame>();
            g->createAtlases(0);
            w.setRoot(*g);
            write(Data::GAME_FILE, w.getBytes());
        }
        {
            mbs::io::MbsWriter w(Typedefs::get());
            auto list = w.createList<mbs::io::MbsDynamicList>(static_cast<int>(backgrounds.size()));
            for (const auto& r : backgrounds) {
                auto b = w.create<MbsBackground>();
                writeBackground(w, *b, r);
                list->writeObject(*b);
            }
            w.setRoot(*list);
            write(Data::RESOURCES_FILE, w.getBytes());
        }
        {
            mbs::io::MbsWriter w(Typedefs::get());
            auto list = w.createList<MbsSceneHeader>(0);
            w.setRoot(*list);
            write(Data::SCENES_FILE, w.getBytes());
        }
        {
            mbs::io::MbsWriter w(Typedefs::get());
            auto list = w.createList<MbsSnippetDef>(0);
            w.setRoot(*list);
            write(Data::BEHAVIORS_FILE, w.getBytes());
        }
        Data::state().readerFactory = [] {
            return std::vector<std::shared_ptr<com::quorbel::io::AbstractReader>>{
                std::make_shared<com::quorbel::io::BackgroundReader>()};
        };
    }
};

// Makes atlas `id` of the game model active, so resources of it load their graphics when built.
inline void activateAtlas(int id) {
    auto atlas = std::make_shared<com::quorbel::models::Atlas>(id, true, std::vector<std::int32_t>{});
    atlas->active = true;
    com::quorbel::models::GameModel::get().atlases[id] = atlas;
}

// What a surface paints on a transparent width x height bitmap.
inline platform::display::BitmapDataPtr render(const platform::display::Shape& shape, int width, int height) {
    auto out = std::make_shared<platform::display::BitmapData>(width, height, true, 0x00000000u);
    out->draw(shape);
    return out;
}

}  // namespace backgrounds_test
