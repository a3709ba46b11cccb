// Attached behaviours and their stored values in runtime form: lists and maps by type name,
// nesting, disabled attachments, repeated keys, values of the wrong form.
#include "com/quorbel/behavior/BehaviorInstance.h"
#include "com/quorbel/io/AttributeValues.h"
#include "com/quorbel/io/mbs/MbsMapElement.h"
#include "com/quorbel/io/mbs/MbsScene.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsReader.h"
#include "mbs/io/MbsWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using com::quorbel::behavior::BehaviorInstance;
using com::quorbel::io::AttributeValues;
using platform::core::Dynamic;
using namespace com::quorbel::io::mbs;

namespace {

using Writer = mbs::io::MbsWriter;
// A value written into the attribute being filled.
using Value = std::function<void(MbsAttribute&, Writer&)>;

// The value is a function and not data because lists have to be created by the writer, which
// exists only once Read runs.
struct Attr {
    int id;
    std::string type;
    Value value;
};
struct Snippet {
    int id;
    bool enabled;
    std::vector<Attr> attrs;
};

// Captures the value by copy, as it is written only later, inside Read's constructor.
Value plain(Dynamic v) {
    return [v](MbsAttribute& a, Writer&) { a.setValue(v); };
}

std::shared_ptr<mbs::io::MbsDynamicList> dynamicList(Writer& w, const std::vector<Dynamic>& items) {
    auto list = w.createList<mbs::io::MbsDynamicList>(static_cast<int>(items.size()));
    for (const auto& v : items) list->writeObject(v);
    return list;
}

Value listOf(std::vector<Dynamic> items) {
    return [items](MbsAttribute& a, Writer& w) { a.setValue(*dynamicList(w, items)); };
}

// The snippets written as a scene's attachments, read back as the game reads them.
class Read {
public:
    // Builds a scene in the binary format and decodes it again, so the tests see values as they
    // come out of a file and not the ones put in. The writer ends with the constructor, but the
    // reader stays a member, which lets a test choose when the file goes away.
    explicit Read(const std::vector<Snippet>& snippets) {
        Writer w(Typedefs::get());
        auto s = w.create<MbsScene>();
        auto& list = s->createSnippets(static_cast<int>(snippets.size()));
        for (const auto& sn : snippets) {
            auto* r = list.getNextObject();
            r->setId(sn.id), r->setEnabled(sn.enabled);
            auto& props = r->createProperties(static_cast<int>(sn.attrs.size()));
            for (const auto& at : sn.attrs) {
                auto* a = props.getNextObject();
                a->setId(at.id), a->setType(at.type);
                // Runs in the middle of filling the record, and may create further lists in the
                // same writer before the root is set.
                at.value(*a, w);
            }
        }
        w.setRoot(*s);
        reader->readData(w.getBytes());
        behaviors = AttributeValues::readBehaviors(reader->getRoot().getObjectAs<MbsScene>()->getSnippets());
    }
    // Gives null for a behaviour that is not there, such as a disabled one.
    std::shared_ptr<BehaviorInstance> operator[](const std::string& key) const {
        const auto* found = behaviors->find(key);
        return found ? found->getObjectAs<BehaviorInstance>() : nullptr;
    }
    // The behaviour must exist, since its pointer is followed unchecked. A missing attribute gives
    // the text "<absent>", which keeps it apart from one that is present but null.
    Dynamic value(const std::string& behavior, const std::string& attribute) const {
        const auto* found = (*this)[behavior]->values->find(attribute);
        return found ? *found : Dynamic("<absent>");
    }

    // Optional so that a test can destroy the reader while behaviors lives on.
    std::optional<mbs::io::MbsReader> reader{std::in_place, Typedefs::get(), false, true};
    platform::core::StringMapPtr behaviors;
};

}  // namespace

TEST(AttributeValues, OneInstancePerEnabledAttachmentByIDText) {
    // Four attachments leave two instances: 5 is disabled, and the second 3 replaces the first, so
    // its attribute reads 6 and not 4.
    Read r({{3, true, {{1, "int", plain(4)}}},
            {5, false, {{1, "int", plain(5)}}},
            {9, true, {}},
            {3, true, {{1, "int", plain(6)}}}});
    std::vector<std::string> keys;
    for (const auto& [key, value] : *r.behaviors) keys.push_back(key);
    // Sorted so that the check does not depend on the map's own order.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"3", "9"}));
    EXPECT_TRUE(r["3"]->enabled);
    EXPECT_EQ(r["3"]->behaviorID, 3);
    EXPECT_EQ(r.value("3", "1").getInt(), 6);  // the later attachment of an ID wins
    ASSERT_NE(r["9"]->values, nullptr);
    // An attachment without attributes gets an empty map, not a null one.
    EXPECT_EQ(r["9"]->values->size(), 0u);
}

