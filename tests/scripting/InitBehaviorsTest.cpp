// Behaviour attachment: the engine's set-up turns a map of behaviour instances into behaviours of
// the owner's manager, from the game data's templates, with per-attachment attribute values, in
// the map's stored order; the owner is each attribute's parent.
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/ActorScript.h"
#include "com/quorbel/behavior/Attribute.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorInstance.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Sound.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsWriter.h"
#include "platform/assets/Assets.h"
#include "platform/core/ClassBuilder.h"
#include "platform/io/ByteArray.h"
#include "platform/io/Files.h"
#include "../support/EngineTestSupport.h"
#include "../support/TempDir.h"
#include "../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inittest {

// Checks Engine::initBehaviors from the outside, using two small script classes whose fields and
// start-up calls the tests can read back. The fixture serves empty game files, then puts templates
// straight into Data's behaviour map, and these name the probe classes by their registered names.
// A test builds a map of instances, hands it to the engine with an owner and a manager, and
// inspects the manager's behaviours, their attributes, the script fields and the trace lines. This
// list is global and shared by the probes and all the tests, so the fixture empties it before and
// after each one.
std::vector<std::string> started;

// The field defaults are marker values that no test stores as an attribute, so a field still
// holding its marker was not written, while null or a container shows that it was.
class SceneProbe : public com::quorbel::behavior::SceneScript {
public:
    platform::core::Dynamic items = "class default";
    platform::core::Dynamic bag;
    platform::core::Dynamic target = "unset";
    platform::core::Dynamic font = "unset";
    double speed = 1;
    // Runs once per started script, so the list shows both which scripts started and in what
    // order. The tests expect the behaviour's name here, such as "Hud", and not the class name.
    void init() override { started.push_back(wrapperName()); }
};

class ActorProbe : public com::quorbel::behavior::ActorScript {
public:
    using ActorScript::ActorScript;
    platform::core::Dynamic target = "unset";
    void init() override { started.push_back(wrapperName()); }
};

}  // namespace inittest

// The quoted name must equal the class name given to addTemplate, and the field names below must
// equal the field part of its attribute definitions, because both are looked up as text.
ORVINT_REGISTER_CLASS(inittest::SceneProbe, "tests.init.SceneProbe", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<inittest::SceneProbe>(); })
        .field("items", &inittest::SceneProbe::items)
        .field("bag", &inittest::SceneProbe::bag)
        .field("target", &inittest::SceneProbe::target)
        .field("font", &inittest::SceneProbe::font)
        .field("speed", &inittest::SceneProbe::speed);
}

ORVINT_REGISTER_CLASS(inittest::ActorProbe, "tests.init.ActorProbe", com::quorbel::behavior::ActorScript) {
    // The owner is taken from the second argument. With fewer than two arguments an empty Dynamic
    // is converted instead, so the vector is not read past its end.
    c.factory([](platform::core::DynamicArray& args) {
         return std::make_shared<inittest::ActorProbe>(
             platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()));
     }).field("target", &inittest::ActorProbe::target);
}

