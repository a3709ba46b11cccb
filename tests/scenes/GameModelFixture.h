// A game directory for the game-model and atlas tests: game.mbs written from a small table of
// groups, pairs, shapes, autotile formats and atlases, a resource list of plain records, and
// empty scene and behaviour lists. Made the game directory while it lives, with a fresh game
// data loader and game model.
#pragma once

#include "../support/StateReset.h"
#include "../support/TempDir.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsResource.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/GameModel.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsWriter.h"
#include "platform/io/Files.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace model_test {

using XY = std::pair<double, double>;

// Nothing is checked here: a shape with no points, too few or NaN goes into the file as given, so
// tests can feed the model bad data.
struct ShapeDef {
    int id;
    std::vector<XY> points;
};
// Every entry becomes a record of its own in the file; equal corners are not merged.
struct CornersDef {
    XY tl, tr, bl, br;
};
// Each flag is an index into `corners`. Neither the indexes nor the number of flags is checked, so
// wrong ones reach the model.
struct FormatDef {
    int id;
    std::string name;
    int across, down;
    std::vector<CornersDef> corners;
    std::vector<int> flags;
};
struct AtlasDef {
    int id;
    std::string name;
    bool allScenes;
    std::vector<int> members;
};
// Filled by position, with each table empty unless given: GameDef{{}, {{0, 3}}} has no groups and
// one pair. Reordering the members would change the meaning of such tables in the tests.
struct GameDef {
    std::vector<std::pair<int, std::string>> groups = {};
    std::vector<std::pair<int, int>> pairs = {};
    std::vector<ShapeDef> shapes = {};
    std::vector<FormatDef> formats = {};
    std::vector<AtlasDef> atlases = {};
};

// 256 flags, each `rest` but those given at the front.
inline std::vector<int> flags(std::vector<int> front, int rest) {
    // flags({0, 2, 0}, 1) gives 0, 2, 0 and then 253 ones. A front longer than 256 would be cut.
    front.resize(256, rest);
    return front;
}

// Each list is created with its final size and then filled in table order, one getNextObject per
// entry, so size and loop must run over the same table. The order is kept in the file, which
// matters where a repeated ID lets the later record win.
inline std::vector<uint8_t> gameFile(const GameDef& def) {
    using namespace com::quorbel::io::mbs;
    ::mbs::io::MbsWriter w(Typedefs::get());
    auto g = w.create<MbsGame>();
    auto size = [](const auto& v) { return static_cast<int>(v.size()); };
    auto& groups = g->createGroups(size(def.groups));
    for (const auto& [id, name] : def.groups) {
        auto* r = groups.getNextObject();
        r->setId(id);
        r->setName(name);
    }
    auto& pairs = g->createCgroups(size(def.pairs));
    for (const auto& [a, b] : def.pairs) {
        auto* r = pairs.getNextObject();
        r->setGroup1(a);
        r->setGroup2(b);
    }
    auto& shapes = g->createShapes(size(def.shapes));
    for (const auto& s : def.shapes) {
        auto* r = shapes.getNextObject();
        r->setId(s.id);
        auto& points = r->createPoints(size(s.points));
        for (const auto& [x, y] : s.points) {
            auto* p = points.getNextObject();
            p->setX(x);
            p->setY(y);
        }
    }
    // The four corners are points inside the corner record, so they are filled through a reference
    // and not created like the points of a shape.
    auto put = [](MbsPoint& p, const XY& v) {
        p.setX(v.first);
        p.setY(v.second);
    };
    auto& formats = g->createAutotileFormats(size(def.formats));
    for (const auto& f : def.formats) {
        auto* r = formats.getNextObject();
        r->setId(f.id);
        r->setName(f.name);
        r->setAcross(f.across);
        r->setDown(f.down);
        auto& corners = r->createCorners(size(f.corners));
        for (const auto& c : f.corners) {
            auto* cr = corners.getNextObject();
            put(cr->getTopLeft(), c.tl);
            put(cr->getTopRight(), c.tr);
            put(cr->getBottomLeft(), c.bl);
            put(cr->getBottomRight(), c.br);
        }
        auto& fl = r->createFlags(size(f.flags));
        // Flags and atlas members are lists of plain ints, written one after another, without a
        // record for each value.
        for (int v : f.flags) fl.writeInt(v);
    }
    auto& atlases = g->createAtlases(size(def.atlases));
    for (const auto& a : def.atlases) {
        auto* r = atlases.getNextObject();
        r->setId(a.id);
        r->setName(a.name);
        r->setAllScenes(a.allScenes);
        auto& m = r->createMembers(size(a.members));
        for (int id : a.members) m.writeInt(id);
    }
    g->createGameAttributes(0);
    w.setRoot(*g);
    return w.getBytes();
}

// Writes each resource record into the list it is given.
using ResourceWriter = std::function<void(::mbs::io::MbsWriter&, ::mbs::io::MbsDynamicList&)>;

// The base class comes first, so the directory exists when the constructor body points the game at
// it. Keep the object alive as long as the game data or model may read files.
class GameDir : public testsupport::TempDir {
public:
    // `resources` counts the records `write` adds.
    explicit GameDir(const GameDef& def, int resources = 0, const ResourceWriter& write = {})
        : TempDir("orvint-model"), previous(platform::io::Files::gameDirectory()) {
        using namespace com::quorbel::io::mbs;
        // Done before the reset, so that whatever is loaded afterwards is read from here and not
        // from the directory of an earlier test.
        platform::io::Files::setGameDirectory(path);
        testsupport::resetAllStates();
        writeGame(def);
        {
            ::mbs::io::MbsWriter w(Typedefs::get());
            // The list is sized by `resources`, so `write` must add exactly that many records.
            auto list = w.createList<::mbs::io::MbsDynamicList>(resources);
            // An empty std::function would throw when called, so without a writer the list is
            // written empty.
            if (write) write(w, *list);
            w.setRoot(*list);
            writeBytes(com::quorbel::Data::RESOURCES_FILE, w.getBytes());
        }
        {
            ::mbs::io::MbsWriter w(Typedefs::get());
            auto list = w.createList<MbsSceneHeader>(0);
            w.setRoot(*list);
            writeBytes(com::quorbel::Data::SCENES_FILE, w.getBytes());
        }
        {
            ::mbs::io::MbsWriter w(Typedefs::get());
            auto list = w.createList<MbsSnippetDef>(0);
            w.setRoot(*list);
            writeBytes(com::quorbel::Data::BEHAVIORS_FILE, w.getBytes());
        }
    }
    ~GameDir() {
        // This body runs before the base class destructor, so the old directory is current again
        // before the base is torn down. Nested objects unwind in reverse order, each putting back
        // what it found.
        platform::io::Files::setGameDirectory(previous);
    }
    // A copy would put the directory back a second time, possibly while the other object is still
    // in use.
    GameDir(const GameDir&) = delete;
    GameDir& operator=(const GameDir&) = delete;

    // Replaces game.mbs, for a game reload.
    void writeGame(const GameDef& def) const { writeBytes(com::quorbel::Data::GAME_FILE, gameFile(def)); }
    void writeBytes(const std::string& id, const std::vector<uint8_t>& bytes) const {
        // An id may contain folders, which have to exist before the file can be written; folders
        // already there are no error.
        std::filesystem::create_directories((path / id).parent_path());
        platform::io::Files::writeBytes(path / id, bytes);
    }

private:
    std::filesystem::path previous;
};

}  // namespace model_test
