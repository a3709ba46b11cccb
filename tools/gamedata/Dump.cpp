#include "Dump.h"

#include "PixelFont.h"
#include "Recipe.h"
#include "ScnFile.h"
#include "SourceWriter.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "com/quorbel/io/mbs/MbsActorType.h"
#include "com/quorbel/io/mbs/MbsAnimShape.h"
#include "com/quorbel/io/mbs/MbsAnimation.h"
#include "com/quorbel/io/mbs/MbsAtlas.h"
#include "com/quorbel/io/mbs/MbsAttribute.h"
#include "com/quorbel/io/mbs/MbsAttributeDef.h"
#include "com/quorbel/io/mbs/MbsAutotileFormat.h"
#include "com/quorbel/io/mbs/MbsBackground.h"
#include "com/quorbel/io/mbs/MbsBlock.h"
#include "com/quorbel/io/mbs/MbsCircle.h"
#include "com/quorbel/io/mbs/MbsCollisionGroup.h"
#include "com/quorbel/io/mbs/MbsCollisionPair.h"
#include "com/quorbel/io/mbs/MbsCollisionShape.h"
#include "com/quorbel/io/mbs/MbsColorBackground.h"
#include "com/quorbel/io/mbs/MbsCorners.h"
#include "com/quorbel/io/mbs/MbsEvent.h"
#include "com/quorbel/io/mbs/MbsFont.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsGradientBackground.h"
#include "com/quorbel/io/mbs/MbsHingeJoint.h"
#include "com/quorbel/io/mbs/MbsImageBackground.h"
#include "com/quorbel/io/mbs/MbsInteractiveLayer.h"
#include "com/quorbel/io/mbs/MbsMapElement.h"
#include "com/quorbel/io/mbs/MbsMusic.h"
#include "com/quorbel/io/mbs/MbsPolyRegion.h"
#include "com/quorbel/io/mbs/MbsPolygon.h"
#include "com/quorbel/io/mbs/MbsScene.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsSlidingJoint.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/io/mbs/MbsSprite.h"
#include "com/quorbel/io/mbs/MbsStickJoint.h"
#include "com/quorbel/io/mbs/MbsTerrainRegion.h"
#include "com/quorbel/io/mbs/MbsTile.h"
#include "com/quorbel/io/mbs/MbsTileset.h"
#include "com/quorbel/io/mbs/MbsWireframe.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsReader.h"

namespace gamedata {

namespace {

namespace fs = std::filesystem;
using namespace com::quorbel::io::mbs;
using ::mbs::core::MbsObject;
using ::mbs::io::MbsDynamicHelper;
using ::mbs::io::MbsDynamicList;
using ::mbs::io::MbsIntList;
using ObjectPtr = std::shared_ptr<MbsObject>;

// A fault in one file of the game directory; the message starts with the file's path.
[[noreturn]] void damaged(const std::string& path, const std::string& what) {
    throw std::runtime_error(path + ": " + what);
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) damaged(path, fs::exists(path) ? "cannot be read" : "missing");
    std::stringstream s;
    s << in.rdbuf();
    if (in.bad()) damaged(path, "cannot be read");
    return s.str();
}

// One record file, open for its views. The reader must outlive every view made on it.
struct RecordFile {
    std::string path;
    std::unique_ptr<::mbs::io::MbsReader> reader;
    ObjectPtr root;

    explicit RecordFile(std::string p) : path(std::move(p)) {
        std::string bytes = readText(path);
        guard([&] {
            reader = std::make_unique<::mbs::io::MbsReader>(Typedefs::get(), false, true);
            reader->readData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
            auto v = reader->getRoot();
            root = v.getObjectAs<MbsObject>();
            if (!root) damaged(path, "the root is not a record or a list");
        });
    }

    // Views read lazily and raise on the first bad byte: every read of this file goes through
    // here, so the message names the file.
    void guard(const std::function<void()>& read) const {
        try {
            read();
        } catch (const platform::core::Error& e) {
            damaged(path, e.what());
        }
    }

    template <class T>
    T& rootAs(const char* what) const {
        auto* r = dynamic_cast<T*>(root.get());
        if (!r) damaged(path, std::string("the root is not ") + what);
        return *r;
    }