namespace {

using com::quorbel::Data;
using com::quorbel::Engine;
using com::quorbel::behavior::Attribute;
using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::BehaviorInstance;
using com::quorbel::behavior::BehaviorManager;
using com::quorbel::models::GameModel;
using inittest::started;
using platform::core::Dynamic;

// Replaces the asset stored under this id for the whole process, which is why TearDown has to
// clear the replacements.
void serve(const std::string& id, const std::vector<std::uint8_t>& bytes) {
    platform::assets::Assets::updateAsset(id, "BINARY", platform::io::ByteArray::fromBytes(bytes), [] {});
}

class InitBehaviorsTest : public ::testing::Test {
protected:
    // The directory is switched and all four data files are served before the first use of
    // Data::get() below. The earlier directory is kept so that TearDown can put it back.
    void SetUp() override {
        using namespace com::quorbel::io::mbs;
        started.clear();
        previousDir = platform::io::Files::gameDirectory();
        platform::io::Files::setGameDirectory(dir.path);
        {
            // Each file gets its own writer in its own block, so one file's bytes never end up in
            // the next. The lists have length 0, so the templates and resources the tests rely on
            // are those added by hand further down.
            mbs::io::MbsWriter w(Typedefs::get());
            auto g = w.create<MbsGame>();
            g->createAtlases(0);
            w.setRoot(*g);
            serve(Data::GAME_FILE, w.getBytes());
        }
        {
            mbs::io::MbsWriter w(Typedefs::get());
            auto list = w.createList<mbs::io::MbsDynamicList>(0);
            w.setRoot(*list);
            serve(Data::RESOURCES_FILE, w.getBytes());
        }
        {
            mbs::io::MbsWriter w(Typedefs::get());
            auto list = w.createList<MbsSceneHeader>(0);
            w.setRoot(*list);
            serve(Data::SCENES_FILE, w.getBytes());
        }
        {
            mbs::io::MbsWriter w(Typedefs::get());
            auto list = w.createList<MbsSnippetDef>(0);
            w.setRoot(*list);
            serve(Data::BEHAVIORS_FILE, w.getBytes());
        }
        font = std::make_shared<com::quorbel::models::Font>(20, -1, "F", false);
        sound = std::make_shared<com::quorbel::models::Sound>(21, "S", false, false, 0, 1, "ogg", -1);
        // One font and one sound go in under neighbouring ids, so a font attribute can be pointed
        // at a resource that exists but is of the wrong kind.
        Data::get().resources.map[20] = font;
        Data::get().resources.map[21] = sound;
        twelve = std::make_shared<com::quorbel::models::Actor>();
        // The actor's own ID and its key in allActors have to agree. Attribute values 12 and "12"
        // are both expected to lead to this object.
        twelve->ID = 12;
        bare.engine->allActors->set(12, twelve);
        // Scene behaviour 1 ("Hud"), actor behaviour 2 ("Walk"), event sheet 3 ("Events").
        addTemplate(1, "Hud", "tests.init.SceneProbe", "scene", false,
                    {{"10", "items", "list"}, {"11", "target", "actor"}, {"12", "font", "font"},
                     {"13", "speed", "number"}});
        addTemplate(2, "Walk", "tests.init.ActorProbe", "actor", false, {{"10", "target", "actor"}});
        addTemplate(3, "Events", "tests.init.SceneProbe", "scene", true,
                    {{"10", "items", "list"}, {"11", "bag", "map"}, {"12", "speed", "number"}});
    }
    // Undoes the process-wide changes of SetUp. GoogleTest calls this before the fixture's members
    // are destroyed, so the game directory is switched back while the temporary one still exists
    // as an object.
    void TearDown() override {
        platform::assets::Assets::clearReplacements();
        platform::io::Files::setGameDirectory(previousDir);
        started.clear();
    }

    // The key serves as the attribute's map key and, through std::stoi, as its numeric id, so it
    // must begin with a number; std::stoi throws otherwise.
    struct Def {
        std::string key, field, type;
    };
    void addTemplate(int id, const std::string& name, const std::string& cls, const std::string& type, bool isEvent,
                     std::vector<Def> defs) {
        Behavior::Attributes attributes;
        for (const auto& d : defs) {
            // For example {"10", "items", "list"} becomes id 10, field "items", display name
            // "items shown" and type "list". The distinct display name lets a test see that it was
            // carried over to the attached attribute.
            attributes[d.key] = std::make_shared<Attribute>(std::stoi(d.key), d.field, d.field + " shown", Dynamic(),
                                                            d.type, Dynamic(), false);
        }
        // A template has no owner and no engine. Adding a second one with the same id would
        // replace the first.
        Data::get().behaviors.map[id] = std::make_shared<Behavior>(Dynamic(), nullptr, id, name, cls, true, true,
                                                                   attributes, type, isEvent);
    }
    // The values are keyed by attribute key, such as "10", and not by field name. The id chooses
    // the template and need not exist, which the test with id 77 uses.
    static Dynamic instance(int id, std::vector<std::pair<std::string, Dynamic>> values = {}, bool enabled = true) {
        auto map = std::make_shared<platform::core::StringMap>();
        for (auto& [k, v] : values) map->set(k, v);
        auto made = std::make_shared<BehaviorInstance>(id, map);
        made->enabled = enabled;
        return Dynamic(made);
    }
    // Takes a vector of pairs rather than a std::map, so the entries are set in the order the
    // caller wrote them and are not sorted by key first.
    static platform::core::StringMapPtr instances(std::vector<std::pair<std::string, Dynamic>> entries) {
        auto map = std::make_shared<platform::core::StringMap>();
        for (auto& [k, v] : entries) map->set(k, v);
        return map;
    }
    // Gives null when no behaviour has this name, when its script has not been created, or when
    // the script is of another class. Callers therefore assert the result before using it.
    template <class T>
    static std::shared_ptr<T> scriptOf(const BehaviorManager& m, const std::string& name) {
        auto it = m.cache.find(name);
        return it == m.cache.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second->script);
    }
    // Uses the fixture's own manager, with the bare engine as both owner and engine. Tests that
    // need several attachments or an actor as owner call Engine::initBehaviors themselves.
    void attachToScene(const platform::core::StringMapPtr& map, bool start = true) {
        Engine::initBehaviors(manager, map, Dynamic(bare.engine), bare.engine.get(), start);
    }

