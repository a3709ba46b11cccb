#include "RecordWriter.h"

#include "Recipe.h"

#include <filesystem>
#include <functional>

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
#include "mbs/io/MbsWriter.h"

namespace gamedata {

namespace {

using namespace com::quorbel::io::mbs;
using ::mbs::io::MbsDynamicHelper;
using ::mbs::io::MbsDynamicList;
using ::mbs::io::MbsIntList;
using ::mbs::io::MbsWriter;

// The view of a dynamic value: primitives in place, lists and maps as new lists of the writer.
// The shared pointers keep the new cursors alive until the slot is written.
struct DynamicOut {
    MbsWriter& w;

    void write(const Value& v, const std::function<void(const MbsDynamicHelper::Value&)>& prim,
               const std::function<void(const ::mbs::core::MbsObject&)>& view) {
        switch (v.kind) {
            case Value::Kind::Null: prim(std::monostate{}); break;
            case Value::Kind::Bool: prim(v.b); break;
            case Value::Kind::Int: prim(v.i); break;
            case Value::Kind::Float: prim(static_cast<double>(v.f)); break;
            case Value::Kind::String: prim(v.s); break;
            case Value::Kind::List: {
                auto list = w.createList<MbsDynamicList>(static_cast<int>(v.list.size()));
                for (auto& e : v.list)
                    write(e, [&](const MbsDynamicHelper::Value& p) { list->writeObject(p); },
                          [&](const ::mbs::core::MbsObject& o) { list->writeObject(o); });
                list->setAddress(list->getAddress());
                view(*list);
                break;
            }
            case Value::Kind::Map: {
                auto list = w.createList<MbsMapElement>(static_cast<int>(v.map.size()));
                for (auto& [k, e] : v.map) {
                    MbsMapElement* m = list->getNextObject();
                    m->setKey(k);
                    write(e, [&](const MbsDynamicHelper::Value& p) { m->setValue(p); },
                          [&](const ::mbs::core::MbsObject& o) { m->setValue(o); });
                }
                list->setAddress(list->getAddress());
                view(*list);
                break;
            }
        }
    }
};

template <class R>
void writeValue(MbsWriter& w, R* record, const Value& v) {
    DynamicOut{w}.write(v, [&](const MbsDynamicHelper::Value& p) { record->setValue(p); },
                        [&](const ::mbs::core::MbsObject& o) { record->setValue(o); });
}

void points(::mbs::io::MbsRecordList<MbsPoint>& list, const std::vector<Point>& pts) {
    for (auto& p : pts) {
        MbsPoint* e = list.getNextObject();
        e->setX(p.x);
        e->setY(p.y);
    }
}

void ints(MbsIntList& list, const std::vector<int32_t>& values) {
    for (int32_t v : values) list.writeInt(v);
}

template <class R>
void snippets(MbsWriter& w, R& owner, const std::vector<Attachment>& list) {
    auto& out = owner.createSnippets(static_cast<int>(list.size()));
    for (auto& a : list) {
        MbsSnippet* s = out.getNextObject();
        s->setEnabled(a.enabled);
        s->setId(a.behavior.id);
        auto& props = s->createProperties(static_cast<int>(a.values.size()));
        for (auto& v : a.values) {
            MbsAttribute* p = props.getNextObject();
            p->setId(v.attributeId);
            p->setType(v.type);
            writeValue(w, p, v.value);
        }
    }
}

template <class R>
void head(R& r, const ResourceHead& h, const std::string& description) {
    r.setAtlasID(h.atlasId);
    r.setDescription(description);
    r.setId(h.id);
    r.setName(h.name);
}

void writeGameFile(const Content& c, const std::string& dir) {
    MbsWriter w(Typedefs::get());
    auto game = w.create<MbsGame>();
    auto& shapes = game->createShapes(static_cast<int>(c.game.shapes.size()));
    for (auto& s : c.game.shapes) {
        MbsCollisionShape* e = shapes.getNextObject();
        e->setId(s.id);
        points(e->createPoints(static_cast<int>(s.points.size())), s.points);
    }
    auto& atlases = game->createAtlases(static_cast<int>(c.game.atlases.size()));
    for (auto& a : c.game.atlases) {
        MbsAtlas* e = atlases.getNextObject();
        e->setId(a.id);
        e->setName(a.name);
        e->setAllScenes(a.allScenes);
        std::vector<int32_t> members;
        for (auto& m : a.members) members.push_back(m.id);
        ints(e->createMembers(static_cast<int>(members.size())), members);
    }
    auto& formats = game->createAutotileFormats(static_cast<int>(c.game.autotileFormats.size()));
    for (auto& f : c.game.autotileFormats) {
        MbsAutotileFormat* e = formats.getNextObject();
        e->setId(f.id);
        e->setName(f.name);
        e->setAcross(f.across);
        e->setDown(f.down);
        auto& corners = e->createCorners(static_cast<int>(f.corners.size()));
        for (auto& k : f.corners) {
            MbsCorners* q = corners.getNextObject();
            auto put = [](MbsPoint& p, const Point& v) { p.setX(v.x); p.setY(v.y); };
            put(q->getTopLeft(), k.topLeft);
            put(q->getTopRight(), k.topRight);
            put(q->getBottomLeft(), k.bottomLeft);
            put(q->getBottomRight(), k.bottomRight);
        }
        ints(e->createFlags(static_cast<int>(f.flags.size())), f.flags);
    }
    auto& groups = game->createGroups(static_cast<int>(c.game.groups.size()));
    for (auto& g : c.game.groups) {
        MbsCollisionGroup* e = groups.getNextObject();
        e->setId(g.id);
        e->setName(g.name);
    }
    auto& pairs = game->createCgroups(static_cast<int>(c.game.pairs.size()));
    for (auto& p : c.game.pairs) {
        MbsCollisionPair* e = pairs.getNextObject();
        e->setGroup1(p.a.id);
        e->setGroup2(p.b.id);
    }
    auto& attrs = game->createGameAttributes(static_cast<int>(c.game.attributes.size()));
    for (auto& [k, v] : c.game.attributes) {
        MbsMapElement* e = attrs.getNextObject();
        e->setKey(k);
        writeValue(w, e, v);
    }
    w.setRoot(*game);
    w.writeFile(dir + "/game.mbs");
}

void writeSceneList(const Content& c, const std::string& dir) {
    MbsWriter w(Typedefs::get());
    auto list = w.createList<MbsSceneHeader>(static_cast<int>(c.scenes.size()));
    for (auto& s : c.scenes) {
        MbsSceneHeader* e = list->getNextObject();
        e->setId(s.id);
        e->setName(s.name);
        // Nothing reads the description: it keeps the scene's source file for the dump.
        e->setDescription(s.file);
        e->setFormat("");
    }
    list->setAddress(list->getAddress());
    w.setRoot(*list);
    w.writeFile(dir + "/scenes.mbs");
}

void writeBehaviors(const Content& c, const std::string& dir) {
    MbsWriter w(Typedefs::get());
    auto list = w.createList<MbsSnippetDef>(static_cast<int>(c.behaviors.size()));
    for (auto& b : c.behaviors) {
        MbsSnippetDef* e = list->getNextObject();
        e->setAttachedEvent(b.event);
        e->setActorID(b.actorID);
        e->setClassname(b.classname);
        e->setDescription(b.description);
        e->setDesign(b.design);
        e->setDrawOrder(b.drawOrder);
        e->setId(b.id);
        e->setName(b.name);
        e->setPackageName(b.packageName);
        e->setSceneID(b.sceneID);
        e->setType(b.type);
        auto& attrs = e->createAttributes(static_cast<int>(b.attributes.size()));
        for (auto& a : b.attributes) {
            MbsAttributeDef* d = attrs.getNextObject();
            d->setType(a.type);
            DynamicOut{w}.write(a.defaultValue, [&](const MbsDynamicHelper::Value& p) { d->setDefaultValue(p); },
                                [&](const ::mbs::core::MbsObject& o) { d->setDefaultValue(o); });
            d->setDescription(a.description);
            d->setDropdown(a.dropdown);
            d->setFullname(a.fullname);
            d->setHidden(a.hidden);
            d->setId(a.id);
            d->setName(a.name);
            d->setOrder(a.order);
        }
        auto& blocks = e->createBlocks(static_cast<int>(b.blocks.size()));
        for (auto& k : b.blocks) {
            MbsBlock* d = blocks.getNextObject();
            d->setType(k.type);
            d->setId(k.id);
            d->setBlockID(k.blockID);
        }
        auto& events = e->createEvents(static_cast<int>(b.events.size()));
        for (auto& v : b.events) {
            MbsEvent* d = events.getNextObject();
            d->setDisplayName(v.displayName);
            d->setEnabled(v.enabled);
            d->setId(v.id);
            d->setName(v.name);
            d->setOrder(v.order);
            d->setRepeats(v.repeats);
        }
    }
    list->setAddress(list->getAddress());
    w.setRoot(*list);
    w.writeFile(dir + "/behaviors.mbs");
}

std::shared_ptr<::mbs::core::MbsObject> shapeRecord(MbsWriter& w, const AnimShape& s) {
    if (s.circle) {
        auto c = w.create<MbsCircle>();
        c->getPosition().setX(s.position.x);
        c->getPosition().setY(s.position.y);
        c->setRadius(s.radius);
        return c;
    }
    auto p = w.create<MbsPolygon>();
    points(p->createPoints(static_cast<int>(s.points.size())), s.points);
    return p;
}

void writeResources(const Content& c, const std::string& dir) {
    MbsWriter w(Typedefs::get());
    std::vector<std::shared_ptr<::mbs::core::MbsObject>> records;
    for (auto& s : c.sprites) {
        auto r = w.create<MbsSprite>();
        head(*r, s.head, spriteRecipe(s));
        r->setDefaultAnimation(s.defaultAnimationId);
        r->setReadableImages(s.readableImages);
        if (!s.animations.empty()) {
            r->setWidth(s.animations.front().frameWidth);
            r->setHeight(s.animations.front().frameHeight);
        }
        auto& anims = r->createAnimations(static_cast<int>(s.animations.size()));
        for (auto& a : s.animations) {
            MbsAnimation* e = anims.getNextObject();
            e->setAcross(a.across);
            e->setDown(a.down);
            ints(e->createDurations(static_cast<int>(a.durations.size())), a.durations);
            e->setHeight(a.frameHeight * a.down);
            e->setId(a.id);
            e->setLoop(a.loop);
            e->setName(a.name);
            e->setNumFrames(a.frames);
            e->setOriginX(a.originX);
            e->setOriginY(a.originY);
            e->setSync(a.sync);
            e->setVersion(a.version);
            e->setWidth(a.frameWidth * a.across);
            auto& shapes = e->createShapes(static_cast<int>(a.shapes.size()));
            for (auto& sh : a.shapes) {
                MbsAnimShape* d = shapes.getNextObject();
                d->setShape(*shapeRecord(w, sh));
                d->setDensity(sh.density);
                d->setFriction(sh.friction);
                d->setGroupID(sh.groupId);
                d->setId(sh.id);
                d->setName(sh.name);
                d->setRestitution(sh.restitution);
                d->setSensor(sh.sensor);
            }
        }
        records.push_back(r);
    }
    for (auto& a : c.actorTypes) {
        auto r = w.create<MbsActorType>();
        head(*r, a.head, "");
        r->setAngularDamping(a.angularDamping);
        r->setAutoScale(a.autoScale);
        r->setBodyType(a.bodyType);
        r->setContinuous(a.continuous);
        r->setEventSnippetID(a.eventSheetId);
        r->setFixedRotation(a.fixedRotation);
        r->setFriction(a.friction);
        r->setGroupID(a.groupId);
        r->setIgnoreGravity(a.ignoreGravity);
        r->setInertia(a.inertia);
        r->setLinearDamping(a.linearDamping);
        r->setMass(a.mass);
        r->setPausable(a.pausable);
        r->setPhysicsMode(a.physicsMode);
        r->setRestitution(a.restitution);
        r->setSprite(a.spriteId);
        r->setIsStatic(a.isStatic);
        snippets(w, *r, a.behaviors);
        records.push_back(r);
    }
    for (auto& t : c.tilesets) {
        auto r = w.create<MbsTileset>();
        head(*r, t.head, tilesetRecipe(t));
        r->setAcross(t.across);
        r->setDown(t.down);
        r->setReadableImages(t.readableImages);
        r->setTileWidth(t.tileWidth);
        r->setTileHeight(t.tileHeight);
        auto& tiles = r->createTiles(static_cast<int>(t.tiles.size()));
        for (auto& tile : t.tiles) {
            MbsTile* e = tiles.getNextObject();
            e->setCollision(tile.collision);
            e->setMetadata(tile.metadata);
            ints(e->createDurations(static_cast<int>(tile.durations.size())), tile.durations);
            e->setFrames(tile.frame);
            e->setId(tile.id);
            e->setOrder(tile.order);
            e->setAutotile(tile.autotileId);
            ints(e->createAutotileMerge(static_cast<int>(tile.merge.size())), tile.merge);
        }
        records.push_back(r);
    }
    for (auto& b : c.backgrounds) {
        auto r = w.create<MbsBackground>();
        head(*r, b.head, backgroundRecipe(b));
        r->setReadableImages(b.readableImages);
        std::vector<int32_t> durations;
        for (auto& f : b.frames) durations.push_back(f.duration);
        ints(r->createDurations(static_cast<int>(durations.size())), durations);
        r->setHeight(b.height);
        r->setNumFrames(b.animated ? static_cast<int32_t>(b.frames.size()) : 0);
        r->setRepeats(b.repeats);
        r->setResized(b.resized);
        r->setWidth(b.width);
        r->setXParallaxFactor(b.parallaxX);
        r->setXVelocity(b.velocityX);
        r->setYParallaxFactor(b.parallaxY);
        r->setYVelocity(b.velocityY);
        records.push_back(r);
    }
    for (auto& f : c.fonts) {
        auto r = w.create<MbsFont>();
        head(*r, f.head, fontRecipe(f.scale, f.color, f.spacing));
        std::string alphabet;
        for (char ch = 32; ch < 127; ++ch) alphabet += ch;
        r->setAlphabet(alphabet);
        r->setReadableImages(false);
        r->setHeight(7 * f.scale);
        r->setOffsets("");
        r->setPrerendered(true);
        r->setRowHeight(8 * f.scale);
        records.push_back(r);
    }
    for (auto& s : c.sounds) {
        auto r = w.create<MbsMusic>();
        head(*r, s.head, soundRecipe(s));
        r->setLoop(s.loop);
        r->setPan(s.pan);
        r->setStream(s.stream);
        r->setType(s.type);
        r->setVolume(s.volume);
        records.push_back(r);
    }
    auto list = w.createList<MbsDynamicList>(static_cast<int>(records.size()));
    for (auto& r : records) list->writeObject(*r);
    list->setAddress(list->getAddress());
    w.setRoot(*list);
    w.writeFile(dir + "/resources.mbs");
}

void writeScene(const Scene& s, const std::string& dir) {
    MbsWriter w(Typedefs::get());
    auto r = w.create<MbsScene>();
    r->setRetainAtlases(s.retainAtlases);
    int32_t depth = 0;
    for (auto& l : s.layers) depth += l.kind == Layer::Kind::Tiles;
    r->setDepth(depth);
    r->setDescription("");
    r->setEventSnippetID(s.eventSheetId);
    r->setFormat("");
    r->setGravityX(s.gravityX);
    r->setGravityY(s.gravityY);
    r->setHeight(s.height);
    r->setId(s.id);
    r->setName(s.name);
    r->setRevision("");
    r->setTileHeight(s.tileHeight);
    r->setTileWidth(s.tileWidth);
    r->setType("");
    r->setWidth(s.width);
    auto& actors = r->createActorInstances(static_cast<int>(s.actors.size()));
    for (auto& p : s.actors) {
        MbsActorInstance* e = actors.getNextObject();
        e->setAngle(p.angle);
        e->setAid(p.aid);
        e->setCustomized(p.customized);
        e->setGroupID(p.groupId);
        e->setId(p.typeId);
        e->setName(p.name);
        e->setScaleX(p.scaleX);
        e->setScaleY(p.scaleY);
        e->setX(p.x);
        e->setY(p.y);
        e->setZ(p.layerId);
        if (p.customized) snippets(w, *e, p.behaviors);
    }
    ints(r->createAtlasMembers(static_cast<int>(s.atlasIds.size())), s.atlasIds);
    std::vector<std::shared_ptr<::mbs::core::MbsObject>> layers;
    for (auto& l : s.layers) {
        if (l.kind == Layer::Kind::Color) {
            auto e = w.create<MbsColorBackground>();
            e->setColor(l.color);
            layers.push_back(e);
            continue;
        }
        if (l.kind == Layer::Kind::Gradient) {
            auto e = w.create<MbsGradientBackground>();
            e->setColor1(l.color);
            e->setColor2(l.color2);
            layers.push_back(e);
            continue;
        }
        auto fill = [&](MbsLayer& e) {
            e.setId(l.id);
            e.setName(l.name);
            e.setOrder(l.order);
            e.setOpacity(l.opacity);
            e.setBlendmode(l.blend);
            e.setScrollFactorX(l.scrollX);
            e.setScrollFactorY(l.scrollY);
            e.setVisible(l.visible);
            e.setLocked(l.locked);
        };
        if (l.kind == Layer::Kind::Tiles) {
            auto e = w.create<MbsInteractiveLayer>();
            fill(*e);
            e->setColor(l.color);
            layers.push_back(e);
        } else {
            auto e = w.create<MbsImageBackground>();
            fill(*e);
            e->setResourceID(l.backgroundId);
            e->setCustomScroll(l.customScroll);
            layers.push_back(e);
        }
    }
    auto& layerList = r->createLayers(static_cast<int>(layers.size()));
    for (auto& l : layers) layerList.writeObject(*l);
    std::vector<std::shared_ptr<::mbs::core::MbsObject>> joints;
    for (auto& j : s.joints) {
        auto base = [&](MbsJoint& e) {
            e.setId(j.id);
            e.setName(j.name);
            e.setActor1(j.actor1);
            e.setActor2(j.actor2);
            e.setCollide(j.collide);
        };
        if (j.kind == Joint::Kind::Stick) {
            auto e = w.create<MbsStickJoint>();
            base(*e);
            e->setDamping(j.damping);
            e->setFrequency(j.frequency);
            joints.push_back(e);
        } else if (j.kind == Joint::Kind::Hinge) {
            auto e = w.create<MbsHingeJoint>();
            base(*e);
            e->setLimit(j.limit);
            e->setMotor(j.motor);
            e->setLower(j.lower);
            e->setUpper(j.upper);
            e->setTorque(j.torque);
            e->setSpeed(j.speed);
            joints.push_back(e);
        } else {
            auto e = w.create<MbsSlidingJoint>();
            base(*e);
            e->setLimit(j.limit);
            e->setMotor(j.motor);
            e->setLower(j.lower);
            e->setUpper(j.upper);
            e->setForce(j.force);
            e->setSpeed(j.speed);
            e->setX(j.axisX);
            e->setY(j.axisY);
            joints.push_back(e);
        }
    }
    auto& jointList = r->createJoints(static_cast<int>(joints.size()));
    for (auto& j : joints) jointList.writeObject(*j);
    auto region = [&](MbsRegion& e, const Region& g) {
        e.setColor(g.color);
        e.setId(g.id);
        e.setName(g.name);
        e.setX(g.x);
        e.setY(g.y);
        if (g.circle) {
            auto c = w.create<MbsCircle>();
            c->setRadius(g.radius);
            e.setShape(*c);
        } else {
            auto p = w.create<MbsPolyRegion>();
            points(p->createPoints(static_cast<int>(g.points.size())), g.points);
            p->setWidth(g.width);
            p->setHeight(g.height);
            e.setShape(*p);
        }
    };
    int plain = 0, terrain = 0;
    for (auto& g : s.regions) (g.terrain ? terrain : plain)++;
    auto& regions = r->createRegions(plain);
    for (auto& g : s.regions)
        if (!g.terrain) region(*regions.getNextObject(), g);
    snippets(w, *r, s.behaviors);
    auto& wires = r->createTerrain(static_cast<int>(s.terrain.size()));
    for (auto& t : s.terrain) {
        MbsWireframe* e = wires.getNextObject();
        points(e->createPoints(static_cast<int>(t.points.size())), t.points);
        e->getPosition().setX(t.position.x);
        e->getPosition().setY(t.position.y);
    }
    auto& terrainRegions = r->createTerrainRegions(terrain);
    for (auto& g : s.regions)
        if (g.terrain) {
            MbsTerrainRegion* e = terrainRegions.getNextObject();
            region(*e, g);
            e->setGroupID(g.groupId);
        }
    w.setRoot(*r);
    w.writeFile(dir + "/scene-" + std::to_string(s.id) + ".mbs");
}

}  // namespace

void writeRecords(const Content& c, const std::string& dir) {
    std::filesystem::create_directories(dir);
    writeGameFile(c, dir);
    writeSceneList(c, dir);
    writeResources(c, dir);
    writeBehaviors(c, dir);
    for (auto& s : c.scenes) writeScene(s, dir);
}

}  // namespace gamedata
