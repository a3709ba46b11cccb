// The sector viewer on a bare engine over a small hand-built sector registered with the loader:
// what Initialize attaches, the seven modes and their labels, wall and subsector stepping, the
// overlay and its translucent screen, the redraw test's readouts and cap, a sector the map lacks,
// and the way back to the map viewer.
#include "../flow/ScreensFixture.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/scene/Layer.h"
#include "isometric/OrvintEngine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Subsector.h"
#include "isometric/render/SectorRenderer.h"
#include "platform/display/Bitmap.h"
#include "scripts/viewers/Design_704_704_SectorViewerBehavior.h"

namespace {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using SectorViewer = scripts::Design_704_704_SectorViewerBehavior;
using Op = platform::display::Graphics::Op;
using LayerPtr = std::shared_ptr<com::quorbel::models::scene::Layer>;

// Map "W", sector 3 on a canvas of 8 x 6 pixels: walls 0 (id 17, visible, place (40, 52), 64 x 96,
// renderer layer 2, one face), 1 (id 18, visible and never redrawn) and 2 (id 19, hidden); two
// subsectors, the first on wall 1.
class SectorView : public flowtest::ScreensFixture {
protected:
    // The walls' order of insertion is their index: labels print index and last index ("0/2"),
    // with the ids 17 to 19 beside them, so a wall added between these shifts the expected labels
    // of several tests.
    SectorView() {
        w.map = std::make_shared<MapNode>("W");
        w.map->width = 12;
        w.map->height = 12;
        w.map->depth = 7;
        w.map->tileSize = 32;
        w.map->tileDepth = 16;
        w.map->initialize();
        w.sector = std::make_shared<Sector>(3);
        w.sector->owner = w.map;
        w.map->sectors.push_back(w.sector);
        w.sector->renderer = std::make_shared<SectorRenderer>(w.sector);
        ResourceHandler::state().maps.push_back(w.map);
        w.sector->renderer->width = 8;
        w.sector->renderer->height = 6;
        auto first = addWall(17, true);
        // Replaces the place and size addWall gave; the corner fields s1 to s3 keep their 4 x 6
        // shape. The other two walls stay unplaced and show in labels as (0,0,4x6) SR:0.
        first->x = 40, first->y = 52, first->width = 64, first->height = 96, first->sr_layer = 2;
        // The faces are optional and must be engaged here before the arrow on the next line may
        // reach the list.
        first->wallFaces.emplace();
        first->wallFaces->push_back(std::make_shared<WallFace>());
        addWall(18, true)->no_redraw = true;
        addWall(19, false);
        // The two subsectors differ in x alone, 5 and 6, so the _Fx of 5 checked later tells that
        // the first one was taken.
        for (int i = 0; i < 2; ++i) {
            auto sub = std::make_shared<Subsector>();
            sub->x = 5 + i, sub->y = 6, sub->width = 7, sub->height = 8;
            w.sector->subsectors.push_back(sub);
        }
        // The second subsector gets no floor, which gives its label the ID -1; the first shows its
        // floor wall's id, 18.
        w.sector->subsectors[0]->floor = w.sector->walls[1];
        // Tests compare these images by shared pointer, so a copy with the same pixels would not
        // count as the sector's image.
        w.sector->diffuse = bitmap(0xFF000001u);
        w.sector->ambient = bitmap(0xFF000002u);
        w.sector->dark = bitmap(0xFF000003u);

        addScene(20);
        Input::define(Engine::state().INTERNAL_SHIFT, {16});
        // Layer 1 carries the translucent screen and layer 2 the outline. Layer 0, which holds the
        // sector image, is not made here.
        for (int id : {1, 2}) {
            auto layer = std::make_shared<com::quorbel::models::scene::Layer>(
                id, "L" + std::to_string(id), id, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL, nullptr);
            bare.engine->layers->set(id, layer);
        }
        bare.engine->g = g;
        g->font = flowtest::toolFont();
    }
    // Runs however the test body ended, so shift is not left held for whatever follows.
    ~SectorView() override { Script::simulateKeyRelease(Engine::state().INTERNAL_SHIFT); }

    using Input = com::quorbel::Input;