    testsupport::TempDir dir{"orvint-initbehaviors"};
    std::filesystem::path previousDir;
    testsupport::BareEngine bare;
    testsupport::TraceRecorder trace;
    // GoogleTest builds a new fixture object for each test, so this manager starts empty every
    // time.
    std::shared_ptr<BehaviorManager> manager = std::make_shared<BehaviorManager>();
    std::shared_ptr<com::quorbel::models::Font> font;
    std::shared_ptr<com::quorbel::models::Sound> sound;
    std::shared_ptr<com::quorbel::models::Actor> twelve;
};

TEST_F(InitBehaviorsTest, NoMapAttachesAndStartsNothing) {
    attachToScene(nullptr);
    EXPECT_TRUE(manager->behaviors.empty());
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(trace.lines.empty());
}

// The ids are given as 3, 77, 1, 2 so that stored order differs from numeric order. Of five
// entries two are attached: 77 has no template, 2 is disabled and "junk" is no instance. Only 77
// leaves a trace line; the other two are skipped silently.
TEST_F(InitBehaviorsTest, AttachOrderIsTheMapsStoredOrderAndUnknownOrDisabledAreLeftOut) {
    attachToScene(instances({{"3", instance(3)},
                             {"77", instance(77)},
                             {"1", instance(1)},
                             {"2", instance(2, {}, false)},
                             {"junk", Dynamic("not an instance")}}));
    ASSERT_EQ(manager->behaviors.size(), 2u);
    EXPECT_EQ(manager->behaviors[0]->name, "Events");
    EXPECT_EQ(manager->behaviors[1]->name, "Hud");
    EXPECT_EQ(trace.lines, std::vector<std::string>{"Non-Existent Behavior ID (Init): 77"});
    EXPECT_EQ(started, (std::vector<std::string>{"Events", "Hud"}));
    EXPECT_FALSE(manager->hasBehavior("Walk")) << "a disabled instance is not attached";
    const auto& hud = *manager->behaviors[1];
    EXPECT_EQ(hud.ID, 1);
    EXPECT_EQ(hud.classname, "tests.init.SceneProbe");
    EXPECT_EQ(hud.type, "scene");
    EXPECT_TRUE(hud.enabled);
    // The template was built with both of its flags true, so this false cannot be a plain copy
    // from it.
    EXPECT_FALSE(hud.drawable);
    EXPECT_EQ(hud.engine, bare.engine.get());
    EXPECT_EQ(hud.getParent().getObject(), std::static_pointer_cast<platform::core::Object>(bare.engine));
}

// The template has attributes 10 to 13. The instance sets 10 and 13, plus 99, which the template
// lacks. Two attributes result: 99 is dropped, and 11 and 12 are not created at all, which is why
// target keeps its marker.
TEST_F(InitBehaviorsTest, ValuesAreMatchedByKeyAndTheStoredObjectIsKept) {
    const Dynamic list = Dynamic::array({Dynamic(1), Dynamic(2)});
    attachToScene(instances({{"1", instance(1, {{"10", list}, {"13", Dynamic(2.5)}, {"99", Dynamic("dropped")}})}}));
    const auto& attrs = manager->behaviors.at(0)->attributes;
    ASSERT_EQ(attrs.size(), 2u);
    // Compares identity, not contents: the attribute holds the very list that was passed in, while
    // the script's field further down must hold a different list with equal contents.
    EXPECT_TRUE(Dynamic::identical(attrs.at("10")->value, list)) << "the stored value itself";
    EXPECT_EQ(attrs.at("10")->fullName, "items shown");
    EXPECT_NE(attrs.at("10"), Data::get().behaviors.get(1)->attributes.at("10")) << "never the template's own";
    auto probe = scriptOf<inittest::SceneProbe>(*manager, "Hud");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->speed, 2.5);
    ASSERT_TRUE(probe->items.isArray());
    EXPECT_FALSE(Dynamic::identical(probe->items, list)) << "the script gets its own copy";
    EXPECT_EQ(probe->items.size(), 2u);
    EXPECT_EQ(probe->target, Dynamic("unset")) << "an attribute the instance does not set keeps the class default";
}

