// Behaviour templates from their definitions: fields, hidden attributes of event sheets, default
// values in runtime form, repeated attribute IDs, and the game data building them on request.
#include "SceneFixture.h"

#include "com/quorbel/io/BehaviorReader.h"
#include "com/quorbel/io/mbs/MbsAttributeDef.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"

using namespace scene_test;
using namespace com::quorbel::io::mbs;
using com::quorbel::io::BehaviorReader;
using platform::core::Dynamic;

namespace {

// One attribute definition as writeDef stores it. The default comes from defaultValue or, when
// listDefault has entries, from listDefault alone.
struct AttrDef {
    int id;
    std::string name, type;
    bool hidden;
    Dynamic defaultValue;
    std::vector<Dynamic> listDefault;  // written as a list when not empty
};

// Fills a definition that w itself created, because list defaults are built in that same writer.
// The name is derived from the ID, so ID 5 is expected back as "Mover 5". The attribute list gets
// its size up front, and the loop then takes one record from it for each entry of attrs.
void writeDef(MbsSnippetDef& d, mbs::io::MbsWriter& w, int id, bool isEvent, const std::vector<AttrDef>& attrs) {
    d.setId(id), d.setName("Mover " + std::to_string(id)), d.setClassname("scripts.Mover");
    d.setType("actor"), d.setAttachedEvent(isEvent);
    auto& list = d.createAttributes(static_cast<int>(attrs.size()));
    for (const auto& a : attrs) {
        auto* r = list.getNextObject();
        r->setId(a.id), r->setName(a.name), r->setFullname("Full " + a.name), r->setType(a.type);
        r->setHidden(a.hidden);
        // An empty listDefault selects the single value, so an empty list cannot be written as a
        // default this way. "path" takes the other branch: its defaultValue is null and its items
        // are 1 and 2.
        if (a.listDefault.empty()) {
            r->setDefaultValue(a.defaultValue);
        } else {
            auto items = w.createList<mbs::io::MbsDynamicList>(static_cast<int>(a.listDefault.size()));
            for (const auto& v : a.listDefault) items->writeObject(v);
            r->setDefaultValue(*items);
        }
    }
}

// Four definitions share three IDs, so a template built from them holds three attributes. Only ID
// 2 is hidden by its own flag, which lets the tests tell that flag from the hiding done by an
// event sheet.
const std::vector<AttrDef> ATTRS = {
    {1, "speed", "number", false, 3, {}},
    {2, "path", "list", true, {}, {1, 2}},
    {3, "label", "text", false, "a", {}},
    {3, "label2", "text", false, "b", {}},  // the later definition of an ID wins
};

}  // namespace

TEST(BehaviorReader, TemplatesAndTheirAttributes) {
    struct Case {
        bool isEvent;
        std::map<std::string, bool> hidden;
    } cases[] = {
        {false, {{"1", false}, {"2", true}, {"3", false}}},
        {true, {{"1", true}, {"2", true}, {"3", true}}},  // an event sheet hides them all
    };
    // Each case writes one definition to bytes and reads it back, so the reader sees stored data
    // and not the objects filled here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isEvent);
        mbs::io::MbsWriter w(Typedefs::get());
        auto d = w.create<MbsSnippetDef>();
        writeDef(*d, w, 5, c.isEvent, ATTRS);
        w.setRoot(*d);
        mbs::io::MbsReader reader(Typedefs::get(), false, true);
        reader.readData(w.getBytes());
        auto b = BehaviorReader::readBehavior(*reader.getRoot().getObjectAs<MbsSnippetDef>());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->ID, 5);
        EXPECT_EQ(b->name, "Mover 5");
        EXPECT_EQ(b->classname, "scripts.Mover");
        EXPECT_EQ(b->type, "actor");
        EXPECT_EQ(b->isEvent, c.isEvent);
        EXPECT_TRUE(b->enabled);
        EXPECT_TRUE(b->drawable);
        EXPECT_TRUE(b->parent.isNull());
        EXPECT_EQ(b->engine, nullptr);
        EXPECT_EQ(b->script, nullptr);
        // Three attributes from four definitions: the repeated ID 3 takes a single entry. The keys
        // are the IDs as strings.
        ASSERT_EQ(b->attributes.size(), c.hidden.size());
        for (const auto& [key, hidden] : c.hidden) {
            ASSERT_TRUE(b->attributes.count(key)) << key;
            EXPECT_EQ(b->attributes.at(key)->hidden, hidden) << key;
        }
        // In a template the default sits in value, while realValue and parent stay null.
        const auto& speed = *b->attributes.at("1");
        EXPECT_EQ(speed.ID, 1);
        EXPECT_EQ(speed.fieldName, "speed");
        EXPECT_EQ(speed.fullName, "Full speed");
        EXPECT_EQ(speed.type, "number");
        EXPECT_EQ(speed.value.getInt(), 3);
        EXPECT_TRUE(speed.realValue.isNull());
        EXPECT_TRUE(speed.parent.isNull());
        // Default values take the runtime form of their type.
        EXPECT_TRUE(b->attributes.at("2")->value.isArray());
        // Comparing the text form checks the items and their order at once.
        EXPECT_EQ(b->attributes.at("2")->value.toString(), "[1,2]");
        EXPECT_EQ(b->attributes.at("3")->fieldName, "label2");
    }
}

// The game data builds a template on the first request of its ID, through the reader.
class BehaviorTemplates : public SceneFixture {};

// Both definitions go into one list, and each must be found by its own ID. The second is an event
// sheet without attributes, so a mix-up of the two records would show.
TEST_F(BehaviorTemplates, TheGameDataBuildsThemOnRequest) {
    mbs::io::MbsWriter w(Typedefs::get());
    auto list = w.createList<MbsSnippetDef>(2);
    writeDef(*list->getNextObject(), w, 5, false, ATTRS);
    writeDef(*list->getNextObject(), w, 6, true, {});
    w.setRoot(*list);
    // The bytes have to be in place before the first lookup, since the templates are built from
    // them.
    serve(Data::BEHAVIORS_FILE, w.getBytes());
    auto five = Data::get().behaviors.get(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->name, "Mover 5");
    EXPECT_EQ(five->attributes.size(), 3u);
    EXPECT_EQ(five->attributes.at("2")->value.toString(), "[1,2]");
    // A second request returns the same object, so whoever asks for ID 5 shares one template and a
    // change to it would be seen by all of them.
    EXPECT_EQ(Data::get().behaviors.get(5), five);
    auto six = Data::get().behaviors.get(6);
    ASSERT_NE(six, nullptr);
    EXPECT_TRUE(six->isEvent);
    // An ID without a definition gives null, so callers must check the result.
    EXPECT_EQ(Data::get().behaviors.get(7), nullptr);
}
