/*
 * Steps through the views of one map sector and labels them on screen, keeping its values in
 * fields that are also registered by name. init hooks up drawing, the frame counter and the keys,
 * and schedules the Initialize event, which must run before the map name, counts and indices mean
 * anything. A key press changes the mode or an index and then sends events back to the behaviour
 * by name; their handlers fetch images from OrvintEngine and swap them on scene layers 0 and 2.
 * Two flags record that an overlay is up on layer 2, and draw reads them to decide whether to dim
 * the sector.
 */
#include "scripts/viewers/Design_704_704_SectorViewerBehavior.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/scene/Layer.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

#include <cmath>
#include <utility>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::numberToString;
using SectorViewer = Design_704_704_SectorViewerBehavior;

namespace {

// The fields hold numbers as doubles while the engine calls take whole ones. The fraction is
// dropped, so 2.9 selects index 2.
std::int32_t sectorWhole(double v) { return platform::core::truncTo<std::int32_t>(v); }

std::string text(double v) { return numberToString(v); }

// Absent image data gives an instance that shows nothing.
SectorViewer::Instance instanceOf(const SectorViewer::Image& image) {
    return std::make_shared<com::quorbel::graphics::BitmapWrapper>(std::make_shared<platform::display::Bitmap>(image));
}

// Casts up to the common Object base so that the Dynamic holds the wrapper as an object and shares
// its ownership with the caller.
Dynamic sectorDynamic(const SectorViewer::Instance& instance) {
    return Dynamic(std::static_pointer_cast<platform::core::Object>(instance));
}

// Does nothing without an engine, so an instance can exist without being on screen. The position
// loses its fraction here, after the fields have kept it for the label.
void attach(const SectorViewer::Instance& instance, std::int32_t layer, double x, double y) {
    auto* engine = Script::engine();
    if (!engine) return;
    Script::attachImageToLayer(sectorDynamic(instance),
                               std::dynamic_pointer_cast<com::quorbel::models::scene::Layer>(engine->getLayerById(layer)),
                               sectorWhole(x), sectorWhole(y), Script::FRONT);
}

// A null instance is skipped, which lets the first call come before any image was shown. The
// caller's pointer is left as it was, so callers then overwrite it or lower the flag that says it
// is showing.
void detach(const SectorViewer::Instance& instance) {
    if (instance) Script::removeImage(sectorDynamic(instance));
}

// An id that yields no font leaves the font already set on g in place.
void useFont(com::quorbel::graphics::G& g, std::int32_t id) {
    if (const auto f = Script::getFont(id)) g.setFont(f);
}

// Measures with the font currently set on g, so useFont has to come first. The font's width is
// divided by the engine scale: 90 at scale 2 gives 45. A missing font or a zero scale gives 0
// instead of a division by zero.
double textWidth(const com::quorbel::graphics::G& g, const std::string& s) {
    const auto& f = g.font;
    if (!f || !f->font) return 0;
    const double scale = com::quorbel::Engine::state().SCALE;
    return scale == 0 ? 0 : f->font->getTextWidth(s, f->letterSpacing) / scale;
}

}  // namespace

