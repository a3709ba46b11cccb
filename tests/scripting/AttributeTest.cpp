// Behaviour attributes: each type's conversion of the stored value, and the write into a script's
// fields through the class registry, with the game data's resources and scenes and a bare
// engine's actors, regions and groups.
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Attribute.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/actor/Group.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsWriter.h"
#include "platform/assets/Assets.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/io/ByteArray.h"
#include "platform/io/Files.h"

#include "../support/EngineTestSupport.h"
#include "../support/TempDir.h"
#include "../support/TraceRecorder.h"

#include <gtest/gtest.h>

using com::quorbel::Data;
using com::quorbel::behavior::Attribute;
using com::quorbel::behavior::AttributePtr;
using com::quorbel::models::Actor;
using com::quorbel::models::Font;
using com::quorbel::models::GameModel;
using com::quorbel::models::Region;
using com::quorbel::models::Scene;
using com::quorbel::models::Sound;
using com::quorbel::models::actor::Group;
using platform::core::Dynamic;

namespace attrtest {

// Stands in for a generated script: one field of each kind an attribute can fill, and the name
// map that turns display names into field names.
class Probe : public platform::core::Object {
public:
    // A name with no entry comes back unchanged, so "Top Speed" becomes "speed" while "flag" or
    // "missing" pass through as they are.
    std::string toInternalName(const std::string& name) {
        auto it = nameMap.find(name);
        return it == nameMap.end() ? name : it->second;
    }
    std::map<std::string, std::string> nameMap{{"Top Speed", "speed"}};
    // The start values differ from what the tests write, so a field that was skipped can be told
    // from one that was filled: speed goes from -7 to 9, and label has to remain "unset" for a
    // hidden attribute.
    std::int32_t speed = -7;
    double rate = 0;
    bool flag = false;
    std::string label = "unset";
    Dynamic anything = "unset";
    std::shared_ptr<Actor> target;
    std::shared_ptr<Region> zone;
    std::shared_ptr<Group> group;
    std::shared_ptr<Font> font;
    std::shared_ptr<Sound> sound;
    std::shared_ptr<Scene> scene;
    // These two start as null, so finding a list or a map here afterwards proves that the write
    // took place.
    Dynamic items;
    Dynamic table;
    // A non-null default makes it visible if a joint attribute were written over it.
    Dynamic joint = "default joint";
};

}  // namespace attrtest

// The strings are the names under which fields and methods are found at run time. A name absent
// from this list, such as "missing" in a later test, cannot be written, and toInternalName has to
// be registered as a method to be reachable by name as well.
ORVINT_REGISTER_CLASS(attrtest::Probe, "attrtest.Probe", platform::core::Object) {
    c.field("speed", &attrtest::Probe::speed)
        .field("rate", &attrtest::Probe::rate)
        .field("flag", &attrtest::Probe::flag)
        .field("label", &attrtest::Probe::label)
        .field("anything", &attrtest::Probe::anything)
        .field("target", &attrtest::Probe::target)
        .field("zone", &attrtest::Probe::zone)
        .field("group", &attrtest::Probe::group)
        .field("font", &attrtest::Probe::font)
        .field("sound", &attrtest::Probe::sound)
        .field("scene", &attrtest::Probe::scene)
        .field("items", &attrtest::Probe::items)
        .field("table", &attrtest::Probe::table)
        .field("joint", &attrtest::Probe::joint)
        .method("toInternalName", &attrtest::Probe::toInternalName);
}

