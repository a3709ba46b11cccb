// The object definition reader: defaults, attributes, children, and that any fault of the reader
// (not a missing meta actor) leaves the definition unregistered.
#include "AssetReaderFixture.h"

#include "isometric/map/MetaActor.h"
#include "isometric/world/Statistic.h"
#include "isometric/actor/VAStateAnimation.h"
#include "isometric/world/VObjectData.h"

namespace {

using assettest::AssetReaders;
using Strings = std::vector<std::string>;

// An absent displayname falls back to the object's own name, while both type names fall back to
// "generic". The other texts read as empty strings and gold as 0, so this test fixes what a
// definition means when it leaves an attribute out.
TEST_F(AssetReaders, ObjectWithANameOnlyHasTheDefaults) {
    read(ResourceHandler::readObject, R"(<asset type="object" name="rock"/>)");
    EXPECT_TRUE(codes().empty());
    const auto o = ResourceHandler::getObject("rock");
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->object);
    EXPECT_FALSE(o->icon);
    EXPECT_FALSE(o->template_);
    EXPECT_EQ(o->displayName, "rock");
    EXPECT_EQ(o->typename_, "generic");
    EXPECT_EQ(o->subtypename, "generic");
    EXPECT_EQ(o->displayType, "");
    EXPECT_EQ(o->actions, "");
    EXPECT_TRUE(o->states.empty());
    EXPECT_EQ(o->gold, 0);
    EXPECT_FALSE(o->canSave || o->stacks || o->psuedo || o->usesanim);
    EXPECT_EQ(o->description, "");
    EXPECT_EQ(o->animations.size(), 0u);
    EXPECT_TRUE(o->statistics.empty());
}

TEST_F(AssetReaders, ObjectAttributesAndChildren) {
    // Both meta actors have to be registered before the read, because the reader resolves the
    // asset and icon names while it reads. A name it cannot find is reported as OB00 or OB01, and
    // the empty error list below would fail.
    ResourceHandler::state().metaActors.push_back(std::make_shared<MetaActor>("lampActor"));
    ResourceHandler::state().metaActors.push_back(std::make_shared<MetaActor>("lampIcon"));
    // canSave and cansave may stand in one element because XML attribute names are case-sensitive.
    // The flag must come from canSave, so the object stays savable although the other says false.
    read(ResourceHandler::readObject,
         R"(<asset name="lamp" asset="lampActor" icon="lampIcon" vatname="lampv" template="Item" displaytype="gear"
                   displayname="Brass lamp" canSave="true" psuedo="true" stacks="true" actions="use,drop"
                   states="lit,dark" typename="light" subtypename="oil" gold="12.9" cansave="false">
              <description>First</description>
              <statistic name="Fuel" value="10" hidden="true"/>
              <statistic name="Fuel" value=" 2.5x" hidden="True"/>
              <description>It burns <b>oil</b>.</description>
            </asset>)");
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(errors());
    const auto o = ResourceHandler::getObject("lamp");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->object, ResourceHandler::getMetaActor("lampActor"));
    EXPECT_EQ(o->icon, ResourceHandler::getMetaActor("lampIcon"));
    EXPECT_EQ(o->vatname, "lampv");
    EXPECT_EQ(o->template_, types[2]);
    EXPECT_EQ(o->displayType, "gear");
    EXPECT_EQ(o->displayName, "Brass lamp");
    EXPECT_TRUE(o->canSave && o->psuedo && o->stacks);
    EXPECT_EQ(o->actions, "use,drop") << "not split";
    // States are split at the commas into a list, unlike the actions text above, which keeps its
    // comma.
    EXPECT_EQ(o->states, (Strings{"lit", "dark"}));
    EXPECT_EQ(o->typename_, "light");
    EXPECT_EQ(o->subtypename, "oil");
    // The fraction is cut off, not rounded: 12.9 gives 12, where rounding would give 13.
    EXPECT_EQ(o->gold, 12);
    EXPECT_EQ(o->description, "") << "the later description replaces the first; one holding elements reads empty";
    ASSERT_EQ(o->statistics.size(), 2u);
    EXPECT_TRUE(o->statistics[0]->hidden);
    EXPECT_FALSE(o->statistics[1]->hidden) << "True is not true";
    EXPECT_EQ(o->statistics[1]->value.toString(), " 2.5x") << "the value text is kept unchanged";
    // Two statistics of one name are both kept, in document order, and the lookup by name returns
    // the first, here the hidden one of value 10.
    EXPECT_EQ(o->getStatistic("Fuel"), o->statistics[0]);
}