    // Makes a 4 x 6 rectangle at the origin: the fields set here give the far corners (4, 6) and
    // their neighbours. The sector shares the returned wall, so changes made through the pointer
    // reach the viewer.
    std::shared_ptr<Wall> addWall(int id, bool visible) {
        auto wall = std::make_shared<Wall>(w.sector);
        wall->id = id;
        wall->visible = visible;
        wall->s1_x = 4, wall->s2_x = 4, wall->s2_y = 6, wall->s3_y = 6;
        wall->width = 4, wall->height = 6;
        w.sector->walls.push_back(wall);
        return wall;
    }

    // Handed over by the map viewer, started, and 10 ms later initialised.
    std::shared_ptr<SectorViewer> open(const Dynamic& sector = Dynamic(3), const flowtest::Values& values = {}) {
        // Both attributes have to be in place before the steps below let the viewer initialise, as
        // it takes its map and sector from them.
        Script::setGameAttribute("maptoload", Dynamic("W"));
        Script::setGameAttribute("sectortoload", sector);
        auto v = attach<SectorViewer>("scripts.Design_704_704_SectorViewerBehavior", SectorViewer::NAME, values);
        steps(2);
        return v;
    }
    // The cast is unchecked, so the id must belong to a real Layer.
    LayerPtr layer(int id) const {
        return std::static_pointer_cast<com::quorbel::models::scene::Layer>(bare.engine->layers->get(id));
    }
    // The bitmaps attached to a layer, in order.
    std::vector<std::shared_ptr<platform::display::BitmapData>> shown(int id) const {
        // Children of other kinds are skipped, but a wrapper without a bitmap still adds a null
        // entry. A blanked image therefore reads as {nullptr}, and a layer with nothing attached
        // as an empty list.
        std::vector<std::shared_ptr<platform::display::BitmapData>> out;
        const auto l = layer(id);
        for (int i = 0; i < l->getNumChildren(); ++i)
            if (auto wr = std::dynamic_pointer_cast<com::quorbel::graphics::BitmapWrapper>(l->getChildAt(i)))
                out.push_back(wr->img->getBitmapData());
        return out;
    }
    // Shift stays down while the control is pressed and is let go afterwards, so a plain press
    // that follows is not taken as a shifted one.
    void shifted(const std::string& control) {
        Script::simulateKeyPress(Engine::state().INTERNAL_SHIFT);
        press(control);
        Script::simulateKeyRelease(Engine::state().INTERNAL_SHIFT);
    }
    // Where the drawing pass draws in screen coordinates: the engine's scene drawing layer.
    platform::display::Graphics& sceneGraphics() const {
        const auto& t = bare.engine->transitionLayer;
        return t ? *t->getGraphics() : *shape->getGraphics();
    }
    // Drawing commands pile up until cleared, so the places drawn to are emptied first and
    // corners() then sees this frame alone. The returned text comes from the viewer after the
    // draw, not from the drawn glyphs.
    std::string frame(const std::shared_ptr<SectorViewer>& v) {
        shape->getGraphics()->clear();
        sceneGraphics().clear();
        layer(1)->overlay->getGraphics()->clear();
        g->graphics = shape->getGraphics().get();
        drawFrame();
        return v->label();
    }
    // Keeps the x and y of rectangle commands and drops their sizes and all other commands.
    static std::vector<std::pair<double, double>> corners(const platform::display::Graphics& gr) {
        std::vector<std::pair<double, double>> out;
        for (const auto& c : gr.getCommands())
            if (c.op == Op::RECT) out.emplace_back(c.v[0], c.v[1]);
        return out;
    }

    static std::shared_ptr<platform::display::BitmapData> bitmap(std::uint32_t argb) {
        return std::make_shared<platform::display::BitmapData>(2, 2, true, argb);
    }