namespace {

// Puts the bytes in place of the asset with this id. The replacement is global and outlasts the
// test body, so TearDown has to clear it.
void serve(const std::string& id, const std::vector<std::uint8_t>& bytes) {
    platform::assets::Assets::updateAsset(id, "BINARY", platform::io::ByteArray::fromBytes(bytes), [] {});
}

// Builds an attribute with ID 1 that is not hidden, giving the same string for both of its names.
// The default field "anything" serves tests that only convert a value and never write it; parent
// matters for the "thisactor" value, which names its owner.
AttributePtr attr(const std::string& type, Dynamic value, const std::string& field = "anything",
                  Dynamic parent = Dynamic()) {
    return std::make_shared<Attribute>(1, field, field, std::move(value), type, parent, false);
}

// A game with no stored resources and scenes 3 and 0; the test puts its fonts and sounds into the
// game data's cache, as their readers would, and adds actors, regions and groups to a bare engine.
class AttributeTest : public ::testing::Test {
protected:
    // Order matters here: the directory is redirected and the four data files are served before
    // loadScenes runs, because scenes 3 and 0 come from the served list. The fonts and sounds go
    // into the cache only after that.
    void SetUp() override {
        using namespace com::quorbel::io::mbs;
        // The game directory is process-wide state, so the old value is kept for TearDown to put
        // back.
        previousDir = platform::io::Files::gameDirectory();
        platform::io::Files::setGameDirectory(dir.path);
        {
            mbs::io::MbsWriter w(Typedefs::get());
            auto g = w.create<MbsGame>();
            g->createAtlases(0);
            w.setRoot(*g);
            serve(Data::GAME_FILE, w.getBytes());
        }
        {
            mbs::io::MbsWriter w(Typedefs::get());
            // With an empty resource list, the font and the sound put into the cache further down
            // are the ones a look-up can find.
            auto list = w.createList<mbs::io::MbsDynamicList>(0);
            w.setRoot(*list);
            serve(Data::RESOURCES_FILE, w.getBytes());
        }
        {
            mbs::io::MbsWriter w(Typedefs::get());
            auto list = w.createList<MbsSceneHeader>(2);
            // ID 3 is stored at position 0 and ID 0 at position 1, so a look-up that confused
            // position with ID would return the wrong scene.
            for (auto [id, name] : {std::pair{3, "Three"}, std::pair{0, "Zero"}}) {
                auto* h = list->getNextObject();
                h->setId(id), h->setName(name);
            }
            w.setRoot(*list);
            serve(Data::SCENES_FILE, w.getBytes());
        }
        {
            mbs::io::MbsWriter w(Typedefs::get());
            auto list = w.createList<MbsSnippetDef>(0);
            w.setRoot(*list);
            serve(Data::BEHAVIORS_FILE, w.getBytes());
        }
        GameModel::get().loadScenes();
        font = std::make_shared<Font>(20, -1, "F", false);
        sound = std::make_shared<Sound>(21, "S", false, false, 0, 1, "ogg", -1);
        // The two IDs are neighbours of different kinds: 20 is a font and 21 a sound. That lets a
        // test ask for a font with a sound's ID and expect nothing.
        Data::get().resources.map[20] = font;
        Data::get().resources.map[21] = sound;
        // Actor 0 exists on purpose. If unreadable text such as "x" were turned into 0, the
        // look-up would find this actor instead of the null the tests expect. Region 0 below plays
        // the same part.
        for (int id : {0, 12}) {
            auto a = std::make_shared<Actor>();
            a->engine = engine();
            a->ID = id;
            actors[id] = a;
            engine()->allActors->set(id, a);
        }
        for (int id : {0, 5}) {
            auto r = std::make_shared<Region>();
            r->ID = id;
            regions[id] = r;
            engine()->regions->set(id, r);
        }
        // Group 0 is a real answer, not just a trap: an actorgroup attribute with an empty or
        // unreadable value resolves to it.
        for (int id : {0, 3}) {
            groups[id] = std::make_shared<Group>(id, id == 0 ? "Players" : "Actors");
            engine()->groups->set(id, groups[id]);
        }
    }
    // Runs before the fixture's members are destroyed, so the game directory no longer points at
    // the temporary one when that goes away.
    void TearDown() override {
        platform::assets::Assets::clearReplacements();
        platform::io::Files::setGameDirectory(previousDir);
    }

    // A borrowed pointer; bare keeps the engine alive for the whole test.
    com::quorbel::Engine* engine() { return bare.engine.get(); }
    // Writes one attribute into a new Probe, so whatever differs from the defaults in the result
    // was caused by that attribute.
    std::shared_ptr<attrtest::Probe> write(const AttributePtr& a) {
        auto probe = std::make_shared<attrtest::Probe>();
        Attribute::writeAttributes({{"1", a}}, probe, engine());
        return probe;
    }