    // The root as a list of records of type T.
    template <class T>
    ::mbs::io::MbsList& listOf(const char* what) const {
        auto* list = dynamic_cast<::mbs::io::MbsList*>(root.get());
        if (!list || list->type != T::recordType()) damaged(path, std::string("the root is not a list of ") + what);
        return *list;
    }
};

// Nested values deeper than this are taken as a loop in a damaged file.
constexpr int kMaxDepth = 64;

Value readValue(const MbsDynamicHelper::Value& v, const std::string& path, int depth = 0);

Value readValue(const MbsDynamicHelper::Value& v, const std::string& path, int depth) {
    if (depth > kMaxDepth) damaged(path, "values nested more than " + std::to_string(kMaxDepth) + " deep");
    if (v.isNull()) return Value{};
    if (v.isBool()) return Value::boolean(v.getBool());
    if (v.isInt()) return Value::integer(v.getInt());
    if (v.isFloat()) return Value::real(v.getFloat());
    if (v.isString()) return Value::text(v.getString());
    const ObjectPtr o = v.getObjectAs<MbsObject>();
    if (auto* list = dynamic_cast<MbsDynamicList*>(o.get())) {
        Value out;
        out.kind = Value::Kind::List;
        for (int k = 0, n = list->length(); k < n; ++k) out.list.push_back(readValue(list->readObject(), path, depth + 1));
        return out;
    }
    auto* list = dynamic_cast<::mbs::io::MbsList*>(o.get());
    if (list && list->type == MbsMapElement::recordType()) {
        Value out;
        out.kind = Value::Kind::Map;
        for (int k = 0, n = list->length(); k < n; ++k) {
            auto* e = static_cast<MbsMapElement*>(list->getNextObject());
            std::string key = e->getKey();
            out.map.emplace_back(std::move(key), readValue(e->getValue(), path, depth + 1));
        }
        return out;
    }
    damaged(path, "a value is neither a primitive, a list nor a map");
}

template <class List>
std::vector<int32_t> ints(List& list) {
    std::vector<int32_t> out;
    for (int k = 0, n = list.length(); k < n; ++k) out.push_back(list.readInt());
    return out;
}

Point point(MbsPoint& p) { return Point{static_cast<float>(p.getX()), static_cast<float>(p.getY())}; }

std::vector<Point> points(::mbs::io::MbsRecordList<MbsPoint>& list) {
    std::vector<Point> out;
    for (int k = 0, n = list.length(); k < n; ++k) out.push_back(point(*list.getNextObject()));
    return out;
}

float single(double v) { return static_cast<float>(v); }

std::vector<Attachment> attachments(::mbs::io::MbsRecordList<MbsSnippet>& list, const std::string& path) {
    std::vector<Attachment> out;
    for (int k = 0, n = list.length(); k < n; ++k) {
        MbsSnippet* s = list.getNextObject();
        Attachment a;
        a.behavior = Ref::ofId(s->getId());
        a.enabled = s->getEnabled();
        auto& props = s->getProperties();
        for (int p = 0, m = props.length(); p < m; ++p) {
            MbsAttribute* e = props.getNextObject();
            AttachedValue v;
            v.attributeId = e->getId();
            v.attribute = std::to_string(v.attributeId);
            v.type = e->getType();
            v.value = readValue(e->getValue(), path);
            a.values.push_back(std::move(v));
        }
        out.push_back(std::move(a));
    }
    return out;
}

ResourceHead head(MbsResource& r) {
    ResourceHead h;
    h.id = r.getId();
    h.name = r.getName();
    h.atlasId = r.getAtlasID();
    if (h.atlasId != 0) h.atlas = Ref::ofId(h.atlasId);
    // The record's description holds the media recipe, not the resource's own text.
    return h;
}

// ----------------------------------------------------------------------------------------------
// config/

Value fromConfigJson(const nlohmann::ordered_json& j) {
    if (j.is_null()) return Value{};
    if (j.is_boolean()) return Value::boolean(j.get<bool>());
    if (j.is_number_integer()) return Value::integer(j.get<int32_t>());
    if (j.is_number()) return Value::real(j.get<double>());
    if (j.is_string()) return Value::text(j.get<std::string>());
    Value v;
    if (j.is_array()) {
        v.kind = Value::Kind::List;
        for (auto& e : j) v.list.push_back(fromConfigJson(e));
    } else {
        v.kind = Value::Kind::Map;
        for (auto& [k, e] : j.items()) v.map.emplace_back(k, fromConfigJson(e));
    }
    return v;
}

void readConfig(const std::string& dir, Content& c) {
    std::string path = dir + "/config/game-config.json";
    auto j = nlohmann::ordered_json::parse(readText(path), nullptr, false);
    if (j.is_discarded() || !j.is_object()) damaged(path, "not a JSON object");
    for (auto& [k, v] : j.items()) c.config.emplace_back(k, fromConfigJson(v));
    std::istringstream preload(readText(dir + "/config/preloadPaths.txt"));
    for (std::string line; std::getline(preload, line);)
        if (!line.empty()) c.preload.push_back(line);
}

// ----------------------------------------------------------------------------------------------
// assets/data/

void readGameFile(const std::string& dir, Content& c) {
    RecordFile f(dir + "/game.mbs");
    f.guard([&] {
        auto& game = f.rootAs<MbsGame>("the game settings");
        auto& shapes = game.getShapes();
        for (int k = 0, n = shapes.length(); k < n; ++k) {
            MbsCollisionShape* e = shapes.getNextObject();
            CollisionShape s;
            s.id = e->getId();
            s.points = points(e->getPoints());
            c.game.shapes.push_back(std::move(s));
        }
        auto& atlases = game.getAtlases();
        for (int k = 0, n = atlases.length(); k < n; ++k) {
            MbsAtlas* e = atlases.getNextObject();
            Atlas a;
            a.id = e->getId();
            a.name = e->getName();
            a.allScenes = e->getAllScenes();
            for (int32_t m : ints(e->getMembers())) a.members.push_back(Ref::ofId(m));
            c.game.atlases.push_back(std::move(a));
        }
        auto& formats = game.getAutotileFormats();
        for (int k = 0, n = formats.length(); k < n; ++k) {
            MbsAutotileFormat* e = formats.getNextObject();
            AutotileFormat a;
            a.id = e->getId();
            a.name = e->getName();
            a.across = e->getAcross();
            a.down = e->getDown();
            auto& corners = e->getCorners();
            for (int q = 0, m = corners.length(); q < m; ++q) {
                MbsCorners* r = corners.getNextObject();
                a.corners.push_back(Corners{point(r->getTopLeft()), point(r->getTopRight()),
                                            point(r->getBottomLeft()), point(r->getBottomRight())});
            }
            a.flags = ints(e->getFlags());
            c.game.autotileFormats.push_back(std::move(a));
        }
        auto& groups = game.getGroups();
        for (int k = 0, n = groups.length(); k < n; ++k) {
            MbsCollisionGroup* e = groups.getNextObject();
            Group g;
            g.id = e->getId();
            g.name = e->getName();
            c.game.groups.push_back(std::move(g));
        }
        auto& pairs = game.getCgroups();
        for (int k = 0, n = pairs.length(); k < n; ++k) {
            MbsCollisionPair* e = pairs.getNextObject();
            Pair p;
            p.a = Ref::ofId(e->getGroup1());
            p.b = Ref::ofId(e->getGroup2());
            c.game.pairs.push_back(std::move(p));
        }
        auto& attrs = game.getGameAttributes();
        for (int k = 0, n = attrs.length(); k < n; ++k) {
            MbsMapElement* e = attrs.getNextObject();
            std::string key = e->getKey();
            c.game.attributes.emplace_back(std::move(key), readValue(e->getValue(), f.path));
        }
    });
}

void readBehaviors(const std::string& dir, Content& c) {
    RecordFile f(dir + "/behaviors.mbs");
    f.guard([&] {
        auto& list = f.listOf<MbsSnippetDef>("behaviour definitions");
        for (int k = 0, n = list.length(); k < n; ++k) {
            auto* e = static_cast<MbsSnippetDef*>(list.getNextObject());
            Behavior b;
            b.event = e->getAttachedEvent();
            b.actorID = e->getActorID();
            b.classname = e->getClassname();
            b.description = e->getDescription();
            b.design = e->getDesign();
            b.drawOrder = e->getDrawOrder();
            b.id = e->getId();
            b.name = e->getName();
            b.packageName = e->getPackageName();
            b.sceneID = e->getSceneID();
            b.type = e->getType();
            auto& attrs = e->getAttributes();
            for (int q = 0, m = attrs.length(); q < m; ++q) {
                MbsAttributeDef* d = attrs.getNextObject();
                AttributeDef a;
                a.type = d->getType();
                a.defaultValue = readValue(d->getDefaultValue(), f.path);
                a.description = d->getDescription();
                a.dropdown = d->getDropdown();
                a.fullname = d->getFullname();
                a.hidden = d->getHidden();
                a.id = d->getId();
                a.name = d->getName();
                a.order = d->getOrder();
                b.attributes.push_back(std::move(a));
            }
            auto& blocks = e->getBlocks();
            for (int q = 0, m = blocks.length(); q < m; ++q) {
                MbsBlock* d = blocks.getNextObject();
                b.blocks.push_back(BlockDef{d->getType(), d->getId(), d->getBlockID()});
            }
            auto& events = e->getEvents();
            for (int q = 0, m = events.length(); q < m; ++q) {
                MbsEvent* d = events.getNextObject();
                EventDef v;
                v.displayName = d->getDisplayName();
                v.enabled = d->getEnabled();
                v.id = d->getId();
                v.name = d->getName();
                v.order = d->getOrder();
                v.repeats = d->getRepeats();
                b.events.push_back(std::move(v));
            }
            c.behaviors.push_back(std::move(b));
        }
    });
}

Sprite readSprite(MbsSprite& r) {
    Sprite s;
    s.head = head(r);
    s.defaultAnimationId = r.getDefaultAnimation();
    s.defaultAnimation = Ref::ofId(s.defaultAnimationId);
    s.readableImages = r.getReadableImages();
    auto& anims = r.getAnimations();
    for (int k = 0, n = anims.length(); k < n; ++k) {
        MbsAnimation* e = anims.getNextObject();
        Animation a;
        a.across = e->getAcross();
        a.down = e->getDown();
        a.durations = ints(e->getDurations());
        a.id = e->getId();
        a.loop = e->getLoop();
        a.name = e->getName();
        a.frames = e->getNumFrames();
        a.originX = e->getOriginX();
        a.originY = e->getOriginY();
        a.sync = e->getSync();
        a.version = e->getVersion();
        // The sheet's size over its frames; the recipe gives the exact frame size.
        a.frameWidth = a.across > 0 ? e->getWidth() / a.across : 0;
        a.frameHeight = a.down > 0 ? e->getHeight() / a.down : 0;
        auto& shapes = e->getShapes();
        for (int q = 0, m = shapes.length(); q < m; ++q) {
            MbsAnimShape* d = shapes.getNextObject();
            AnimShape sh;
            auto shape = d->getShape();
            ObjectPtr held = shape.getObjectAs<MbsObject>();
            auto* o = held ? &held : nullptr;
            if (auto* circle = o ? dynamic_cast<MbsCircle*>(o->get()) : nullptr) {
                sh.circle = true;
                sh.position = point(circle->getPosition());
                sh.radius = single(circle->getRadius());
            } else if (auto* poly = o ? dynamic_cast<MbsPolygon*>(o->get()) : nullptr) {
                sh.points = points(poly->getPoints());
            } else {
                throw platform::core::Error("sprite " + std::to_string(s.head.id) + ": a shape is neither a circle nor a polygon");
            }
            sh.density = single(d->getDensity());
            sh.friction = single(d->getFriction());
            sh.groupId = d->getGroupID();
            if (sh.groupId != -1000) sh.group = Ref::ofId(sh.groupId);
            sh.id = d->getId();
            sh.name = d->getName();
            sh.restitution = single(d->getRestitution());
            sh.sensor = d->getSensor();
            a.shapes.push_back(std::move(sh));
        }
        s.animations.push_back(std::move(a));
    }
    applySpriteRecipe(r.getDescription(), s);
    return s;
}

ActorType readActorType(MbsActorType& r, const std::string& path) {
    ActorType a;
    a.head = head(r);
    a.angularDamping = single(r.getAngularDamping());
    a.autoScale = r.getAutoScale();
    a.bodyType = r.getBodyType();
    a.continuous = r.getContinuous();
    a.eventSheetId = r.getEventSnippetID();
    a.fixedRotation = r.getFixedRotation();
    a.friction = single(r.getFriction());
    a.groupId = r.getGroupID();
    a.ignoreGravity = r.getIgnoreGravity();
    a.inertia = single(r.getInertia());
    a.linearDamping = single(r.getLinearDamping());
    a.mass = single(r.getMass());
    a.pausable = r.getPausable();
    a.physicsMode = r.getPhysicsMode();
    a.restitution = single(r.getRestitution());
    a.spriteId = r.getSprite();
    a.isStatic = r.getIsStatic();
    a.sprite = Ref::ofId(a.spriteId);
    a.group = Ref::ofId(a.groupId);
    if (a.eventSheetId != -1) a.eventSheet = Ref::ofId(a.eventSheetId);
    a.behaviors = attachments(r.getSnippets(), path);
    return a;
}

Tileset readTileset(MbsTileset& r) {
    Tileset t;
    t.head = head(r);
    t.across = r.getAcross();
    t.down = r.getDown();
    t.readableImages = r.getReadableImages();
    t.tileWidth = r.getTileWidth();
    t.tileHeight = r.getTileHeight();
    auto& tiles = r.getTiles();
    for (int k = 0, n = tiles.length(); k < n; ++k) {
        MbsTile* e = tiles.getNextObject();
        Tile tile;
        tile.collision = e->getCollision();
        tile.metadata = e->getMetadata();
        tile.durations = ints(e->getDurations());
        tile.frame = e->getFrames();
        tile.id = e->getId();
        tile.order = e->getOrder();
        tile.autotileId = e->getAutotile();
        if (tile.autotileId != -1) tile.autotile = Ref::ofId(tile.autotileId);
        tile.merge = ints(e->getAutotileMerge());
        t.tiles.push_back(std::move(tile));
    }
    applyTilesetRecipe(r.getDescription(), t);
    return t;
}

Background readBackground(MbsBackground& r) {
    Background b;
    b.head = head(r);
    b.readableImages = r.getReadableImages();
    for (int32_t d : ints(r.getDurations())) b.frames.push_back(BackgroundFrame{d, {}});
    b.width = r.getWidth();
    b.height = r.getHeight();
    b.animated = r.getNumFrames() > 0;
    b.repeats = r.getRepeats();
    b.resized = r.getResized();
    b.parallaxX = single(r.getXParallaxFactor());
    b.velocityX = single(r.getXVelocity());
    b.parallaxY = single(r.getYParallaxFactor());
    b.velocityY = single(r.getYVelocity());
    applyBackgroundRecipe(r.getDescription(), b);
    return b;
}

void readResources(const std::string& dir, Content& c) {
    RecordFile f(dir + "/resources.mbs");
    f.guard([&] {
        auto& list = f.rootAs<MbsDynamicList>("a list of resources");
        for (int k = 0, n = list.length(); k < n; ++k) {
            auto v = list.readObject();
            ObjectPtr held = v.getObjectAs<MbsObject>();
            auto* o = held ? &held : nullptr;
            MbsObject* r = o ? o->get() : nullptr;
            if (auto* s = dynamic_cast<MbsSprite*>(r)) c.sprites.push_back(readSprite(*s));
            else if (auto* a = dynamic_cast<MbsActorType*>(r)) c.actorTypes.push_back(readActorType(*a, f.path));
            else if (auto* t = dynamic_cast<MbsTileset*>(r)) c.tilesets.push_back(readTileset(*t));
            else if (auto* b = dynamic_cast<MbsBackground*>(r)) c.backgrounds.push_back(readBackground(*b));
            else if (auto* fo = dynamic_cast<MbsFont*>(r)) {
                Font font;
                font.head = head(*fo);
                applyFontRecipe(fo->getDescription(), font.scale, font.color, font.spacing);
                c.fonts.push_back(std::move(font));
            } else if (auto* m = dynamic_cast<MbsMusic*>(r)) {
                Sound s;
                s.head = head(*m);
                s.loop = m->getLoop();
                s.pan = m->getPan();
                s.stream = m->getStream();
                s.type = m->getType();
                s.volume = m->getVolume();
                applySoundRecipe(m->getDescription(), s);
                c.sounds.push_back(std::move(s));
            } else {
                damaged(f.path, "resource " + std::to_string(k) + " is of a kind with no source form");
            }
        }
    });
}

// A scene's source path comes from the game directory: it must stay inside the dump's folder and
// not take the place of another source file.
void checkSceneFile(const std::string& path, const std::string& file, std::set<std::string>& seen) {
    static const std::set<std::string> reserved = {"config.toml", "game.toml", "fonts.toml", "scenes.toml",
                                                   "behaviors.toml", "sprites.toml", "actortypes.toml",
                                                   "tilesets.toml", "backgrounds.toml", "sounds.toml"};
    fs::path p(file);
    std::string normal = p.lexically_normal().generic_string();
    bool inside = !file.empty() && p.is_relative() && normal == p.generic_string() &&
                  normal.rfind("..", 0) != 0 && p.extension() == ".toml";
    if (!inside || reserved.count(normal) || !seen.insert(normal).second)
        damaged(path, "the scene file \"" + file + "\" is not a fresh .toml path inside the content folder");
}

void readSceneList(const std::string& dir, Content& c) {
    RecordFile f(dir + "/scenes.mbs");
    f.guard([&] {
        auto& list = f.listOf<MbsSceneHeader>("scene headers");
        std::set<std::string> files;
        for (int k = 0, n = list.length(); k < n; ++k) {
            auto* e = static_cast<MbsSceneHeader*>(list.getNextObject());
            Scene s;
            s.id = e->getId();
            s.name = e->getName();
            s.file = e->getDescription();
            checkSceneFile(f.path, s.file, files);
            c.scenes.push_back(std::move(s));
        }
    });
}

void region(MbsRegion& e, Region& g) {
    g.color = e.getColor();
    g.id = e.getId();
    g.name = e.getName();
    g.x = e.getX();
    g.y = e.getY();
    auto shape = e.getShape();
    ObjectPtr held = shape.getObjectAs<MbsObject>();
    auto* o = held ? &held : nullptr;
    if (auto* circle = o ? dynamic_cast<MbsCircle*>(o->get()) : nullptr) {
        g.circle = true;
        g.radius = single(circle->getRadius());
    } else if (auto* poly = o ? dynamic_cast<MbsPolyRegion*>(o->get()) : nullptr) {
        g.points = points(poly->getPoints());
        g.width = poly->getWidth();
        g.height = poly->getHeight();
    } else {
        throw platform::core::Error("region " + std::to_string(g.id) + " is neither a circle nor a polygon");
    }
}

void readScene(const std::string& dir, Scene& s) {
    RecordFile f(dir + "/scene-" + std::to_string(s.id) + ".mbs");
    int32_t depth = 0;
    f.guard([&] {
        auto& r = f.rootAs<MbsScene>("a scene");
        if (r.getId() != s.id) damaged(f.path, "holds scene " + std::to_string(r.getId()) + ", not " + std::to_string(s.id));
        s.retainAtlases = r.getRetainAtlases();
        depth = r.getDepth();
        s.eventSheetId = r.getEventSnippetID();
        if (s.eventSheetId != -1) s.eventSheet = Ref::ofId(s.eventSheetId);
        s.gravityX = single(r.getGravityX());
        s.gravityY = single(r.getGravityY());
        s.width = r.getWidth();
        s.height = r.getHeight();
        s.name = r.getName();
        s.tileWidth = r.getTileWidth();
        s.tileHeight = r.getTileHeight();
        if (s.tileWidth < 1 || s.tileHeight < 1 || s.width < 0 || s.height < 0)
            damaged(f.path, "the scene or tile size is out of range");
        auto& actors = r.getActorInstances();
        for (int k = 0, n = actors.length(); k < n; ++k) {
            MbsActorInstance* e = actors.getNextObject();
            Placement p;
            p.angle = single(e->getAngle());
            p.aid = e->getAid();
            p.customized = e->getCustomized();
            p.groupId = e->getGroupID();
            p.typeId = e->getId();
            p.type = Ref::ofId(p.typeId);
            p.name = e->getName();
            p.scaleX = single(e->getScaleX());
            p.scaleY = single(e->getScaleY());
            p.x = e->getX();
            p.y = e->getY();
            p.layerId = e->getZ();
            p.layer = Ref::ofId(p.layerId);
            if (p.customized) p.behaviors = attachments(e->getSnippets(), f.path);
            s.actors.push_back(std::move(p));
        }
        s.atlasIds = ints(r.getAtlasMembers());
        for (int32_t a : s.atlasIds) s.atlases.push_back(Ref::ofId(a));
        auto& layers = r.getLayers();
        for (int k = 0, n = layers.length(); k < n; ++k) {
            auto v = layers.readObject();
            ObjectPtr held = v.getObjectAs<MbsObject>();
            auto* o = held ? &held : nullptr;
            MbsObject* e = o ? o->get() : nullptr;
            Layer l;
            if (auto* color = dynamic_cast<MbsColorBackground*>(e)) {
                l.kind = Layer::Kind::Color;
                l.color = color->getColor();
            } else if (auto* gradient = dynamic_cast<MbsGradientBackground*>(e)) {
                l.kind = Layer::Kind::Gradient;
                l.color = gradient->getColor1();
                l.color2 = gradient->getColor2();
            } else if (auto* layer = dynamic_cast<MbsLayer*>(e)) {
                l.id = layer->getId();
                l.name = layer->getName();
                l.order = layer->getOrder();
                l.opacity = layer->getOpacity();
                l.blend = layer->getBlendmode();
                l.scrollX = single(layer->getScrollFactorX());
                l.scrollY = single(layer->getScrollFactorY());
                l.visible = layer->getVisible();
                l.locked = layer->getLocked();
                if (auto* tiles = dynamic_cast<MbsInteractiveLayer*>(e)) {
                    l.kind = Layer::Kind::Tiles;
                    l.color = tiles->getColor();
                } else if (auto* image = dynamic_cast<MbsImageBackground*>(e)) {
                    l.kind = Layer::Kind::Image;
                    l.backgroundId = image->getResourceID();
                    l.background = Ref::ofId(l.backgroundId);
                    l.customScroll = image->getCustomScroll();
                } else {
                    damaged(f.path, "layer " + std::to_string(k) + " is of an unknown kind");
                }
            } else {
                damaged(f.path, "layer " + std::to_string(k) + " is not a layer record");
            }
            s.layers.push_back(std::move(l));
        }
        auto& joints = r.getJoints();
        for (int k = 0, n = joints.length(); k < n; ++k) {
            auto v = joints.readObject();
            ObjectPtr held = v.getObjectAs<MbsObject>();
            auto* o = held ? &held : nullptr;
            auto* e = o ? dynamic_cast<MbsJoint*>(o->get()) : nullptr;
            if (!e) damaged(f.path, "joint " + std::to_string(k) + " is not a joint record");
            Joint j;
            j.id = e->getId();
            j.name = e->getName();
            j.actor1 = e->getActor1();
            j.actor2 = e->getActor2();
            j.collide = e->getCollide();
            if (auto* stick = dynamic_cast<MbsStickJoint*>(e)) {
                j.kind = Joint::Kind::Stick;
                j.damping = single(stick->getDamping());
                j.frequency = single(stick->getFrequency());
            } else if (auto* hinge = dynamic_cast<MbsHingeJoint*>(e)) {
                j.kind = Joint::Kind::Hinge;
                j.limit = hinge->getLimit();
                j.motor = hinge->getMotor();
                j.lower = single(hinge->getLower());
                j.upper = single(hinge->getUpper());
                j.torque = single(hinge->getTorque());
                j.speed = single(hinge->getSpeed());
            } else if (auto* sliding = dynamic_cast<MbsSlidingJoint*>(e)) {
                j.kind = Joint::Kind::Sliding;
                j.limit = sliding->getLimit();
                j.motor = sliding->getMotor();
                j.lower = single(sliding->getLower());
                j.upper = single(sliding->getUpper());
                j.force = single(sliding->getForce());
                j.speed = single(sliding->getSpeed());
                j.axisX = single(sliding->getX());
                j.axisY = single(sliding->getY());
            } else {
                damaged(f.path, "joint " + std::to_string(k) + " is of an unknown kind");
            }
            s.joints.push_back(std::move(j));
        }
        // Plain regions, then terrain regions: the order the sources list them in.
        auto& regions = r.getRegions();
        for (int k = 0, n = regions.length(); k < n; ++k) {
            Region g;
            region(*regions.getNextObject(), g);
            s.regions.push_back(std::move(g));
        }
        s.behaviors = attachments(r.getSnippets(), f.path);
        auto& wires = r.getTerrain();
        for (int k = 0, n = wires.length(); k < n; ++k) {
            MbsWireframe* e = wires.getNextObject();
            Wireframe w;
            w.points = points(e->getPoints());
            w.position = point(e->getPosition());
            s.terrain.push_back(std::move(w));
        }
        auto& terrainRegions = r.getTerrainRegions();
        for (int k = 0, n = terrainRegions.length(); k < n; ++k) {
            MbsTerrainRegion* e = terrainRegions.getNextObject();
            Region g;
            g.terrain = true;
            region(*e, g);
            g.groupId = e->getGroupID();
            if (g.groupId != 1) g.group = Ref::ofId(g.groupId);
            s.regions.push_back(std::move(g));
        }
    });

    int32_t tileLayers = 0;
    for (auto& l : s.layers) tileLayers += l.kind == Layer::Kind::Tiles;
    if (depth != tileLayers)
        damaged(f.path, "the depth " + std::to_string(depth) + " is not the number of tile layers (" +
                            std::to_string(tileLayers) + ")");
    std::string scnPath = dir + "/scene-" + std::to_string(s.id) + ".scn";
    std::map<int32_t, ScnLayer> grids;
    try {
        grids = decodeScn(readText(scnPath), depth, s.width / s.tileWidth, s.height / s.tileHeight);
    } catch (const std::runtime_error& e) {
        std::string what = e.what();
        if (what.rfind(scnPath, 0) == 0) throw;
        damaged(scnPath, what);
    }
    for (auto& l : s.layers) {
        if (l.kind != Layer::Kind::Tiles) continue;
        auto it = grids.find(l.id);
        if (it == grids.end()) damaged(scnPath, "has no block for tile layer " + std::to_string(l.id));
        if (it->second.hasRuns) {
            l.hasGrid = true;
            l.cells = std::move(it->second.cells);
        }
    }
}

}  // namespace