TEST_F(InitBehaviorsTest, OneListOnTwoAttachmentsGivesTwoLists) {
    const Dynamic list = Dynamic::array({Dynamic("a")});
    auto first = std::make_shared<BehaviorManager>();
    auto second = std::make_shared<BehaviorManager>();
    // Both attachments are named "Hud", so each gets its own manager and can be looked up by that
    // name separately.
    for (const auto& m : {first, second}) {
        Engine::initBehaviors(m, instances({{"1", instance(1, {{"10", list}})}}), Dynamic(bare.engine),
                              bare.engine.get(), true);
    }
    auto a = scriptOf<inittest::SceneProbe>(*first, "Hud");
    auto b = scriptOf<inittest::SceneProbe>(*second, "Hud");
    ASSERT_TRUE(a && b);
    // After this push the first script's list has two elements. The second script's list and the
    // stored one must still have one, which fails if any of them share storage.
    a->items.push(Dynamic("more"));
    EXPECT_EQ(b->items.size(), 1u);
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(InitBehaviorsTest, AnEventSheetsContainersStartFreshPerAttachment) {
    // Only speed is given a value here, yet items and bag must still become an empty list and an
    // empty map. The template's event flag makes the difference: for "Hud", fields without a value
    // keep their class defaults.
    attachToScene(instances({{"3", instance(3, {{"12", Dynamic(4)}})}}));
    auto other = std::make_shared<BehaviorManager>();
    Engine::initBehaviors(other, instances({{"3", instance(3)}}), Dynamic(bare.engine), bare.engine.get(), true);
    auto a = scriptOf<inittest::SceneProbe>(*manager, "Events");
    auto b = scriptOf<inittest::SceneProbe>(*other, "Events");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->items.isArray());
    EXPECT_EQ(a->items.size(), 0u);
    EXPECT_TRUE(a->bag.isMap());
    EXPECT_FALSE(Dynamic::identical(a->items, b->items));
    EXPECT_EQ(a->speed, 4);
    // A value the instance gives replaces the fresh container.
    auto third = std::make_shared<BehaviorManager>();
    Engine::initBehaviors(third, instances({{"3", instance(3, {{"10", Dynamic::array({Dynamic(7)})}})}}),
                          Dynamic(bare.engine), bare.engine.get(), true);
    EXPECT_EQ(scriptOf<inittest::SceneProbe>(*third, "Events")->items.get(0), Dynamic(7));
}

TEST_F(InitBehaviorsTest, ActorAttributeValues) {
    struct Case {
        Dynamic stored;
        bool isTwelve;
    };
    // A number or numeric text finds the actor. Empty text, other text and NaN give null, and so
    // does "thisactor" here, since the owner is a scene and not an actor.
    for (const Case& c : {Case{Dynamic(12), true}, Case{Dynamic("12"), true}, Case{Dynamic(""), false},
                          Case{Dynamic("x"), false}, Case{Dynamic(std::nan("")), false},
                          Case{Dynamic("thisactor"), false}}) {
        SCOPED_TRACE(c.stored.toString());
        auto m = std::make_shared<BehaviorManager>();
        Engine::initBehaviors(m, instances({{"1", instance(1, {{"11", c.stored}})}}), Dynamic(bare.engine),
                              bare.engine.get(), true);
        auto probe = scriptOf<inittest::SceneProbe>(*m, "Hud");
        ASSERT_TRUE(probe);
        EXPECT_EQ(probe->target.getObject(), c.isTwelve ? std::static_pointer_cast<platform::core::Object>(twelve)
                                                        : nullptr);
        // The field began as the text "unset", so this tells a null that was written from a field
        // that was left alone.
        EXPECT_FALSE(probe->target.isString()) << "written, as null when there is no actor";
    }
    // On an actor, "thisactor" is the owner: the engine's set-up gives it as the attribute's parent.
    auto owner = std::make_shared<com::quorbel::models::Actor>();
    auto m = std::make_shared<BehaviorManager>();
    // With the last argument false the attributes are set up but no script is created until
    // initScripts is called below.
    Engine::initBehaviors(m, instances({{"2", instance(2, {{"10", Dynamic("thisactor")}})}}), Dynamic(owner),
                          bare.engine.get(), false);
    EXPECT_EQ(m->behaviors.at(0)->attributes.at("10")->getParent().getObject(),
              std::static_pointer_cast<platform::core::Object>(owner));
    EXPECT_EQ(m->behaviors.at(0)->script, nullptr) << "an actor's scripts start later";
    // The six are the "Hud" scripts of the loop above, one per case; "Walk" has not added itself
    // yet.
    EXPECT_TRUE(started.size() == 6u);
    m->initScripts();
    auto probe = scriptOf<inittest::ActorProbe>(*m, "Walk");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->target.getObject(), std::static_pointer_cast<platform::core::Object>(owner));
    EXPECT_EQ(probe->getActor(), owner);
    EXPECT_TRUE(trace.lines.empty());
    // The behaviour and its attributes hold the owner weakly: its manager is the owner's.
    auto gone = std::make_shared<com::quorbel::models::Actor>();
    auto m2 = std::make_shared<BehaviorManager>();
    // Scripts are not started here, so none exists that could hold the actor. The instance map and
    // the owner's Dynamic are temporaries that end with this statement, which leaves the local
    // pointer and whatever the manager keeps.
    Engine::initBehaviors(m2, instances({{"2", instance(2, {{"10", Dynamic("thisactor")}})}}), Dynamic(gone),
                          bare.engine.get(), false);
    // Taken before the reset, since afterwards there is no pointer left to observe the actor
    // through. If the behaviour or its attribute held a strong reference, it would not expire.
    std::weak_ptr<com::quorbel::models::Actor> weak = gone;
    gone.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(m2->behaviors.at(0)->getParent().isNull());
    // "thisactor" is resolved through the attribute's parent at the time of asking, so once the
    // owner is gone the result is null and not a dangling pointer.
    EXPECT_TRUE(m2->behaviors.at(0)->attributes.at("10")->getRealValue().isNull());
}