    testsupport::TempDir dir{"orvint-attribute"};
    std::filesystem::path previousDir;
    testsupport::BareEngine bare;
    std::shared_ptr<Font> font;
    std::shared_ptr<Sound> sound;
    // These maps hold the same objects as the engine's tables, which lets the tests compare by
    // identity rather than by ID.
    std::map<int, std::shared_ptr<Actor>> actors;
    std::map<int, std::shared_ptr<Region>> regions;
    std::map<int, std::shared_ptr<Group>> groups;
};

// Types whose runtime value is the stored value itself, and types the conversion does not know.
TEST_F(AttributeTest, PlainTypesPassTheValueAndUnknownTypesGiveEmpty) {
    struct Case {
        const char* type;
        Dynamic value;
        bool same;  // false: empty
    };
    // Type names are matched with their case, so "Int" and "TEXT" are unknown while "int" and
    // "text" are known. Known types do not check the value either: "number" passes "x", and
    // "region" keeps the string "5", because finding the live region is left to the write.
    const Case cases[] = {
        {"int", 4, true},          {"float", 2.5, true},        {"number", "x", true},
        {"bool", true, true},      {"boolean", false, true},    {"color", 0xFF00FF, true},
        {"control", "left", true}, {"effect", 3, true},         {"animation", "walk", true},
        {"game-attribute", "HP", true}, {"text", "hello", true}, {"actorgroup", 3, true},
        {"joint", 4, true},        {"region", "5", true},       {"Int", 4, false},
        {"TEXT", "hello", false},  {"weird", 4, false},         {"", "x", false},
    };
    for (const auto& c : cases) {
        auto a = attr(c.type, c.value);
        Dynamic real = a->getRealValue();
        if (c.same) {
            EXPECT_TRUE(real == c.value) << c.type;
        } else {
            EXPECT_TRUE(real.isNull()) << c.type;
            EXPECT_TRUE(a->realValue.isNull()) << c.type << ": an unknown type stores nothing";
        }
    }
    // Both types are known, so the null here is the stored value passed on, not the refusal that
    // an unknown type gets.
    EXPECT_TRUE(attr("joint", Dynamic())->getRealValue().isNull());
    EXPECT_TRUE(attr("region", Dynamic())->getRealValue().isNull());
}

// Covers the two conditions for a resource: the ID must be readable and present, and the object
// found must be of the kind the type asks for.
TEST_F(AttributeTest, ResourcesByIdOfTheRightKindAndKept) {
    struct Case {
        const char* type;
        Dynamic value;
        std::shared_ptr<platform::core::Object> expected;
    };
    // The ID may be an int, a double or text, so 20 and "20" find the same font. IDs that miss, ID
    // -1, an empty value, text without a number and a resource of another kind all give null;
    // actortype 21 fails because 21 is the sound.
    const Case cases[] = {
        {"font", 20, font},        {"font", "20", font},   {"font", 21.0, nullptr},  // a sound's id
        {"font", -1, nullptr},     {"font", -1.0, nullptr}, {"font", 99, nullptr},
        {"sound", 21, sound},      {"sound", 20, nullptr}, {"sound", Dynamic(), nullptr},
        {"actortype", 21, nullptr}, {"sound", "abc", nullptr},
    };
    for (const auto& c : cases) {
        auto a = attr(c.type, c.value);
        Dynamic real = a->getRealValue();
        EXPECT_EQ(real.getObject(), c.expected) << c.type << " " << c.value.toString();
        EXPECT_EQ(a->realValue.getObject(), c.expected) << "an empty result stores nothing";
    }
    // Once found, the resource is kept: replacing the cache entry does not change the answer.
    auto a = attr("font", 20);
    // This call has to come before the cache entry is replaced: it is the one that finds the first
    // font, and the later call must still return that object.
    EXPECT_EQ(a->getRealValue().getObject(), font);
    Data::get().resources.map[20] = std::make_shared<Font>(20, -1, "Other", false);
    EXPECT_EQ(a->getRealValue().getObject(), font);
}

// An actor attribute converts to an ID, not to an actor. The ID is turned into a live object only
// when the attribute is written, which a later test covers.
TEST_F(AttributeTest, ScenesListsMapsAndActorIds) {
    auto three = GameModel::get().scenes.at(3);
    auto zero = GameModel::get().scenes.at(0);
    EXPECT_EQ(attr("scene", 3)->getRealValue().getObject(), three);
    EXPECT_EQ(attr("scene", Dynamic())->getRealValue().getObject(), zero) << "an empty value is scene 0";
    // Scene 4 is not in the list, and "none" has no number in it. Both give null, unlike the empty
    // value above, which stands for scene 0.
    EXPECT_TRUE(attr("scene", 4)->getRealValue().isNull());
    EXPECT_TRUE(attr("scene", "none")->getRealValue().isNull());

    // Null and the empty string both count as "no list" or "no map". The attribute makes a new
    // container once and then keeps it, so two calls must return the identical object and not
    // merely an equal one.
    for (Dynamic empty : {Dynamic(), Dynamic("")}) {
        auto l = attr("list", empty);
        Dynamic first = l->getRealValue();
        ASSERT_TRUE(first.isArray());
        EXPECT_EQ(first.size(), 0u);
        EXPECT_TRUE(Dynamic::identical(first, l->getRealValue())) << "the same new list each time";
        auto m = attr("map", empty);
        ASSERT_TRUE(m->getRealValue().isMap());
        EXPECT_TRUE(Dynamic::identical(m->getRealValue(), m->getRealValue()));
    }

    struct IdCase {
        Dynamic value;
        Dynamic expected;
    };
    // 12.9 loses its fraction and gives 12; " -3x" skips the blank, takes the sign and stops at
    // the x; "0x1A" is 1 * 16 + 10 = 26; and "99999999999" does not fit in 32 bits, so it is held
    // at 2147483647.
    const IdCase ids[] = {{12, 12}, {"12", 12}, {12.9, 12}, {" -3x", -3}, {"0x1A", 26}, {"x", Dynamic()},
                          {"", Dynamic()}, {Dynamic(), Dynamic()}, {"99999999999", 2147483647}};
    for (const auto& c : ids) {
        Dynamic real = attr("actor", c.value)->getRealValue();
        // A null result is right only where null is expected. Any other result must be an int as
        // well as equal, so a double 12.0 for the value 12.9 would fail.
        EXPECT_TRUE(real.isNull() ? c.expected.isNull() : real.isInt() && real == c.expected)
            << c.value.toString() << " gave " << real.toString();
    }
}

TEST_F(AttributeTest, ParseIdReadsTheLeadingInteger) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> id;
    };
    // Reading stops at the first character that does not belong: "4.9" gives 4 and "1e5" gives 1.
    // A "0x" prefix needs a hex digit after it, otherwise there is no ID at all, not 0. A blank
    // after the sign also gives none. Values out of range are held at the nearest limit, so
    // "-2147483649", one below the minimum, gives INT32_MIN.
    const Case cases[] = {{"12", 12},        {"  +7 apples", 7},   {"-0", 0},          {"0x10", 16},
                          {"0XfF", 255},     {"0x", std::nullopt}, {"0xg", std::nullopt}, {"", std::nullopt},
                          {"abc", std::nullopt}, {"- 4", std::nullopt}, {"4.9", 4},      {"-2147483649", INT32_MIN},
                          {"0x7fffffffff", INT32_MAX}, {"1e5", 1}};
    for (const auto& c : cases) EXPECT_EQ(Attribute::parseID(c.text), c.id) << '"' << c.text << '"';
    // Numbers take the same limits as text, but NaN has no nearest limit and so yields no ID.
    EXPECT_EQ(Attribute::idOf(Dynamic(std::nan(""))), std::nullopt) << "NaN names nothing";
    EXPECT_EQ(Attribute::idOf(Dynamic(1e30)), INT32_MAX);
}

