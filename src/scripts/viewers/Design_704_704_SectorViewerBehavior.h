// "Sector Viewer Behavior": the sector the map viewer hands over, one view at a time: its diffuse,
// ambient and dark images, a wall's outline (with its shadows re-cast first, in the shadow mode),
// a black screen, a subsector's outline; the frame rate at the top right. With "SH test" set by the
// scene's data the label gives way to a wall-redraw test run inside every frame. Escape returns to
// the map viewer.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::graphics {
class G;
class BitmapWrapper;
}  // namespace com::quorbel::graphics
namespace platform::display {
class BitmapData;
}

namespace scripts {

class Design_704_704_SectorViewerBehavior : public com::quorbel::behavior::SceneScript {
public:
    using Image = std::shared_ptr<platform::display::BitmapData>;
    using Instance = std::shared_ptr<com::quorbel::graphics::BitmapWrapper>;
    static constexpr const char* NAME = "Sector Viewer Behavior";
    static constexpr std::int32_t FONT_SHADOW = 1277;
    static constexpr std::int32_t FONT = 1010;
    static constexpr std::int32_t MAP_VIEWER_SCENE = 20;
    static constexpr std::int32_t MODES = 7;
    // Redraws of the sector per frame in the redraw test stop here: a count written by name
    // could otherwise hold a frame for hours.
    static constexpr std::int32_t MAX_REPEATS = 1000;

    Design_704_704_SectorViewerBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void _customEvent_Initialize();
    void _customEvent_UpdateImage();
    void _customEvent_UpdateFace();
    void _customEvent_UpdateShadow();
    void _customEvent_UpdateOV();
    void _customEvent_dtest();

    void draw(com::quorbel::graphics::G& g);
    void countFrames();
    void key(const std::string& control);

    // The readout's label for the current values.
    std::string label();

    // Whether test lights went into a loaded map since the last call; the note is cleared. The
    // lights stay in the map while the viewers show it; the map viewer reads the assets again on
    // its way back to the console, so the game and the editor never meet them.
    static bool takeTestLightsAdded();
    static void resetStatics();

    std::string _MapName;
    double _Sector = 0;
    Image _SectorImage;
    Instance _SectorImageInstance;
    double _Mode = 0;
    std::string _m;
    double _Face = 0;
    double _Faces = 0;
    Image _FaceImage;
    Instance _FaceImageInstance;
    bool _WallFacesShowing = false;
    double _Fx = 0, _Fy = 0, _Fw = 0, _Fh = 0;
    bool _ShadowsShowing = false;
    double _Frames = 0;
    double _FPS = 0;
    bool _WallVisible = false;
    double _WallVisibleCode = 0;
    double _Repeats = 0;
    bool _SHtest = false;
    double _ly = 0;
    double _OV = 0;
    double _OVs = 0;

private:
    struct State {
        bool testLightsAdded = false;
    };
    static State& state();

    void say(const char* event);
    std::int32_t sector() const;
    std::int32_t wall() const;
    std::int32_t subsector() const;
    void showSectorImage(std::int32_t kind);
    void attachFace();
    void changeMode(int step);
    void stepIndex(int step);
    void addTestLights();
    void shadowedText(com::quorbel::graphics::G& g, double x, double y);
    void flushRight(com::quorbel::graphics::G& g);

    bool repeatsCapTraced = false;
};

}  // namespace scripts