SectorViewer::Design_704_704_SectorViewerBehavior(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    // Maps display names to field names. The right-hand strings must match those given to c.field
    // in the registration at the end, or a name leads to no registered field.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Map Name", "_MapName"},
        {"Sector", "_Sector"},
        {"Sector Image", "_SectorImage"},
        {"Sector Image Instance", "_SectorImageInstance"},
        {"Mode", "_Mode"},
        {"m", "_m"},
        {"Face", "_Face"},
        {"Faces", "_Faces"},
        {"Face Image", "_FaceImage"},
        {"Face Image Instance", "_FaceImageInstance"},
        {"Wall Faces Showing", "_WallFacesShowing"},
        {"Fx", "_Fx"},
        {"Fy", "_Fy"},
        {"Fw", "_Fw"},
        {"Fh", "_Fh"},
        {"Shadows Showing", "_ShadowsShowing"},
        {"Frames", "_Frames"},
        {"FPS", "_FPS"},
        {"Wall Visible", "_WallVisible"},
        {"Wall Visible Code", "_WallVisibleCode"},
        {"Repeats", "_Repeats"},
        {"SH test", "_SHtest"},
        {"ly", "_ly"},
        {"OV", "_OV"},
        {"OVs", "_OVs"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

// Sends an event by its name alone, adding the prefix: "UpdateFace" becomes
// "_customEvent_UpdateFace". That full name must be among the methods registered at the end, so
// renaming a handler means changing the call, the method and the registration together.
void SectorViewer::say(const char* event) {
    Script::sayToScene(NAME, std::string("_customEvent_") + event, Dynamic::array());
}

std::int32_t SectorViewer::sector() const { return sectorWhole(_Sector); }
std::int32_t SectorViewer::wall() const { return sectorWhole(_Face); }
std::int32_t SectorViewer::subsector() const { return sectorWhole(_OV); }

// Needs the object to be owned by a shared_ptr already, because shared_from_this throws otherwise;
// it can't be called from the constructor. The callbacks that touch the object hold it weakly, so
// a stored listener doesn't keep the behaviour alive, and they do nothing once it is gone.
void SectorViewer::init() {
    std::weak_ptr<SectorViewer> weak = std::static_pointer_cast<SectorViewer>(shared_from_this());
    // Sent to itself once the scene is set up; delivery by name reaches an enabled behaviour only.
    Script::runLater(10, Dynamic::function([](DynamicArray&) {
                         Script::sayToScene(NAME, "_customEvent_Initialize", Dynamic::array());
                         return Dynamic();
                     }));
    addWhenDrawingListener(nullptr, Dynamic::function([weak](DynamicArray& args) {
                               auto me = weak.lock();
                               auto* g = args.empty() ? nullptr
                                                      : dynamic_cast<com::quorbel::graphics::G*>(args[0].getObject().get());
                               if (me && g && me->wrapperEnabled()) me->draw(*g);
                               return Dynamic();
                           }));
    // Runs countFrames every 1000 milliseconds; that interval is what makes the frame count a rate
    // per second.
    Script::runPeriodically(1000, Dynamic::function([weak](DynamicArray&) {
                                if (auto me = weak.lock(); me && me->wrapperEnabled()) me->countFrames();
                                return Dynamic();
                            }));
    for (const char* control : {"up", "down", "action1", "action2", "visible", "right", "left", "1", "2", "escape"}) {
        const std::string name = control;
        addKeyStateListener(control, Dynamic::function([weak, name](DynamicArray& args) {
                                auto me = weak.lock();
                                // Passes on a key event only when its first argument is true; a
                                // false one or an empty list is dropped, so one press doesn't act
                                // twice.
                                if (me && me->wrapperEnabled() && !args.empty() && args[0].asBoolean()) me->key(name);
                                return Dynamic();
                            }));
    }
}

// Takes the old image off before its pointer is overwritten; in the other order the old instance
// could no longer be found and would stay on layer 0.
void SectorViewer::showSectorImage(std::int32_t kind) {
    detach(_SectorImageInstance);
    _SectorImage = OrvintEngine::getSectorImage(_MapName, sector(), kind);
    _SectorImageInstance = instanceOf(_SectorImage);
    attach(_SectorImageInstance, 0, 0, 0);
}

// Takes the map and sector from game attributes and starts at mode 0, wall 0 and subsector 0. The
// two counts are read once here and later set the wrap-around points in stepIndex.
void SectorViewer::_customEvent_Initialize() {
    _Mode = 0;
    _MapName = Script::getGameAttribute("maptoload").toString();
    _Sector = Script::asNumber(Script::getGameAttribute("sectortoload"));
    // A sector attribute that isn't a finite number becomes -1, so that sector() converts a
    // defined value and not NaN or infinity.
    if (!std::isfinite(_Sector)) _Sector = -1;
    _SectorImage = OrvintEngine::getSectorImage(_MapName, sector(), 0);
    _SectorImageInstance = instanceOf(_SectorImage);
    attach(_SectorImageInstance, 0, 0, 0);
    _Faces = OrvintEngine::getWallCount(_MapName, sector());
    _Face = 0;
    _OVs = OrvintEngine::getOVCount(_MapName, sector());
    _OV = 0;
}

// Clears the overlay and shows the sector image for the mode. Wall, shadow and subsector overlays
// share one instance pointer, so a single detach serves both flags. changeMode sends this event
// first and the overlay event second; reversed, the new overlay would be removed at once.
void SectorViewer::_customEvent_UpdateImage() {
    if (_WallFacesShowing || _ShadowsShowing) {
        detach(_FaceImageInstance);
        _WallFacesShowing = false;
        _ShadowsShowing = false;
    }
    Script::setColorBackground(sectorWhole(_Mode) == 5 ? 0x000000 : 0x3F003F);
    // The mode number is passed straight on as the image kind, so renumbering the modes would also
    // change which image is asked for.
    showSectorImage(sectorWhole(_Mode));
}

// Places _FaceImage at _Fx, _Fy on layer 2, so the image and its position must be set before the
// call. The flag that marks the overlay as showing is left to the caller, since two different
// flags are in use.
void SectorViewer::attachFace() {
    _FaceImageInstance = instanceOf(_FaceImage);
    attach(_FaceImageInstance, 2, _Fx, _Fy);
}

void SectorViewer::_customEvent_UpdateFace() {
    if (_WallFacesShowing) {
        detach(_FaceImageInstance);
        _WallFacesShowing = false;
    }
    _WallVisibleCode = OrvintEngine::getWallVisible(_MapName, sector(), wall());
    if (sectorWhole(_Mode) != 4) {
        _FaceImage = OrvintEngine::getWallImage(_MapName, sector(), wall());
    } else {
        // In mode 4 the shadows are cast again before the image is read, so the picture reflects
        // the new cast. Other modes take the plain wall image and skip that work.
        OrvintEngine::doRecastByName(_MapName, sector());
        _FaceImage = OrvintEngine::getWallImageWithShadow(_MapName, sector(), wall());
    }
    _Fx = OrvintEngine::getWallX(_MapName, sector(), wall());
    _Fy = OrvintEngine::getWallY(_MapName, sector(), wall());
    _Fw = OrvintEngine::getWallWidth(_MapName, sector(), wall());
    _Fh = OrvintEngine::getWallHeight(_MapName, sector(), wall());
    _ly = OrvintEngine::getSRLayer(_MapName, sector(), wall());
    attachFace();
    _WallFacesShowing = true;
}

void SectorViewer::_customEvent_UpdateShadow() {
    if (_ShadowsShowing) {
        detach(_FaceImageInstance);
        _ShadowsShowing = false;
    }
    _FaceImage = OrvintEngine::getWallFaceShadow(_MapName, sector(), wall());
    // A wall without a shadow image ends here with the flag still down, so no empty overlay is
    // recorded as showing.
    if (!_FaceImage) return;
    attachFace();
    _ShadowsShowing = true;
}

// Puts the kind 5 sector image underneath, replacing the kind 6 one that UpdateImage has just
// attached on entry to the mode. The outline then goes up under the wall flag, so UpdateImage and
// draw treat it like a wall overlay.
void SectorViewer::_customEvent_UpdateOV() {
    showSectorImage(5);
    if (_WallFacesShowing) {
        detach(_FaceImageInstance);
        _WallFacesShowing = false;
    }
    _FaceImage = OrvintEngine::getOVImage(_MapName, sector(), subsector());
    _Fx = OrvintEngine::getOVX(_MapName, sector(), subsector());
    _Fy = OrvintEngine::getOVY(_MapName, sector(), subsector());
    _Fw = OrvintEngine::getOVWidth(_MapName, sector(), subsector());
    _Fh = OrvintEngine::getOVHeight(_MapName, sector(), subsector());
    attachFace();
    _WallFacesShowing = true;
}

void SectorViewer::_customEvent_dtest() { OrvintEngine::drawtest2(_MapName, sector()); }

// Wraps at both ends: with seven modes, 6 plus 1 gives 7 and returns to 0, and 0 minus 1 gives -1
// and goes to 6. Modes 0 to 2 need no second event, as the sector image is their whole view.
void SectorViewer::changeMode(int step) {
    _Mode += step;
    if (_Mode > MODES - 1) _Mode = 0;
    if (_Mode < 0) _Mode = MODES - 1;
    say("UpdateImage");
    switch (sectorWhole(_Mode)) {
        case 3:
        case 4: say("UpdateFace"); break;
        case 5: say("UpdateShadow"); break;
        case 6: say("UpdateOV"); break;
        default: break;
    }
}

void SectorViewer::stepIndex(int step) {
    const bool subsectors = sectorWhole(_Mode) == 6;
    // A reference, so the arithmetic below writes straight to _OV or _Face, whichever the mode
    // browses.
    double& index = subsectors ? _OV : _Face;
    const double count = subsectors ? _OVs : _Faces;
    index += step;
    // With 5 walls, stepping on from 4 gives 5, which isn't below the count, so the index returns
    // to 0; stepping back from 0 gives -1 and lands on 4. The negated comparison also sends a NaN
    // index or count to 0.
    if (step > 0 && !(index < count)) index = 0;
    if (step < 0 && index < 0) index = count - 1;
    if (subsectors) {
        say("UpdateOV");
        return;
    }
    // Modes 0 to 2 still move the wall index but redraw nothing; the new wall appears when a wall
    // mode is entered.
    switch (sectorWhole(_Mode)) {
        case 3:
        case 4: say("UpdateFace"); break;
        case 5: say("UpdateShadow"); break;
        default: break;
    }
}

// One State for all instances, built on first use, so the note about test lights outlives the
// behaviour that made it.
SectorViewer::State& SectorViewer::state() {
    static State s;
    return s;
}

// Assigns a fresh State, so a member added to it later is reset too without a change here.
void SectorViewer::resetStatics() { state() = State{}; }

// Reads and clears in one step: after lights were added the first call gives true and the next
// false.
bool SectorViewer::takeTestLightsAdded() { return std::exchange(state().testLightsAdded, false); }

void SectorViewer::addTestLights() {
    TRACE("addVLightByName");
    // A wall count, even 0, means the sector is there and takes the lights. Without it no light
    // is added, and the colour setter would tune the light made last anywhere: a light of a
    // loaded map, or one of its walls' copies, which the game would then show recoloured.
    const bool there = OrvintEngine::getWallCount(_MapName, sector()) >= 0;
    if (there) state().testLightsAdded = true;
    // Each colour call has to follow its own light directly, because the setter works on the light
    // made last. Adding both lights first would colour the second one twice and leave the first as
    // created.
    OrvintEngine::addVLightByName(_MapName, sector(), 104, 104, 88);
    if (there) OrvintEngine::setLightColor(1.3, 0.5, 0.4);
    OrvintEngine::addVLightByName(_MapName, sector(), 24, 96, 48);
    if (there) OrvintEngine::setLightColor(0, 0.7, 0);
}

// Right and left change the mode, or with shift held the wall or subsector within it. Up and down
// set the repeat count that draw uses in the redraw test.
void SectorViewer::key(const std::string& control) {
    const bool shift = Script::isShiftDown();
    if (control == "right" || control == "left") {
        const int step = control == "right" ? 1 : -1;
        if (shift) {
            stepIndex(step);
        } else {
            changeMode(step);
        }
    } else if (control == "up") {
        _Repeats += 1;
    } else if (control == "down") {
        // The check stops the count at 0 when it goes down in whole steps.
        if (_Repeats > 0) _Repeats -= 1;
    } else if (control == "action1") {
        addTestLights();
    } else if (control == "action2") {
        OrvintEngine::castShadows(_MapName, sector());
    } else if (control == "visible") {
        say("UpdateShadow");
        showSectorImage(5);
    } else if (control == "1") {
        if (sectorWhole(_Mode) != 3) return;
        _ShadowsShowing = !_ShadowsShowing;
        say("UpdateImage");
    } else if (control == "2") {
        OrvintEngine::traceSectorGraph(_MapName, sector());
    } else if (control == "escape") {
        Script::fadeToScene(MAP_VIEWER_SCENE, 0.25, Dynamic(0));
    }
}

// _Frames collects one per draw call, so 60 calls since the last run give an _FPS of 60, and the
// count starts again.
void SectorViewer::countFrames() {
    _FPS = _Frames;
    _Frames = 0;
}

std::string SectorViewer::label() {
    const std::int32_t mode = sectorWhole(_Mode);
    const auto box = [this] {
        return " (" + text(_Fx) + "," + text(_Fy) + "," + text(_Fw) + "x" + text(_Fh) + ")";
    };
    // Turns the code stored by the last UpdateFace into a suffix. Code 2 has a different wording
    // in each of the two wall modes, hence the parameter; an unlisted code adds nothing.
    const auto visibility = [this](const char* notRedrawn) -> std::string {
        switch (sectorWhole(_WallVisibleCode)) {
            case 1: return " (VISI " + text(OrvintEngine::getWallID(_MapName, sector(), wall())) + ")";
            case 0: return " (NOT VISIBLE)";
            case 2: return notRedrawn;
            default: return "";
        }
    };
    // Catches a mode with a fraction: 2.5 is cut to 2, differs from it, and is shown as unknown
    // and not as "[Dark]".
    if (_Mode != mode) return "[----]";
    switch (mode) {
        case 0: return "[Diffuse]";
        case 1: return "[Ambient]";
        case 2: return "[Dark]";
        // Indices count from 0, so the last index and not the count follows the slash: the third
        // of eight walls reads 2/7.
        case 3:
            return "[Walls] " + text(OrvintEngine::getCurrentWallId()) + ": " + text(_Face) + "/" + text(_Faces - 1) +
                   box() + " SR:" + text(_ly) + visibility(" (VISIBLE NO-REDRAW)");
        case 4:
            return "[Shadow Debug] " + text(_Face) + "/" + text(_Faces - 1) + box() + visibility(" (VISIBLE NO-CAST)");
        case 5: return "[Render]";
        case 6:
            return "[Subsector] " + text(_OV) + "/" + text(_OVs - 1) + " (ID " +
                   text(OrvintEngine::getOVFloorID(_MapName, sector(), subsector())) + ")";
        default: return "[----]";
    }
}

// Draws _m twice, so the caller sets it first. The shadow goes down at the given point and the
// text over it one unit up and left, for example at 3,3 and then 2,2; the order keeps the text on
// top.
void SectorViewer::shadowedText(com::quorbel::graphics::G& g, double x, double y) {
    useFont(g, FONT_SHADOW);
    g.drawString(_m, x, y);
    useFont(g, FONT);
    g.drawString(_m, x - 1, y - 1);
}

// The width is measured again after each font change, since the two fonts may differ. On a 640
// wide screen a 40 wide text starts at 598 for the shadow and at 597 for the text.
void SectorViewer::flushRight(com::quorbel::graphics::G& g) {
    const double sw = Script::getScreenWidth();
    useFont(g, FONT_SHADOW);
    g.drawString(_m, sw - (textWidth(g, _m) + 2), 3);
    useFont(g, FONT);
    g.drawString(_m, sw - (textWidth(g, _m) + 3), 2);
}

void SectorViewer::draw(com::quorbel::graphics::G& g) {
    _Frames += 1;
    Script::setDrawingLayerToSceneLayer();
    g.translateToScreen();
    if (!_SHtest) {
        _m = label();
        shadowedText(g, 3, 3);
        if (_WallFacesShowing || _ShadowsShowing) {
            // The pale wash goes to layer 1, while the sector image sits on layer 0 and the
            // overlay on layer 2, so it dims the sector and not the highlighted piece.
            if (auto* engine = Script::engine()) Script::setDrawingLayer(engine->getLayerById(1));
            g.alpha = 0.5;
            g.fillColor = 0xCCCCFF;
            g.fillRect(0, 0, Script::getScreenWidth(), Script::getScreenHeight());
            // Restores full opacity, or the frame rate drawn next would come out half transparent.
            g.alpha = 1;
        }
        _m = text(_FPS);
        flushRight(g);
        return;
    }
    _m = "DTEST Repeats: " + text(_Repeats);
    shadowedText(g, 3, 3);
    if (_Repeats > 0) {
        std::int32_t n = sectorWhole(_Repeats);
        if (n > MAX_REPEATS) {
            // The cap is traced once per behaviour, as this runs in every frame. A count of 1500
            // runs 1000 redraws and leaves one line in the trace.
            if (!repeatsCapTraced) {
                TRACE("Sector Viewer Behavior: " + text(_Repeats) + " redraws a frame asked, " +
                      std::to_string(MAX_REPEATS) + " run");
                repeatsCapTraced = true;
            }
            n = MAX_REPEATS;
        }
        for (std::int32_t i = 0; i < n; ++i) say("dtest");
    }
    // The product is the number of sector redraws a second: 30 frames with 5 repeats each give
    // 150.
    _m = "SectorRenderer FPS --> " + text(_FPS) + " (" + text(_FPS * _Repeats) + ")";
    flushRight(g);
}

}  // namespace scripts

ORVINT_STATIC_STATE(scripts::Design_704_704_SectorViewerBehavior, "scripts.Design_704_704_SectorViewerBehavior");

// Makes the fields and events reachable by the strings that nameMap and say rely on. A new event
// handler needs its line here before it can be sent by name.
ORVINT_REGISTER_CLASS(scripts::Design_704_704_SectorViewerBehavior, "scripts.Design_704_704_SectorViewerBehavior",
                      com::quorbel::behavior::SceneScript) {
    using S = scripts::Design_704_704_SectorViewerBehavior;
    // Creates the object through make_shared, which init depends on for shared_from_this.
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<S>(0, nullptr); });
    c.field("_MapName", &S::_MapName)
        .field("_Sector", &S::_Sector)
        .field("_SectorImage", &S::_SectorImage)
        .field("_SectorImageInstance", &S::_SectorImageInstance)
        .field("_Mode", &S::_Mode)
        .field("_m", &S::_m)
        .field("_Face", &S::_Face)
        .field("_Faces", &S::_Faces)
        .field("_FaceImage", &S::_FaceImage)
        .field("_FaceImageInstance", &S::_FaceImageInstance)
        .field("_WallFacesShowing", &S::_WallFacesShowing)
        .field("_Fx", &S::_Fx)
        .field("_Fy", &S::_Fy)
        .field("_Fw", &S::_Fw)
        .field("_Fh", &S::_Fh)
        .field("_ShadowsShowing", &S::_ShadowsShowing)
        .field("_Frames", &S::_Frames)
        .field("_FPS", &S::_FPS)
        .field("_WallVisible", &S::_WallVisible)
        .field("_WallVisibleCode", &S::_WallVisibleCode)
        .field("_Repeats", &S::_Repeats)
        .field("_SHtest", &S::_SHtest)
        .field("_ly", &S::_ly)
        .field("_OV", &S::_OV)
        .field("_OVs", &S::_OVs);
    c.method("_customEvent_Initialize", &S::_customEvent_Initialize)
        .method("_customEvent_UpdateImage", &S::_customEvent_UpdateImage)
        .method("_customEvent_UpdateFace", &S::_customEvent_UpdateFace)
        .method("_customEvent_UpdateShadow", &S::_customEvent_UpdateShadow)
        .method("_customEvent_UpdateOV", &S::_customEvent_UpdateOV)
        .method("_customEvent_dtest", &S::_customEvent_dtest);
}