TEST_F(AttributeTest, WritesLiveObjectsByIdAndNullForNoNumber) {
    struct Case {
        const char* type;
        Dynamic value;
        // Reads the field under test as a plain Object pointer, so that one table can cover fields
        // of three different types.
        std::function<std::shared_ptr<platform::core::Object>(attrtest::Probe&)> field;
        std::shared_ptr<platform::core::Object> expected;
    };
    auto target = [](attrtest::Probe& p) -> std::shared_ptr<platform::core::Object> { return p.target; };
    auto zone = [](attrtest::Probe& p) -> std::shared_ptr<platform::core::Object> { return p.zone; };
    auto group = [](attrtest::Probe& p) -> std::shared_ptr<platform::core::Object> { return p.group; };
    // The types treat a value without a number differently: actor and region write null, while
    // actorgroup falls back to group 0. A readable ID that nothing carries, such as actor 13 or
    // group 7, gives null for both kinds.
    const Case cases[] = {
        {"actor", 12, target, actors[12]},         {"actor", "12", target, actors[12]},
        {"actor", 13, target, nullptr},            {"actor", "", target, nullptr},
        {"actor", "x", target, nullptr},           {"actor", Dynamic(), target, nullptr},
        {"region", 5, zone, regions[5]},           {"region", "0x5", zone, regions[5]},
        {"region", "", zone, nullptr},             {"region", "x", zone, nullptr},
        {"actorgroup", 3, group, groups[3]},       {"actorgroup", Dynamic(), group, groups[0]},
        {"actorgroup", "x", group, groups[0]},     {"actorgroup", 7, group, nullptr},
    };
    for (const auto& c : cases) {
        // The field written has to be the one that the case's reader looks at, so this choice and
        // the table must change together.
        std::string field = std::string(c.type) == "actor" ? "target" : std::string(c.type) == "region" ? "zone" : "group";
        testsupport::TraceRecorder trace;
        auto probe = write(attr(c.type, c.value, field));
        EXPECT_EQ(c.field(*probe), c.expected) << c.type << " " << c.value.toString();
        // A look-up that finds nothing is an ordinary result, so not even the null cases may leave
        // a trace line.
        EXPECT_TRUE(trace.lines.empty()) << c.type << " " << c.value.toString();
    }
}