    // The map and its one sector; the engine is the fixture's own.
    struct {
        std::shared_ptr<MapNode> map;
        std::shared_ptr<Sector> sector;
    } w;
};

using Corners = std::vector<std::pair<double, double>>;

// Sets up by hand what open() does, to look at the viewer between attaching and Initialize. The
// mode 2 handed in labels it "[Dark]" at first, and Initialize puts it back to 0.
TEST_F(SectorView, InitializeShowsTheDiffuseImageAndCountsWallsAndSubsectors) {
    Script::setGameAttribute("maptoload", Dynamic("W"));
    Script::setGameAttribute("sectortoload", Dynamic(3));
    auto v = attach<SectorViewer>("scripts.Design_704_704_SectorViewerBehavior", SectorViewer::NAME,
                                  {{"_Mode", Dynamic(2)}});
    EXPECT_EQ(v->label(), "[Dark]") << "before Initialize: the scene's own mode";
    EXPECT_TRUE(shown(0).empty());
    steps(2);
    EXPECT_EQ(v->_MapName, "W");
    EXPECT_EQ(v->_Mode, 0);
    EXPECT_EQ(shown(0), std::vector{w.sector->diffuse});
    EXPECT_EQ(v->_Faces, 3);
    EXPECT_EQ(v->_OVs, 2);
    EXPECT_EQ(frame(v), "[Diffuse]");
    // The label twice, shadowed; the frame rate flush right ("0", one glyph 4 wide).
    EXPECT_EQ(corners(sceneGraphics()), (Corners{{3, 3}, {2, 2}, {474, 3}, {473, 2}}));
}

TEST_F(SectorView, RightCyclesTheModesWithTheirImagesOverlaysAndLabels) {
    auto v = open();
    struct Step {
        const char* label;
        std::shared_ptr<platform::display::BitmapData> image;
        bool overlay;
    };
    // Seven presses from mode 0 pass through modes 1 to 6 and end at 0 again. A null image stands
    // for a wrapper that is still attached but has no bitmap.
    const Step steps[] = {
        {"[Ambient]", w.sector->ambient, false},
        {"[Dark]", w.sector->dark, false},
        {"[Walls] 17: 0/2 (40,52,64x96) SR:2 (VISI 17)", w.sector->diffuse, true},
        {"[Shadow Debug] 0/2 (40,52,64x96) (VISI 17)", w.sector->diffuse, true},
        {"[Render]", nullptr, false},
        {"[Subsector] 0/1 (ID 18)", nullptr, true},
        {"[Diffuse]", w.sector->diffuse, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.label);
        press("right");
        EXPECT_EQ(frame(v), s.label);
        EXPECT_EQ(shown(0), std::vector{s.image}) << "one sector image, of the mode's kind";
        EXPECT_EQ(shown(2).size(), s.overlay ? 1u : 0u);
        EXPECT_EQ(v->_WallFacesShowing, s.overlay);
        // The screen is known by a first rectangle at (0, 0). Emptiness is tested first because
        // front() on an empty list is undefined.
        const auto screen = corners(*layer(1)->overlay->getGraphics());
        EXPECT_EQ(!screen.empty() && screen.front() == (std::pair<double, double>(0, 0)), s.overlay)
            << "the translucent screen on layer 1 while an overlay shows";
    }
}

TEST_F(SectorView, LeftFromTheFirstModeShowsTheSubsectorOverTheBackground) {
    auto v = open();
    // Mode 0 steps back round to 6, the last mode.
    press("left");
    EXPECT_EQ(frame(v), "[Subsector] 0/1 (ID 18)");
    EXPECT_EQ(v->_Fx, 5);
    // The element type is spelled out because a vector deduced from nullptr alone would hold null
    // pointer constants, not bitmaps.
    EXPECT_EQ(shown(0), std::vector<std::shared_ptr<platform::display::BitmapData>>{nullptr});
    // Has to stop the test on failure, since the next check indexes the first entry.
    ASSERT_EQ(shown(2).size(), 1u);
    EXPECT_EQ(shown(2)[0]->getWidth(), 8) << "the outline is the canvas's size";
}

TEST_F(SectorView, ShiftStepsWallsAndSubsectorsRoundTheirCounts) {
    auto v = open();
    shifted("left");
    EXPECT_EQ(v->_Face, 2) << "wall 0 back to the last, silently in mode 0";
    EXPECT_TRUE(shown(2).empty());
    shifted("right");
    EXPECT_EQ(v->_Face, 0);
    // Three plain presses reach mode 3, the walls; the chosen wall, 0, is kept across mode
    // changes.
    press("right");
    press("right");
    press("right");
    shifted("right");
    EXPECT_EQ(frame(v), "[Walls] 18: 1/2 (0,0,4x6) SR:0 (VISIBLE NO-REDRAW)");
    shifted("right");
    EXPECT_EQ(frame(v), "[Walls] 19: 2/2 (0,0,4x6) SR:0 (NOT VISIBLE)");
    press("right");
    EXPECT_EQ(frame(v), "[Shadow Debug] 2/2 (0,0,4x6) (NOT VISIBLE)");
    shifted("left");
    EXPECT_EQ(frame(v), "[Shadow Debug] 1/2 (0,0,4x6) (VISIBLE NO-CAST)");
    // From mode 4 to mode 6, where shift steps _OV in place of _Face. The wall steps before left
    // _OV at 0, so one step gives 1/1 and the next wraps to 0/1.
    press("right");
    press("right");
    shifted("right");
    EXPECT_EQ(frame(v), "[Subsector] 1/1 (ID -1)");
    shifted("right");
    EXPECT_EQ(frame(v), "[Subsector] 0/1 (ID 18)");
    shifted("left");
    EXPECT_EQ(v->_OV, 1);
}

TEST_F(SectorView, OneInTheWallModeTakesTheOutlineAwayAndNothingElsewhere) {
    auto v = open();
    press("1");
    EXPECT_EQ(v->_ShadowsShowing, false) << "mode 0: nothing";
    // Mode 3, where the outline is up before "1" takes it away.
    for (int i = 0; i < 3; ++i) press("right");
    ASSERT_EQ(shown(2).size(), 1u);
    press("1");
    EXPECT_TRUE(shown(2).empty());
    EXPECT_FALSE(v->_WallFacesShowing);
    EXPECT_FALSE(v->_ShadowsShowing);
    EXPECT_EQ(frame(v), "[Walls] 17: 0/2 (40,52,64x96) SR:2 (VISI 17)") << "the label keeps the wall";
    EXPECT_TRUE(corners(*layer(1)->overlay->getGraphics()).empty()) << "no translucent screen";
}

TEST_F(SectorView, VisibleBlanksTheImageUntilTheNextModeChange) {
    auto v = open();
    for (int i = 0; i < 3; ++i) press("right");
    // Takes the bitmap out of the wrapper and leaves mode and outline alone; the step to mode 4
    // puts the diffuse image back.
    press("visible");
    EXPECT_EQ(shown(0), std::vector<std::shared_ptr<platform::display::BitmapData>>{nullptr});
    EXPECT_EQ(shown(2).size(), 1u) << "the wall outline stays";
    EXPECT_EQ(v->_Mode, 3);
    press("right");
    EXPECT_EQ(shown(0), std::vector{w.sector->diffuse});
}

TEST_F(SectorView, ASectorTheMapLacksShowsTheFacadesCodes) {
    // Three different bad values that must all end as sector -1.
    const std::pair<const char*, Dynamic> cases[] = {
        {"none chosen", Dynamic(-1)},
        {"not a number", Dynamic("nan")},
        {"infinite", Dynamic(std::numeric_limits<double>::infinity())},
    };
    for (const auto& [what, sector] : cases) {
        SCOPED_TRACE(what);
        auto v = open(sector);
        EXPECT_EQ(v->_Sector, -1);
        // The code -2 stands in place of a count, and the label prints one less than the count,
        // hence "0/-3" below.
        EXPECT_EQ(v->_Faces, -2);
        EXPECT_EQ(v->_OVs, -2);
        for (int i = 0; i < 3; ++i) press("right");
        EXPECT_EQ(frame(v), "[Walls] " + platform::core::numberToString(OrvintEngine::getCurrentWallId()) +
                                ": 0/-3 (-1,-1,-1x-1) SR:-1");
        // Nothing is checked after these three presses: they have to get through without a sector.
        press("action1");
        press("action2");
        press("2");
        // The cases share one engine, so the old viewer is dropped and the layers are emptied;
        // otherwise it would still be there to answer the next case's presses.
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        bare.engine->makeSceneTables();
        for (int id : {0, 1, 2}) layer(id)->removeChildren();
    }
}

TEST_F(SectorView, TheRedrawTestReadsRepeatsAndRedrawsASecond) {
    auto v = open(Dynamic(3), {{"_SHtest", Dynamic(true)}});
    press("down");
    EXPECT_EQ(v->_Repeats, 0) << "never below 0";
    for (int i = 0; i < 4; ++i) press("up");
    // Written by hand so that the readout is fixed: 30 frames a second times 4 repeats gives the
    // 120 in brackets.
    v->_FPS = 30;
    frame(v);
    EXPECT_EQ(v->_m, "SectorRenderer FPS --> 30 (120)");
    EXPECT_TRUE(corners(*layer(1)->overlay->getGraphics()).empty());
    v->_Repeats = 0;
    frame(v);
    EXPECT_EQ(v->_m, "SectorRenderer FPS --> 30 (0)");
    // A count written by name runs the cap's redraws, traced once.
    v->_Repeats = 1e9;
    // Two frames over the cap, yet the trace must hold the message once. The cap limits the
    // redraws run and not _Repeats itself, which goes on to 1e9 + 1.
    frame(v);
    frame(v);
    EXPECT_EQ(trace.count("Sector Viewer Behavior: 1000000000 redraws a frame asked, 1000 run"), 1);
    press("up");
    EXPECT_EQ(v->_Repeats, 1e9 + 1) << "up still counts";
}

TEST_F(SectorView, TheFrameCounterTurnsFramesIntoARateEachSecond) {
    auto v = open();
    for (int i = 0; i < 3; ++i) frame(v);
    // A step is 10 ms, so 100 of them make the second after which the 3 drawn frames become the
    // rate and the counter returns to 0.
    steps(100);
    EXPECT_EQ(v->_FPS, 3);
    EXPECT_EQ(v->_Frames, 0);
}

TEST_F(SectorView, EscapeFadesBackToTheMapViewer) {
    open();
    press("escape");
    EXPECT_EQ(switches(), std::vector<int>{20});
    // With the target scene gone and the first fade ended, a second escape can do no more than
    // trace the refusal.
    dropScene(20);
    endTransitions();
    press("escape");
    EXPECT_TRUE(trace.has("Scene 20 is not in the game data."));
}

TEST_F(SectorView, TheTestLightsAreAddedTwoAPress) {
    auto v = open();
    // Lights already in the sector are counted first, so the new pair is found at before and
    // before + 1.
    const auto before = w.sector->myLights.size();
    press("action1");
    EXPECT_TRUE(trace.has("addVLightByName"));
    ASSERT_EQ(w.sector->myLights.size(), before + 2);
    EXPECT_DOUBLE_EQ(w.sector->myLights[before]->redMultiplier, 1.3);
    EXPECT_DOUBLE_EQ(w.sector->myLights[before + 1]->greenMultiplier, 0.7);
    (void)v;
}

// Without the sector nothing is added, and the lights made before keep their colours: the one
// added last (in an earlier visit) and, before any was added, the one made last anywhere (a map's
// own, or a wall's copy).
TEST_F(SectorView, TheTestLightsOfASectorTheMapLacksRecolourNoLightOfTheMap) {
    OrvintEngine::addVLightByName("W", 3, 1, 2, 3);
    const auto added = w.sector->myLights.back();
    // Made after the added light, so "last added" and "last made" are two different lights and a
    // recolouring of either one would show.
    const auto mapsOwn = VLight::create(8, 8, 8);
    w.sector->myLights.push_back(mapsOwn);
    // The map has sector 3 alone, so 7 is a well-formed number that finds nothing, while -1 means
    // none chosen. The third case also clears the record of the last added light.
    const struct {
        Dynamic sector;
        bool noneAddedYet;
    } cases[] = {{Dynamic(-1), false}, {Dynamic(7), false}, {Dynamic(-1), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sector.toString() + (c.noneAddedYet ? ", none added yet" : ""));
        if (c.noneAddedYet) OrvintEngine::state().lastLightAdded.reset();
        // Set afresh for each case, to values unlike the 1.3 and 0.7 that the test lights get.
        for (const auto& light : {added, mapsOwn}) light->redMultiplier = 0.2, light->greenMultiplier = 0.3;
        // Drops the viewer of the case before, so that action1 is answered by the new one.
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        open(c.sector);
        const auto count = w.sector->myLights.size();
        press("action1");
        EXPECT_EQ(w.sector->myLights.size(), count);
        for (const auto& light : {added, mapsOwn}) {
            EXPECT_DOUBLE_EQ(light->redMultiplier, 0.2);
            EXPECT_DOUBLE_EQ(light->greenMultiplier, 0.3);
        }
    }
}

}  // namespace
