// The meta-actor, sound and game readers: the update in place of a meta actor named again, its
// text nodes and their faults, tracks with their curves, and a game registered only whole.
#include "AssetReaderFixture.h"

#include "isometric/world/ChestFlag.h"
#include "isometric/world/Game.h"
#include "isometric/world/GeneralFlag.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/MetaNode.h"
#include "isometric/ui/PromptMessage.h"
#include "isometric/resource/VSound.h"
#include "com/quorbel/models/Sound.h"

namespace {

using assettest::AssetReaders;
using Strings = std::vector<std::string>;

// Flattens each node into one text of the form behavior/attribute/tag=value, in list order, so a
// single vector comparison checks the number, order and content of the nodes. A text element with
// behavior "Door", attribute "time" and body 0.85 becomes "Door/time/text=0.85".
Strings nodeTexts(const MetaActor& m) {
    Strings out;
    for (const auto& n : m.metaNodes) out.push_back(n->behavior + "/" + n->attribute + "/" + n->tag + "=" + n->valueText());
    return out;
}

TEST_F(AssetReaders, MetaActorIsRegisteredAndUpdatedInPlaceWhenNamedAgain) {
    // Created ahead of both reads so that the overwrite message of the second one is recorded.
    testsupport::TraceRecorder trace;
    read(ResourceHandler::readMetaActor, R"(<asset type="trigger" template="T" name="door1" behaviors="Door,Sound" event="open">
        <text behavior="Door" attribute="time">0.85</text><text behavior="Sound" attribute="name">creak</text></asset>)");
    ASSERT_EQ(ResourceHandler::state().metaActors.size(), 1u);
    // This pointer is held across the second read; comparing it with a fresh lookup later tells an
    // update in place from a new object under the same name.
    const auto m = ResourceHandler::getMetaActor("door1");
    EXPECT_EQ(m->type, "trigger");
    EXPECT_EQ(m->template_, "T");
    EXPECT_EQ(m->behaviors, (Strings{"Door", "Sound"}));
    EXPECT_EQ(m->event, "open");
    EXPECT_EQ(nodeTexts(*m), (Strings{"Door/time/text=0.85", "Sound/name/text=creak"}));
    EXPECT_EQ(ResourceHandler::state().latestAssets.back(), "door1");

    // The second definition changes type and template but leaves out behaviors and event, so the
    // checks below separate what is replaced from what is kept.
    read(ResourceHandler::readMetaActor,
         R"(<asset type="flag" template="U" name="door1"><text behavior="Door" attribute="locked">yes</text></asset>)");
    EXPECT_TRUE(trace.has("Overwriting named resource: door1"));
    ASSERT_EQ(ResourceHandler::state().metaActors.size(), 1u);
    EXPECT_EQ(ResourceHandler::getMetaActor("door1"), m);
    EXPECT_EQ(m->type, "flag");
    EXPECT_EQ(m->template_, "U");
    EXPECT_EQ(m->behaviors, (Strings{"Door", "Sound"})) << "kept unless given";
    EXPECT_EQ(m->event, "open");
    // Nodes of a repeated definition are appended to the old ones: two from the first read and one
    // from the second make three.
    EXPECT_EQ(nodeTexts(*m), (Strings{"Door/time/text=0.85", "Sound/name/text=creak", "Door/locked/text=yes"}));
    // Each read adds its name here, updates included, so the name stands twice while metaActors
    // still has one entry.
    EXPECT_EQ(ResourceHandler::state().latestAssets, (Strings{"door1", "door1"}));
    EXPECT_TRUE(codes().empty());
}

TEST_F(AssetReaders, MetaActorNodeFaultsGoOnAndAnOtherElementEndsTheReader) {
    // Only door.png is written and loaded. The reader can therefore accept it as a node value,
    // while lamp.png, which is never loaded, has to be reported.
    dir.writePng("assets/data/door.png", 1, 1, [](int, int) { return 0xFF000000u; });
    ResourceHandler::readImageData("door.png");
    // The children run through a text without attribute "behavior", one without "attribute", an
    // image not loaded, a loaded image, an upper-case extension, an unknown element and finally a
    // valid text that must not be reached.
    read(ResourceHandler::readMetaActor, R"(<asset type="actor" template="T" name="m">
        <text attribute="a">1</text><text behavior="B">2</text><text behavior="B" attribute="c">lamp.png</text>
        <text behavior="B" attribute="d">door.png</text><text behavior="B" attribute="e">lamp.PNG</text>
        <image/><text behavior="B" attribute="f">late</text></asset>)");
    EXPECT_EQ(errors(), (Strings{"RH12: In file \"lib.xml\", node \"text\" has no behavior declaration.",
                                 "RH13: In file \"lib.xml\", node \"text\" has no attribute declaration.",
                                 "RH14: In file \"lib.xml\", reference to an image not loaded: lamp.png",
                                 "RH69: In file \"lib.xml\", no such element as \"image\" for meta actor \"m\"."}));
    const auto m = ResourceHandler::getMetaActor("m");
    ASSERT_TRUE(m) << "registered before its children are read";
    // Faulty nodes stay in the list with substitutes: "none" for the missing behavior or attribute
    // and an empty value for the image not loaded. "lamp.PNG" is kept as plain text without a
    // report, because the image check does not match the upper-case ending. The node "f" is absent
    // since it follows the unknown element.
    EXPECT_EQ(nodeTexts(*m), (Strings{"none/a/text=1", "B/none/text=2", "B/c/text=", "B/d/text=door.png",
                                      "B/e/text=lamp.PNG"}));
}

TEST_F(AssetReaders, MetaActorWithoutTemplateOrName) {
    read(ResourceHandler::readMetaActor, R"(<asset type="icon" name="m"/>)");
    read(ResourceHandler::readMetaActor, R"(<asset type="icon" template="T"/>)");
    EXPECT_EQ(errors(), (Strings{"RH10: In file \"lib.xml\", template not found for \"asset\".",
                                 "RH11: In file \"lib.xml\", name not found for \"asset\"."}));
    // A missing template or name is found before anything is stored, in contrast to faults in the
    // children, which leave a registered meta actor behind.
    EXPECT_TRUE(ResourceHandler::state().metaActors.empty());
    EXPECT_TRUE(ResourceHandler::state().latestAssets.empty());
}

TEST_F(AssetReaders, SoundTracksTakeTheirCurvesAndVolume) {
    // Sets up the one track that the sound below can load; "missing" gets no such setup and so
    // takes the path without data.
    track("sfx/door");
    testsupport::TraceRecorder trace;
    // The first track gives six coefficients and no volume, the second a volume and no
    // coefficients, the third neither, so given values and defaults appear side by side in the
    // results.
    read(ResourceHandler::readSound, R"(<asset type="sound" name="door-open">
        <track filename="sfx/door" coeff="1,-0.5,0,0.2,-0.1,0"/><track filename="sfx/door" volumefactor="0.5"/>
        <track filename="missing"/></asset>)");
    read(ResourceHandler::readSound, R"(<asset type="sound" name="silence"/>)");
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(trace.count("Jukebox Initialized"), 1) << "the first sound asset sets the jukebox up, once";
    EXPECT_TRUE(VJukebox::state().initialized);
    const auto s = ResourceHandler::getSound("door-open");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->library, "lib.xml");
    // The resources keep the filenames as written, repeats included, while the track's own name
    // has the extension added: "sfx/door" becomes "sfx/door.ogg".
    EXPECT_EQ(s->resources, (Strings{"sfx/door", "sfx/door", "missing"}));
    ASSERT_EQ(s->tracks.size(), 3u);
    EXPECT_EQ(s->tracks[0]->name, "sfx/door.ogg");
    EXPECT_EQ(s->tracks[0]->ID, -1);
    EXPECT_TRUE(s->tracks[0]->src) << "the track file is loaded";
    EXPECT_FALSE(s->tracks[2]->src) << "a missing file gives a track without data";
    // These vectors run parallel to the tracks, so each needs one entry per track even where no
    // coeff is given. From "1,-0.5,0,0.2,-0.1,0" the first, second, fourth and fifth numbers
    // arrive in a, b, d and e; tracks without coeff get 1, -1, 0 and 0.
    EXPECT_EQ(s->a, (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(s->b, (std::vector<double>{-0.5, -1, -1}));
    EXPECT_EQ(s->d, (std::vector<double>{0.2, 0, 0}));
    EXPECT_EQ(s->e, (std::vector<double>{-0.1, 0, 0}));
    EXPECT_EQ(s->volumefactors, (std::vector<double>{1, 0.5, 1}));
    const auto empty = ResourceHandler::getSound("silence");
    ASSERT_TRUE(empty);
    // A sound without tracks is valid and gets no default entries, which keeps the parallel
    // vectors equally long at zero.
    EXPECT_TRUE(empty->tracks.empty() && empty->a.empty() && empty->volumefactors.empty());
}

TEST_F(AssetReaders, SoundFaultsRegisterNothing) {
    struct Case {
        const char* xml;
        const char* error;
    };
    // In the fourth case the first track is good and the second has five numbers instead of six,
    // so the error names "b" and the good track is dropped with the sound. The last case shows
    // that a comma after the sixth number is refused too.
    const Case cases[] = {
        {R"(<asset><track filename="a"/></asset>)", "RHD5: In file \"lib.xml\", name not specified for sound"},
        {R"(<asset name="s"><track filename="a"/><loop/></asset>)",
         "RHD6: In file \"lib.xml\", no such element as \"loop\" for sound \"s\"."},
        {R"(<asset name="s"><track/></asset>)", "RHD7: In file \"lib.xml\", filename not specified for track in sound \"s\"."},
        {R"(<asset name="s"><track filename="a" coeff="1,2,3,4,5,6"/><track filename="b" coeff="1,2,3,4,5"/></asset>)",
         "RHD9: In file \"lib.xml\", filename \"b\" coeff incorrect string in sound \"s\"."},
        {R"(<asset name="s"><track filename="a" coeff="1,2,3,4,5,6,"/></asset>)",
         "RHD9: In file \"lib.xml\", filename \"a\" coeff incorrect string in sound \"s\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        // Errors pile up within one test, so they are cleared before each case to let the
        // comparison demand exactly one.
        DrawStack::resetErrors();
        read(ResourceHandler::readSound, c.xml);
        EXPECT_EQ(errors(), Strings{c.error});
        // The list is not cleared between cases, so a sound registered by one case would also fail
        // the cases after it.
        EXPECT_TRUE(ResourceHandler::state().sounds.empty());
    }
}

TEST_F(AssetReaders, SoundsOfOneNameAreBothKept) {
    // The first sound has no track and the second has one, which makes it visible which of the two
    // a lookup returns.
    read(ResourceHandler::readSound, R"(<asset name="s"/>)");
    read(ResourceHandler::readSound, R"(<asset name="s"><track filename="x"/></asset>)");
    ASSERT_EQ(ResourceHandler::state().sounds.size(), 2u);
    // The lookup yields the sound registered first; a later one of the same name is listed but
    // does not replace it, unlike a meta actor.
    EXPECT_TRUE(ResourceHandler::getSound("s")->tracks.empty());
    EXPECT_EQ(ResourceHandler::listSounds(), (Strings{"s", "s"}));
}

TEST_F(AssetReaders, GameWithOneMapKeepsItsStartValues) {
    read(ResourceHandler::readGame, R"(<asset type="game" name="g1" startMap="Hall"><map name="Hall"/></asset>)");
    EXPECT_TRUE(codes().empty());
    const auto g = ResourceHandler::getGame("g1");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->maps, Strings{"Hall"});
    EXPECT_EQ(g->startMap, "Hall");
    // Without a fullName attribute the game's name stands in for it.
    EXPECT_EQ(g->fullName, "g1");
    // Both lists follow the same order, so lives start at -1, time at 3604 and the other five
    // values at 20.
    EXPECT_EQ((std::vector<std::int32_t>{g->startLives, g->startTime, g->startHP, g->startMaxHP, g->startMV,
                                         g->startMaxMV, g->mvRefresh}),
              (std::vector<std::int32_t>{-1, 3604, 20, 20, 20, 20, 20}));
    EXPECT_EQ(g->date, "9 Revovuv 2016");
    EXPECT_EQ(g->messages.size(), 0u);
}

TEST_F(AssetReaders, GameAttributesAndChildren) {
    // The attributes include a fraction and a negative number, and several elements are repeated
    // on purpose, to show which ones accumulate and which ones replace.
    read(ResourceHandler::readGame,
         R"(<asset name="g" fullName="The Game" date="d" author="a" copyright="c" url="u" startLives="3.9"
                   startTime="-7" startHP="30" startMaxHP="31" startMV="32" startMaxMV="33" startMVRefresh="15"
                   startMap="B">
              <chestflags>c1,c2</chestflags><map name="A"/><chestflags>c3</chestflags><generalflags>g1,,g2</generalflags>
              <inventory>lamp,key</inventory><equip>sword</equip><equip>axe</equip><map name="A"/>
              <message name="hi" message="Hello %0" type="bonus" position="label"/>
              <message name="hi" message="Hello again" type="warning" position="prompt"/>
              <message name="bad" message="x" type="alert" position="prompt"/>
              <message name="odd" message="y" type="normal" position="Prompt"/>
            </asset>)");
    // The type "alert" is unknown, and "Prompt" with a capital letter does not match the position
    // "prompt". Both are reported, and reading goes on.
    EXPECT_EQ(errors(), (Strings{"GA00: No VLabel typename \"alert\"", "PM00: Prompt Message no Position=Prompt"}));
    const auto g = ResourceHandler::getGame("g");
    ASSERT_TRUE(g) << "reports of the messages do not end the reader";
    EXPECT_EQ(g->fullName, "The Game");
    // Joining the four one-letter values checks four fields at once; two swapped fields would
    // change the order of the letters.
    EXPECT_EQ(g->date + g->author + g->copyright + g->url, "dacu");
    // Whole-number fields drop the fraction, so startLives="3.9" gives 3, and a negative startTime
    // is taken as it is.
    EXPECT_EQ((std::vector<std::int32_t>{g->startLives, g->startTime, g->startHP, g->startMaxHP, g->startMV,
                                         g->startMaxMV, g->mvRefresh}),
              (std::vector<std::int32_t>{3, -7, 30, 31, 32, 33, 15}));
    // A map named twice is stored twice. The start map "B" is not among the maps, and the reader
    // accepts that without an error.
    EXPECT_EQ(g->maps, (Strings{"A", "A"}));
    EXPECT_EQ(g->startMap, "B");
    Strings chests, generals;
    for (const auto& f : g->chestflags) chests.push_back(f->name);
    for (const auto& f : g->generalflags) generals.push_back(f->name);
    // Flags of several elements add up in document order: "c1,c2" and the later "c3" make three.
    EXPECT_EQ(chests, (Strings{"c1", "c2", "c3"}));
    // Nothing is skipped between two commas, so "g1,,g2" yields a flag with an empty name in the
    // middle.
    EXPECT_EQ(generals, (Strings{"g1", "", "g2"}));
    EXPECT_EQ(g->initialInventory, "lamp,key");
    // A second equip element replaces the first. The inventory above is kept as one text with its
    // comma, not split as the flags are.
    EXPECT_EQ(g->initialEquip, "axe");
    // Four message elements leave two entries: the second "hi" replaces the first, "bad" is
    // dropped for its type and "odd" is kept despite its report.
    EXPECT_EQ(g->messages.size(), 2u);
    const auto hi = g->messages.get("hi").getObjectAs<PromptMessage>();
    ASSERT_TRUE(hi);
    EXPECT_EQ(hi->message, "Hello again");
    EXPECT_EQ(hi->type, 1);
    EXPECT_EQ(hi->position, 0);
    EXPECT_FALSE(g->messages.contains("bad"));
    // A position that does not match still leaves 0, the same number that "prompt" gives, so only
    // the report tells the two apart.
    EXPECT_EQ(g->messages.get("odd").getObjectAs<PromptMessage>()->position, 0);
}

TEST_F(AssetReaders, GameFaultsRegisterNothing) {
    struct Case {
        const char* xml;
        const char* error;
    };
    // Several cases carry two faults to fix the order of the checks. A message is asked for name,
    // message, type and position in turn, so the one lacking both message and position reports the
    // message. An unknown element is reported before the missing map, and that error cites the
    // full name "Long" where one is given. An empty startMap counts as none.
    const Case cases[] = {
        {R"(<asset startMap="A"><map name="A"/></asset>)", "RH59: In file \"lib.xml\", game has no name."},
        {R"(<asset name="g1" startMap="A"><map/></asset>)", "RH61: In file \"lib.xml\", game \"g1\" specifies a map with no name."},
        {R"(<asset name="g1" startMap="A"><map name="A"/><message message="m" type="normal" position="prompt"/></asset>)",
         "RHEX: In file \"lib.xml\", game \"g1\" specifies message with no name."},
        {R"(<asset name="g1" startMap="A"><map name="A"/><message name="n" type="normal"/></asset>)",
         "RHEY: In file \"lib.xml\", game \"g1\" specifies message with no message."},
        {R"(<asset name="g1" startMap="A"><map name="A"/><message name="n" message="m" position="x"/></asset>)",
         "RHEZ: In file \"lib.xml\", game \"g1\" specifies message with no type."},
        {R"(<asset name="g1" startMap="A"><map name="A"/><message name="n" message="m" type="normal"/></asset>)",
         "RHF0: In file \"lib.xml\", game \"g1\" specifies message with no position."},
        {R"(<asset name="g1" startMap="A"><map name="A"/><music/></asset>)",
         "RH70: In file \"lib.xml\", no such element as \"music\" for game definition \"g1\"."},
        {R"(<asset name="g1" fullName="Long" startMap="A"><music/></asset>)",
         "RH70: In file \"lib.xml\", no such element as \"music\" for game definition \"Long\"."},
        {R"(<asset name="g1" startMap="A"/>)", "RH60: In file \"lib.xml\", game \"g1\" has no map."},
        {R"(<asset name="g1"><map name="A"/></asset>)", "RH63: In file \"lib.xml\", game \"g1\" has no starting map defined."},
        {R"(<asset name="g1" startMap=""><map name="A"/></asset>)",
         "RH63: In file \"lib.xml\", game \"g1\" has no starting map defined."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        DrawStack::resetErrors();
        read(ResourceHandler::readGame, c.xml);
        EXPECT_EQ(errors(), Strings{c.error});
        // Many of these cases have already read a valid map when the fault comes, so an empty list
        // shows that the game is stored only after all checks have passed.
        EXPECT_TRUE(ResourceHandler::state().games.empty());
    }
}

TEST_F(AssetReaders, EmptyTextElementsReadAsEmptyTexts) {
    // Covers both spellings of an empty element, the self-closing tag and the open and close pair,
    // which must read alike.
    read(ResourceHandler::readGame, R"(<asset name="g" startMap="A"><map name="A"/><inventory/><chestflags/><equip></equip></asset>)");
    read(ResourceHandler::readMetaActor, R"(<asset type="actor" template="T" name="m"><text behavior="B" attribute="a"/></asset>)");
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(errors());
    const auto g = ResourceHandler::getGame("g");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->initialInventory, "");
    // Splitting an empty text gives one empty piece, not zero pieces, hence one flag with an empty
    // name.
    ASSERT_EQ(g->chestflags.size(), 1u);
    EXPECT_EQ(g->chestflags[0]->name, "");
    EXPECT_EQ(nodeTexts(*ResourceHandler::getMetaActor("m")), Strings{"B/a/text="});
}

}  // namespace