TEST(AttributeValues, ListAndMapValuesByTypeName) {
    // Writes four elements with the key "k" twice. The map read back has three entries, and "k"
    // holds the later text instead of the int 1.
    auto mapValue = [](MbsAttribute& a, Writer& w) {
        auto inner = w.createList<MbsMapElement>(1);
        auto* deep = inner->getNextObject();
        deep->setKey("deep"), deep->setValue(Dynamic(true));
        auto outer = w.createList<MbsMapElement>(4);
        auto* e = outer->getNextObject();
        e->setKey("inner"), e->setValue(*inner);
        e = outer->getNextObject();
        e->setKey("nums"), e->setValue(*dynamicList(w, {1, 2}));
        e = outer->getNextObject();
        e->setKey("k"), e->setValue(Dynamic(1));
        e = outer->getNextObject();
        e->setKey("k"), e->setValue(Dynamic("later"));
        a.setValue(*outer);
    };
    // Attributes 1 and 3 match their type names. 4, 5 and 7 do not: a number under "map" and
    // "list", and a plain list under "map". 2, 6 and 8 have type names that ask for no conversion.
    Read r({{1,
             true,
             {{1, "list", listOf({7, 1.5, "s"})},
              {2, "List", listOf({1})},
              {3, "map", mapValue},
              {4, "map", plain(5)},
              {5, "list", plain(5)},
              {6, "number", plain(2.5)},
              {7, "map", listOf({1})},
              {8, "text", listOf({1})}}}});
    const Dynamic list = r.value("1", "1");
    ASSERT_TRUE(list.isArray());
    EXPECT_EQ(list.toString(), "[7,1.5,s]");
    // The text form alone does not prove the kinds, so the int and the float are checked
    // separately.
    EXPECT_TRUE(list.get(std::size_t{0}).isInt());
    EXPECT_TRUE(list.get(1).isFloat());
    // Type names compare exactly: "List" is not converted; other types pass as decoded, copied
    // out of the file as plain lists.
    EXPECT_EQ(r.value("1", "2").toString(), "[1]");
    EXPECT_EQ(r.value("1", "8").toString(), "[1]");
    EXPECT_DOUBLE_EQ(r.value("1", "6").getFloat(), 2.5);

    const Dynamic map = r.value("1", "3");
    ASSERT_TRUE(map.isMap());
    EXPECT_EQ(map.size(), 3u);
    // Nested values carry no type name, so their own form decides: a list of map elements becomes
    // a map, a dynamic list becomes a list.
    ASSERT_TRUE(map.get("inner").isMap());
    EXPECT_TRUE(map.get("inner").get("deep").getBool());
    ASSERT_TRUE(map.get("nums").isArray());
    EXPECT_EQ(map.get("nums").toString(), "[1,2]");
    EXPECT_EQ(map.get("k").getString(), "later");

    // Values not of the form their type expects become nothing.
    for (const char* id : {"4", "5", "7"}) {
        SCOPED_TRACE(id);
        // Null also shows that the attribute itself is kept, because a dropped one would read as
        // "<absent>".
        EXPECT_TRUE(r.value("1", id).isNull());
    }
}

TEST(AttributeValues, ValuesOutliveTheFileTheyWereReadFrom) {
    // A scene drops its file once read: lists inside lists, lists under other type names and
    // lists in maps must not point into it.
    auto nested = [](MbsAttribute& a, Writer& w) {
        auto inner = dynamicList(w, {1, 2});
        auto outer = w.createList<mbs::io::MbsDynamicList>(2);
        outer->writeObject(Dynamic(0));
        outer->writeObject(*inner);
        a.setValue(*outer);
    };
    auto mapOfLists = [](MbsAttribute& a, Writer& w) {
        auto inner = dynamicList(w, {3});
        // Puts a list inside a list inside the map, so copying only the map's direct values would
        // not be enough.
        auto deeper = w.createList<mbs::io::MbsDynamicList>(1);
        deeper->writeObject(*inner);
        auto outer = w.createList<MbsMapElement>(1);
        auto* e = outer->getNextObject();
        e->setKey("k"), e->setValue(*deeper);
        a.setValue(*outer);
    };
    // The same nested list goes in under "list" and under "text", so both the converted values and
    // those passed on as decoded are covered.
    Read r({{1, true, {{1, "list", nested}, {2, "text", nested}, {3, "map", mapOfLists}}}});
    // Destroys the reader before any value is looked at. The lookups below go through behaviors
    // alone, so a list that still pointed into the file would now be dangling.
    r.reader.reset();
    EXPECT_EQ(r.value("1", "1").toString(), "[0,[1,2]]");
    EXPECT_EQ(r.value("1", "2").toString(), "[0,[1,2]]");
    EXPECT_EQ(r.value("1", "3").get("k").toString(), "[[3]]");
}