TEST_F(AttributeTest, ThisActorIsTheOwnerAndNotKeptAlive) {
    auto owner = actors[12];
    auto probe = write(attr("actor", "thisactor", "target", Dynamic(owner)));
    EXPECT_EQ(probe->target, owner);
    // A scene behaviour's owner is the engine: no actor.
    auto sceneProbe = write(attr("actor", "thisactor", "target", Dynamic(bare.engine)));
    EXPECT_EQ(sceneProbe->target, nullptr);

    // The attribute must not own its actor: a behaviour lives inside the actor it names.
    auto solo = std::make_shared<Actor>();
    // The weak pointer shows whether anything else holds the actor. After solo.reset() the count
    // can reach zero only if neither the stored parent nor the result of the earlier getRealValue
    // keeps a strong reference; the Dynamic that call returned is gone at the end of its
    // statement.
    std::weak_ptr<Actor> weak = solo;
    auto a = attr("actor", "thisactor", "target", Dynamic(solo));
    EXPECT_EQ(a->getRealValue().getObject(), solo);
    solo.reset();
    EXPECT_TRUE(weak.expired());
    // With its owner gone, the attribute answers null rather than a dangling object.
    EXPECT_TRUE(a->getRealValue().isNull());
}

TEST_F(AttributeTest, ListsAndMapsAreCopiedPerScript) {
    // Both attributes are given this one list, so a write that passed it on without copying would
    // let two scripts change each other's data.
    Dynamic stored = Dynamic::array({1, "two"});
    auto a = attr("list", stored, "items");
    auto b = attr("list", stored, "items");
    auto p1 = write(a);
    auto p2 = write(b);
    ASSERT_TRUE(p1->items.isArray() && p2->items.isArray());
    EXPECT_FALSE(Dynamic::identical(p1->items, p2->items));
    EXPECT_FALSE(Dynamic::identical(p1->items, stored));
    // Growing the first script's list to three entries must leave the second script's list and the
    // stored one at two.
    p1->items.push(3);
    EXPECT_EQ(p2->items.size(), 2u);
    EXPECT_EQ(stored.size(), 2u);
    EXPECT_TRUE(p2->items.get(1) == Dynamic("two"));

    Dynamic map = Dynamic::map({{"k", 1}});
    auto p3 = write(attr("map", map, "table"));
    ASSERT_TRUE(p3->table.isMap());
    EXPECT_FALSE(Dynamic::identical(p3->table, map));
    // Changing the copy to 2 must leave the stored map's "k" at 1.
    p3->table.set("k", 2);
    EXPECT_TRUE(map.get("k") == Dynamic(1));
    EXPECT_TRUE(write(attr("map", "", "table"))->table.isMap());
}

