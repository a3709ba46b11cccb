// Shared helpers of the actor tests: sprite sheets written as PNG files into a temporary game
// directory (testsupport::GameDir), and a game data loader whose resource table holds sprites and
// actor types made here.
#pragma once

#include "../support/GameDir.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/io/AbstractReader.h"
#include "com/quorbel/io/mbs/MbsActorType.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/io/mbs/MbsSprite.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsWriter.h"

#include <string>
#include <vector>

namespace actors_test {

using com::quorbel::models::actor::Animation;
using com::quorbel::models::actor::AnimationPtr;
using com::quorbel::models::actor::Sprite;

// The actor tests' game directory; images at asset scale "1x".
class GameDir : public testsupport::GameDir {
public:
    GameDir() : testsupport::GameDir("orvint-actors") {}

    // A sheet of one opaque colour.
    void writeSheet(const std::string& id, int width, int height) const {
        writePng(id, width, height, [](int, int) { return 0xFF336699u; });
    }
};

inline std::string sheetId(int sprite, int anim, const std::string& scale = "1x") {
    return "assets/graphics/" + scale + "/sprite-" + std::to_string(sprite) + "-" + std::to_string(anim) + ".png";
}

// An animation of `sprite` without shapes, filed in the sprite's map, as the sprite reader does.
inline AnimationPtr addAnim(Sprite& sprite, int id, int frames, int across, int down, int imgW, int imgH,
                            bool looping = false, bool sync = false, std::vector<int32_t> durations = {}) {
    if (durations.empty()) durations.assign(static_cast<std::size_t>(std::max(frames, 0)), 10);
    auto a = Animation::make(id, "a" + std::to_string(id), &sprite, nullptr, nullptr, looping, sync, imgW, imgH, 0, 0,
                             std::move(durations), frames, across, down);
    sprite.animations[id] = a;
    return a;
}

// The resource reader the loader is given: sprites as this system's `Sprite`, actor types with
// the sprite id the test chose (by type id).
class TestReader : public com::quorbel::io::AbstractReader {
public:
    explicit TestReader(std::map<int, int> spriteOfType) : spriteOfType(std::move(spriteOfType)) {}
    bool accepts(const std::string& name) const override { return name == "MbsActorType" || name == "MbsSprite"; }
    com::quorbel::models::ResourcePtr read(mbs::core::MbsObject& record) override {
        auto& r = static_cast<com::quorbel::io::mbs::MbsResource&>(record);
        if (record.getMbsType()->getName() == "MbsActorType") {
            auto it = spriteOfType.find(r.getId());
            return std::make_shared<com::quorbel::models::actor::ActorType>(
                r.getId(), r.getAtlasID(), r.getName(), 3, it == spriteOfType.end() ? -1 : it->second,
                com::quorbel::models::actor::ActorType::BehaviorValues{}, b2BodyDef{}, 0, false, true, false);
        }
        return std::make_shared<Sprite>(r.getId(), r.getAtlasID(), r.getName(), 0, false);
    }
    std::map<int, int> spriteOfType;
};

// Game data files in `dir` listing the given sprites and actor types (no atlases, scenes or
// behaviours), and the loader reading them through TestReader.
inline void writeGameData(const GameDir& dir, const std::vector<int>& sprites, const std::map<int, int>& types) {
    using namespace com::quorbel::io::mbs;
    using com::quorbel::Data;
    com::quorbel::Data::resetStatics();
    com::quorbel::models::GameModel::resetStatics();
    {
        mbs::io::MbsWriter w(Typedefs::get());
        auto g = w.create<MbsGame>();
        g->createAtlases(0);
        w.setRoot(*g);
        dir.write(Data::GAME_FILE, w.getBytes());
    }
    {
        mbs::io::MbsWriter w(Typedefs::get());
        auto list = w.createList<mbs::io::MbsDynamicList>(static_cast<int>(sprites.size() + types.size()));
        for (int id : sprites) {
            auto s = w.create<MbsSprite>();
            s->setId(id), s->setAtlasID(0), s->setName("S" + std::to_string(id));
            list->writeObject(*s);
        }
        for (const auto& [id, sprite] : types) {
            auto t = w.create<MbsActorType>();
            t->setId(id), t->setAtlasID(0), t->setName("T" + std::to_string(id));
            list->writeObject(*t);
        }
        w.setRoot(*list);
        dir.write(Data::RESOURCES_FILE, w.getBytes());
    }
    {
        mbs::io::MbsWriter w(Typedefs::get());
        auto list = w.createList<MbsSceneHeader>(0);
        w.setRoot(*list);
        dir.write(Data::SCENES_FILE, w.getBytes());
    }
    {
        mbs::io::MbsWriter w(Typedefs::get());
        auto list = w.createList<MbsSnippetDef>(0);
        w.setRoot(*list);
        dir.write(Data::BEHAVIORS_FILE, w.getBytes());
    }
    Data::state().readerFactory = [types] {
        return std::vector<std::shared_ptr<com::quorbel::io::AbstractReader>>{std::make_shared<TestReader>(types)};
    };
}

}  // namespace actors_test