TEST_F(InitBehaviorsTest, FontAttributeOfTheWrongKindOrMinusOneIsNull) {
    struct Case {
        Dynamic stored;
        bool isFont;
    };
    // 20 is the font, as a number or as text. 21 exists but is a sound, and -1 stands for no font,
    // so both must give null.
    for (const Case& c : {Case{Dynamic(20), true}, Case{Dynamic(21), false}, Case{Dynamic(-1), false},
                          Case{Dynamic("20"), true}}) {
        SCOPED_TRACE(c.stored.toString());
        auto m = std::make_shared<BehaviorManager>();
        Engine::initBehaviors(m, instances({{"1", instance(1, {{"12", c.stored}})}}), Dynamic(bare.engine),
                              bare.engine.get(), true);
        auto probe = scriptOf<inittest::SceneProbe>(*m, "Hud");
        ASSERT_TRUE(probe);
        EXPECT_EQ(probe->font.getObject(), c.isFont ? std::static_pointer_cast<platform::core::Object>(font) : nullptr);
        // A second conversion gives the very same object.
        const auto& a = m->behaviors.at(0)->attributes.at("12");
        // Holds in the null cases too, where both sides are null.
        EXPECT_EQ(a->getRealValue().getObject(), probe->font.getObject());
    }
}

// A scene behaviour is put on an actor, then an actor behaviour on the scene, and the two messages
// come in that order. Neither probe starts.
TEST_F(InitBehaviorsTest, WrongOwnerBothWaysGivesThePlaceholder) {
    auto owner = std::make_shared<com::quorbel::models::Actor>();
    auto m = std::make_shared<BehaviorManager>();
    Engine::initBehaviors(m, instances({{"1", instance(1)}}), Dynamic(owner), bare.engine.get(), true);
    attachToScene(instances({{"2", instance(2)}}));
    EXPECT_EQ(trace.lines,
              (std::vector<std::string>{
                  "Scene behavior Hud failed to init because parent is actor.  Open and save the actor to resolve this "
                  "error.",
                  "Actor behavior Walk failed to init because parent is scene.  Open and save the scene to resolve "
                  "this error."}));
    EXPECT_TRUE(started.empty());
    // The script is not null: a SceneScript that is not the probe takes its place, so code that
    // reaches for the behaviour's script still finds one.
    EXPECT_TRUE(std::dynamic_pointer_cast<com::quorbel::behavior::SceneScript>(m->behaviors.at(0)->script));
    EXPECT_FALSE(std::dynamic_pointer_cast<inittest::SceneProbe>(m->behaviors.at(0)->script));
}

// Starting is requested, yet with a null manager the call has to return normally and no script may
// run.
TEST_F(InitBehaviorsTest, WithoutAManagerNothingBreaks) {
    Engine::initBehaviors(nullptr, instances({{"1", instance(1)}}), Dynamic(bare.engine), bare.engine.get(), true);
    EXPECT_TRUE(started.empty());
}

}  // namespace