TEST_F(AttributeTest, WrongKindListOrMapGetsAnEmptyContainerAndALine) {
    struct Case {
        const char* type;
        const char* field;
        Dynamic value;
    };
    // A map is refused for a list and an array for a map: the exact kind counts, not just being a
    // container.
    const Case cases[] = {{"list", "items", 5}, {"list", "items", Dynamic::map()}, {"map", "table", "text"},
                          {"map", "table", Dynamic::array({1})}};
    for (const auto& c : cases) {
        testsupport::TraceRecorder trace;
        auto probe = write(attr(c.type, c.value, c.field));
        Dynamic got = std::string(c.type) == "list" ? probe->items : probe->table;
        EXPECT_EQ(std::string(c.type) == "list" ? got.isArray() : got.isMap(), true) << c.value.toString();
        // The size proves that nothing of the refused value was carried over, for example the
        // single entry of the array given to the map.
        EXPECT_EQ(got.size(), 0u);
        ASSERT_EQ(trace.lines.size(), 1u);
        // rfind with position 0 matches only at the start of the line, so the reason after the
        // dash may be worded freely.
        EXPECT_EQ(trace.lines[0].rfind(std::string("Could not init attribute: ") + c.field + " - ", 0), 0u)
            << trace.lines[0];
    }
}

TEST_F(AttributeTest, WritesEveryAttributeInOrderSkippingHiddenJointsAndBadFields) {
    auto hidden = std::make_shared<Attribute>(4, "label", "label", "secret", "text", Dynamic(), true);
    // A std::map walks its keys as text. With one digit each that equals numeric order; a key "10"
    // would come before "2".
    std::map<std::string, AttributePtr> attributes{
        {"1", attr("int", 9, "Top Speed")},     // through the script's name map
        {"2", attr("float", 2.5, "missing")},   // no such field
        {"3", attr("bool", true, "flag")},
        {"4", hidden},
        {"5", attr("joint", 1, "joint")},
        {"6", attr("font", 20, "font")},
        {"7", attr("sound", Dynamic(), "sound")},
        {"8", attr("scene", 3, "scene")},
        {"9", attr("font", 21, "sound")},  // a font attribute holding a sound's id: empty
    };
    auto probe = std::make_shared<attrtest::Probe>();
    // The field starts with a real sound, so the null found at the end shows that an empty value
    // is written and does not merely leave the field alone.
    probe->sound = sound;
    testsupport::TraceRecorder trace;
    Attribute::writeAttributes(attributes, probe, engine());
    EXPECT_EQ(probe->speed, 9);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->label, "unset");
    EXPECT_TRUE(probe->joint == Dynamic("default joint"));
    EXPECT_EQ(probe->font, font);
    EXPECT_EQ(probe->sound, nullptr);
    EXPECT_EQ(probe->scene, GameModel::get().scenes.at(3));
    // Only attribute 2 fails, and it leaves one line. The fields of the later attributes are
    // filled all the same, so one bad field does not stop the rest.
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_EQ(trace.lines[0].rfind("Could not init attribute: missing - ", 0), 0u) << trace.lines[0];
}

TEST_F(AttributeTest, ReachableByName) {
    // The arguments follow the constructor's order: ID, the two names, stored value, type, parent
    // and the hidden flag. The value is text on purpose, so the conversion to the int 12 shows
    // below.
    platform::core::DynamicArray args{7, "speed", "Speed", "12", "actor", Dynamic(actors[12]), false};
    Dynamic a = Dynamic(platform::core::ClassRegistry::create("com.quorbel.behavior.Attribute", args));
    ASSERT_TRUE(a.isObject());
    EXPECT_TRUE(platform::core::getMember(a, "ID") == Dynamic(7));
    EXPECT_TRUE(platform::core::getMember(a, "fieldName") == Dynamic("speed"));
    EXPECT_TRUE(platform::core::getMember(a, "parent") == Dynamic(actors[12]));
    platform::core::DynamicArray none;
    EXPECT_TRUE(platform::core::callMember(a, "getRealValue", none) == Dynamic(12));
    EXPECT_TRUE(platform::core::getMember(a, "realValue") == Dynamic(12));
    auto probe = std::make_shared<attrtest::Probe>();
    // Redirects the attribute after its value was converted. The write goes by the new field name
    // and still turns the kept ID 12 into the live actor.
    platform::core::setMember(a, "fieldName", "target");
    platform::core::DynamicArray into{Dynamic(probe), Dynamic(bare.engine)};
    platform::core::callMember(a, "writeInto", into);
    EXPECT_EQ(probe->target, actors[12]);
    // writeInto is given a script and an engine above; a single int in their place has to raise a
    // ScriptError that the caller can catch.
    platform::core::DynamicArray bad{5};
    EXPECT_THROW(platform::core::callMember(a, "writeInto", bad), platform::core::ScriptError);
}

}  // namespace