Content readGame(const std::string& gameDir) {
    if (!fs::is_directory(gameDir)) throw std::runtime_error(gameDir + ": not a game directory (no such folder)");
    Content c;
    readConfig(gameDir, c);
    std::string data = gameDir + "/assets/data";
    readGameFile(data, c);
    readSceneList(data, c);
    readResources(data, c);
    readBehaviors(data, c);
    for (auto& s : c.scenes) readScene(data, s);
    std::string fnt = gameDir + "/assets/graphics/default-font.fnt";
    if (!fs::exists(fnt)) damaged(fnt, "missing");
    std::string recipe = readFontRecipe(fnt);
    if (recipe.empty()) damaged(fnt, "has no recipe of the default font");
    applyFontRecipe(recipe, c.defaultFont.scale, c.defaultFont.color, c.defaultFont.spacing);
    return c;
}

void dump(const std::string& gameDir, const std::string& outDir, std::ostream& out) {
    Content c = readGame(gameDir);
    std::map<std::string, std::string> files = writeSources(c);
    if (outDir.empty()) {
        for (auto& [path, text] : files) out << "# file: " << path << "\n" << text;
        return;
    }
    // Sources are the user's work: never write over a folder that holds any.
    if (fs::exists(outDir) && (!fs::is_directory(outDir) || !fs::is_empty(outDir)))
        throw std::runtime_error(outDir + ": not an empty folder; dump writes only into a new or empty one");
    for (auto& [path, text] : files) {
        fs::path p = fs::path(outDir) / path;
        fs::create_directories(p.parent_path());
        std::ofstream o(p, std::ios::binary);
        o << text;
        o.close();
        if (!o) throw std::runtime_error("cannot write " + p.string());
    }
}

}  // namespace gamedata
