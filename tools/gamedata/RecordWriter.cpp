/*
 * Writes a Content model into a directory as game, scene header, resource and behavior files plus
 * one file per scene. Each file has its own writer, whose records are filled completely before one
 * of them becomes the root and the file is written. Most members go through putTable; the
 * putFields overloads add what the tables leave out, and the RECORDS rows of the tables call those
 * same overloads for nested elements. Where one list mixes record types, the records are built
 * first, held by shared pointers and then written to the list as views.
 */
#include "RecordWriter.h"

#include "Recipe.h"
#include "RecordTables.h"

#include <filesystem>

#include "com/quorbel/io/mbs/Typedefs.h"
#include "mbs/io/MbsWriter.h"

namespace gamedata {

using namespace com::quorbel::io::mbs;
using ::mbs::io::MbsDynamicList;
using ::mbs::io::MbsWriter;
using ObjectPtr = std::shared_ptr<::mbs::core::MbsObject>;

// ---------------------------------------------------------------------------------------------
// The members outside the tables of RecordTables.h.

void putFields(RecordOut& out, MbsAtlas& r, const Atlas& x) {
    putTable(out, r, x);
    std::vector<int32_t> members;
    // The record refers to its members by id only.
    for (auto& m : x.members) members.push_back(m.id);
    putInts(r.createMembers(lengthOf(members)), members);
}

// Needs nothing from the writer, but keeps the common signature because the pairs row of the game
// table calls putFields with it.
void putFields(RecordOut&, MbsCollisionPair& r, const Pair& x) {
    r.setGroup1(x.a.id);
    r.setGroup2(x.b.id);
}

void putFields(RecordOut& out, MbsGame& r, const GameSettings& x) {
    putTable(out, r, x);
    auto& attrs = r.createGameAttributes(lengthOf(x.attributes));
    for (auto& [k, v] : x.attributes) {
        MbsMapElement* e = attrs.getNextObject();
        e->setKey(k);
        // The callback runs before value returns, so `e` is still the slot of this key, even when
        // the value is a nested list.
        out.value(v, [&](const ::mbs::io::MbsDynamicHelper::Value& p) { e->setValue(p); },
                  [&](const ::mbs::core::MbsObject& o) { e->setValue(o); });
    }
}

void putFields(RecordOut& out, MbsSnippet& r, const Attachment& x) {
    r.setEnabled(x.enabled);
    r.setId(x.behavior.id);
    auto& props = r.createProperties(lengthOf(x.values));
    for (auto& v : x.values) {
        MbsAttribute* p = props.getNextObject();
        p->setId(v.attributeId);
        p->setType(v.type);
        out.value(v.value, [&](const ::mbs::io::MbsDynamicHelper::Value& e) { p->setValue(e); },
                  [&](const ::mbs::core::MbsObject& o) { p->setValue(o); });
    }
}

// The shape is a record of its own that the animation shape refers to. Only a circle stores
// x.position; for a polygon just the points are written.
void putFields(RecordOut& out, MbsAnimShape& r, const AnimShape& x) {
    if (x.circle) {
        auto c = out.writer.create<MbsCircle>();
        putPoint(c->getPosition(), x.position);
        c->setRadius(x.radius);
        r.setShape(*c);
    } else {
        auto p = out.writer.create<MbsPolygon>();
        putPoints(p->createPoints(lengthOf(x.points)), x.points);
        r.setShape(*p);
    }
    putTable(out, r, x);
}

void putFields(RecordOut& out, MbsAnimation& r, const Animation& x) {
    putTable(out, r, x);
    // The record wants the size of the whole sheet: frames of 32 by 48, 4 across and 2 down, give
    // 128 by 96.
    r.setWidth(x.frameWidth * x.across);
    r.setHeight(x.frameHeight * x.down);
}

// A tile without durations is a static tile: the engine counts its frames by its durations, so it
// gets the one frame it shows.
void putFields(RecordOut& out, MbsTile& r, const Tile& x) {
    if (!x.durations.empty()) return putTable(out, r, x);
    // The tile is const and the table takes the durations straight from the model, so the single
    // entry is put into a copy.
    Tile one = x;
    one.durations = {0};
    putTable(out, r, one);
}

void putFields(RecordOut& out, MbsActorInstance& r, const Placement& x) {
    putTable(out, r, x);
    // Without the flag no list is created, even if the placement has behaviors in the model.
    if (x.customized) {
        auto& list = r.createSnippets(lengthOf(x.behaviors));
        for (auto& a : x.behaviors) putFields(out, *list.getNextObject(), a);
    }
}

namespace {

template <class R>
void putHead(R& r, const ResourceHead& h, const std::string& description) {
    r.setAtlasID(h.atlasId);
    r.setDescription(description);
    r.setId(h.id);
    r.setName(h.name);
}

// Comes last for every file: the root and all it refers to must be filled by now.
void writeFile(MbsWriter& w, const ::mbs::core::MbsObject& root, const std::string& path) {
    w.setRoot(root);
    w.writeFile(path);
}

void writeGameFile(const Content& c, const std::string& dir) {
    MbsWriter w(Typedefs::get());
    RecordOut out{w};
    auto game = w.create<MbsGame>();
    putFields(out, *game, c.game);
    writeFile(w, *game, dir + "/game.mbs");
}

// A list of records of one type as the root of a file.
template <class R, class Model>
void writeList(const std::vector<Model>& items, const std::string& path) {
    MbsWriter w(Typedefs::get());
    RecordOut out{w};
    auto list = w.createList<R>(lengthOf(items));
    for (auto& x : items) {
        R* e = list->getNextObject();
        putFields(out, *e, x);
        // For other record types this branch is discarded at compile time, so they need no
        // setFormat.
        if constexpr (std::is_same_v<R, MbsSceneHeader>) e->setFormat("");
    }
    list->setAddress(list->getAddress());
    writeFile(w, *list, path);
}

void writeResources(const Content& c, const std::string& dir) {
    MbsWriter w(Typedefs::get());
    RecordOut out{w};
    // Keeps the records of all kinds alive, in the order they are added, until the list can be
    // created with its final length.
    std::vector<ObjectPtr> records;
    for (auto& s : c.sprites) {
        auto r = w.create<MbsSprite>();
        putHead(*r, s.head, spriteRecipe(s));
        // The sprite takes its size from its first animation. front() on an empty vector is
        // undefined, so a sprite without animations leaves both fields unset.
        if (!s.animations.empty()) {
            r->setWidth(s.animations.front().frameWidth);
            r->setHeight(s.animations.front().frameHeight);
        }
        putTable(out, *r, s);
        records.push_back(r);
    }
    for (auto& a : c.actorTypes) {
        auto r = w.create<MbsActorType>();
        putHead(*r, a.head, "");
        putTable(out, *r, a);
        records.push_back(r);
    }
    for (auto& t : c.tilesets) {
        auto r = w.create<MbsTileset>();
        putHead(*r, t.head, tilesetRecipe(t));
        putTable(out, *r, t);
        records.push_back(r);
    }
    for (auto& b : c.backgrounds) {
        auto r = w.create<MbsBackground>();
        putHead(*r, b.head, backgroundRecipe(b));
        std::vector<int32_t> durations;
        for (auto& f : b.frames) durations.push_back(f.duration);
        putInts(r->createDurations(lengthOf(durations)), durations);
        // Durations are written for all frames, but the count depends on the flag: three frames
        // give 3 when animated and 0 otherwise.
        r->setNumFrames(b.animated ? lengthOf(b.frames) : 0);
        putTable(out, *r, b);
        records.push_back(r);
    }
    for (auto& f : c.fonts) {
        auto r = w.create<MbsFont>();
        putHead(*r, f.head, fontRecipe(f.scale, f.color, f.spacing));
        std::string alphabet;
        // Codes 32 to 126, the 95 printable ASCII characters from space to tilde.
        for (char ch = 32; ch < 127; ++ch) alphabet += ch;
        r->setAlphabet(alphabet);
        r->setReadableImages(false);
        r->setHeight(7 * f.scale);
        r->setOffsets("");
        r->setPrerendered(true);
        // A row is one scaled pixel taller than the glyph height: scale 3 gives 21 and 24.
        r->setRowHeight(8 * f.scale);
        records.push_back(r);
    }
    for (auto& s : c.sounds) {
        auto r = w.create<MbsMusic>();
        putHead(*r, s.head, soundRecipe(s));
        putTable(out, *r, s);
        records.push_back(r);
    }
    auto list = w.createList<MbsDynamicList>(lengthOf(records));
    for (auto& r : records) list->writeObject(*r);
    list->setAddress(list->getAddress());
    writeFile(w, *list, dir + "/resources.mbs");
}

// Color and gradient layers store their colors alone; the shared layer table is applied to tile
// and image layers only.
ObjectPtr layerRecord(RecordOut& out, const Layer& l) {
    MbsWriter& w = out.writer;
    switch (l.kind) {
        case Layer::Kind::Color: {
            auto e = w.create<MbsColorBackground>();
            e->setColor(l.color);
            return e;
        }
        case Layer::Kind::Gradient: {
            auto e = w.create<MbsGradientBackground>();
            e->setColor1(l.color);
            e->setColor2(l.color2);
            return e;
        }
        case Layer::Kind::Tiles: {
            auto e = w.create<MbsInteractiveLayer>();
            putTable(out, static_cast<MbsLayer&>(*e), l);
            e->setColor(l.color);
            return e;
        }
        // Leaves the switch for the image code below, so every path returns a record.
        case Layer::Kind::Image: break;
    }
    auto e = w.create<MbsImageBackground>();
    putTable(out, static_cast<MbsLayer&>(*e), l);
    e->setResourceID(l.backgroundId);
    e->setCustomScroll(l.customScroll);
    return e;
}

// Two tables fill one joint. The cast selects the overload for the shared members, and the second
// call selects the one for R. Without the cast, overload resolution would pick R's table both
// times, and the id, name and actors would stay unwritten.
template <class R>
ObjectPtr jointOf(RecordOut& out, const Joint& j) {
    auto e = out.writer.create<R>();
    putTable(out, static_cast<MbsJoint&>(*e), j);
    putTable(out, *e, j);
    return e;
}

ObjectPtr jointRecord(RecordOut& out, const Joint& j) {
    switch (j.kind) {
        case Joint::Kind::Stick: return jointOf<MbsStickJoint>(out, j);
        case Joint::Kind::Hinge: return jointOf<MbsHingeJoint>(out, j);
        case Joint::Kind::Sliding: break;
    }
    return jointOf<MbsSlidingJoint>(out, j);
}

// Takes the base record so that plain and terrain regions share it. A circle gets only its radius
// here, since x and y are already set on the region by the table; a polygon also gets its width
// and height.
void putRegion(RecordOut& out, MbsRegion& e, const Region& g) {
    putTable(out, e, g);
    if (g.circle) {
        auto c = out.writer.create<MbsCircle>();
        c->setRadius(g.radius);
        e.setShape(*c);
    } else {
        auto p = out.writer.create<MbsPolyRegion>();
        putPoints(p->createPoints(lengthOf(g.points)), g.points);
        p->setWidth(g.width);
        p->setHeight(g.height);
        e.setShape(*p);
    }
}

void writeScene(const Scene& s, const std::string& dir) {
    MbsWriter w(Typedefs::get());
    RecordOut out{w};
    auto r = w.create<MbsScene>();
    int32_t depth = 0;
    // The comparison adds 0 or 1, so depth counts tile layers only: color, tiles, image, tiles
    // gives 2.
    for (auto& l : s.layers) depth += l.kind == Layer::Kind::Tiles;
    r->setDepth(depth);
    r->setDescription("");
    r->setFormat("");
    r->setRevision("");
    r->setType("");
    putTable(out, *r, s);
    std::vector<ObjectPtr> layers;
    // The layer records differ in type, so each is built on its own and its view is stored below
    // in the same order.
    for (auto& l : s.layers) layers.push_back(layerRecord(out, l));
    auto& layerList = r->createLayers(lengthOf(layers));
    for (auto& l : layers) layerList.writeObject(*l);
    std::vector<ObjectPtr> joints;
    for (auto& j : s.joints) joints.push_back(jointRecord(out, j));
    auto& jointList = r->createJoints(lengthOf(joints));
    for (auto& j : joints) jointList.writeObject(*j);
    // One list of regions in the sources; plain and terrain regions are two lists in the record.
    int plain = 0, terrain = 0;
    // Lists are created at their final length, so the regions are counted first: five with two
    // terrain regions give lists of 3 and 2. The loops below must use the same test as this count,
    // or a list would get too many or too few elements. Order is kept within each list.
    for (auto& g : s.regions) (g.terrain ? terrain : plain)++;
    auto& regions = r->createRegions(plain);
    for (auto& g : s.regions)
        if (!g.terrain) putRegion(out, *regions.getNextObject(), g);
    auto& snippets = r->createSnippets(lengthOf(s.behaviors));
    for (auto& a : s.behaviors) putFields(out, *snippets.getNextObject(), a);
    auto& wires = r->createTerrain(lengthOf(s.terrain));
    for (auto& t : s.terrain) putFields(out, *wires.getNextObject(), t);
    auto& terrainRegions = r->createTerrainRegions(terrain);
    for (auto& g : s.regions)
        if (g.terrain) {
            MbsTerrainRegion* e = terrainRegions.getNextObject();
            putRegion(out, *e, g);
            // The group belongs to terrain regions only, so it is set here and not in putRegion.
            e->setGroupID(g.groupId);
        }
    // The id names the file, scene 7 becoming scene-7.mbs, so ids must be unique or two scenes
    // would share a path.
    writeFile(w, *r, dir + "/scene-" + std::to_string(s.id) + ".mbs");
}

}  // namespace

void writeRecords(const Content& c, const std::string& dir) {
    // Makes missing parents too and accepts an existing directory; a failure throws before any
    // file is written.
    std::filesystem::create_directories(dir);
    writeGameFile(c, dir);
    writeList<MbsSceneHeader>(c.scenes, dir + "/scenes.mbs");
    writeResources(c, dir);
    writeList<MbsSnippetDef>(c.behaviors, dir + "/behaviors.mbs");
    // Scenes are written twice in different forms: as headers in the list above and in full here.
    for (auto& s : c.scenes) writeScene(s, dir);
}

}  // namespace gamedata