TEST_F(AssetReaders, ObjectMissingMetaActorsAreReportedButTheObjectStays) {
    read(ResourceHandler::readObject, R"(<asset name="a" asset="ghost" icon="ghostIcon"/>)");
    read(ResourceHandler::readObject, R"(<asset name="b" icon="ghostIcon"/>)");
    read(ResourceHandler::readObject, R"(<asset name="c" canSave="false" cansave="true"/>)");
    // Objects a and b together name three missing meta actors, yet the list holds just OB00 and
    // OB01. Object c adds nothing to it.
    EXPECT_EQ(codes(), (Strings{"OB00", "OB01"}));
    for (const char* n : {"a", "b", "c"}) EXPECT_TRUE(ResourceHandler::getObject(n)) << n;
    EXPECT_FALSE(ResourceHandler::getObject("a")->object);
    EXPECT_FALSE(ResourceHandler::getObject("c")->canSave) << "lower-case cansave is another attribute";
}

TEST_F(AssetReaders, ObjectFaultsLeaveItUnregistered) {
    struct Case {
        const char* xml;
        const char* error;
    };
    // Rows are built so that one fault is left in each. The four animation rows with an animdir
    // drop state, directions, frames and times in turn, while the row before them has all four but
    // no animdir. The last row puts a valid statistic before the unknown element, so a good child
    // read earlier does not save the object.
    const Case cases[] = {
        {R"(<asset type="object"/>)", "RH66: In file \"lib.xml\", name not found for object in \"asset\"."},
        {R"(<asset name="o" template="Ghost"/>)", "RHE7: In file \"lib.xml\", template \"Ghost\" not found for object \"o\"."},
        {R"(<asset name="o"><animation state="a" directions="2" frames="1" times="1"/></asset>)",
         "RHEH: In file \"lib.xml\", no animation set for object \"o\" that isn't flagged usesanim."},
        {R"(<asset name="o" animdir="o/"><animation directions="2" frames="1" times="1"/></asset>)",
         "RHER: In file \"lib.xml\", no state declared for animation"},
        {R"(<asset name="o" animdir="o/"><animation state="a" frames="1" times="1"/></asset>)",
         "RHES: In file \"lib.xml\", no directions declared for animation"},
        {R"(<asset name="o" animdir="o/"><animation state="a" directions="2" times="1"/></asset>)",
         "RHET: In file \"lib.xml\", no frames declared for animation"},
        {R"(<asset name="o" animdir="o/"><animation state="a" directions="2" frames="1"/></asset>)",
         "RHEU: In file \"lib.xml\", no times declared for animation"},
        {R"(<asset name="o"><statistic value="1"/></asset>)",
         "RH73: In file \"lib.xml\", statistic not named in object \"o\"."},
        {R"(<asset name="o"><statistic name="AC"/></asset>)",
         "RH74: In file \"lib.xml\", statistic value not defined in object \"o\"."},
        {R"(<asset name="o"><statistic name="Damage Mean" value="2.5"/><sprite/></asset>)",
         "RH68: In file \"lib.xml\", no such element as \"sprite\" for object \"o\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        // The log is emptied for each row, because the whole list is compared below and an earlier
        // row's message would break the match.
        DrawStack::resetErrors();
        read(ResourceHandler::readObject, c.xml);
        EXPECT_EQ(errors(), Strings{c.error});
        // The object list is not cleared between rows, so an object that slipped in would fail
        // this check for its own row and for the later ones too.
        EXPECT_TRUE(ResourceHandler::state().objects.empty());
    }
}

TEST_F(AssetReaders, ObjectAnimationFramesComeFromItsFolderEvenWhenEmpty) {
    // The picture's name is made of state, direction and frame index: shine, 2 and 0 give
    // shine-2-0.png. It lies directly in the data folder because animdir is empty.
    dir.writePng("assets/data/shine-2-0.png", 1, 1, [](int, int) { return 0xFF00FF00u; });
    read(ResourceHandler::readObject,
         R"(<asset name="gem" animdir=""><animation state="shine" directions="2" frames="1" times="4"/></asset>)");
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(errors());
    const auto o = ResourceHandler::getObject("gem");
    ASSERT_TRUE(o);
    // The flag is set by reading the animation, since the element has no usesanim attribute. An
    // empty animdir counts as given; leaving it out is the RHEH fault.
    EXPECT_TRUE(o->usesanim);
    const auto shine = o->animations.get("shine").getObjectAs<VAStateAnimation>();
    ASSERT_TRUE(shine);
    // The directions value is the number of a direction, not a count, so the single frame is found
    // under 2.
    ASSERT_EQ(shine->directionArray(2).size(), 1u);
}

}  // namespace
