// "Graphics Test Behavior": the console's "gtest". Shows a copy of a diffuse test image rewritten
// by the isometric engine's pixel test a chosen number of times in every frame, with the frame
// rate at the top right; "4" nests a chain of tile copies, "5" adds a flat set of them and "6"
// re-stacks that set by height, to load the display list.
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
namespace com::quorbel::models {
class Actor;
}
namespace platform::display {
class BitmapData;
}

namespace scripts {

class Design_696_696_GraphicsTestBehavior : public com::quorbel::behavior::SceneScript {
public:
    using Image = std::shared_ptr<platform::display::BitmapData>;
    using Instance = std::shared_ptr<com::quorbel::graphics::BitmapWrapper>;
    static constexpr const char* NAME = "Graphics Test Behavior";
    static constexpr const char* DIFFUSE = "light/diffusetest.png";
    static constexpr const char* TILE = "tiles/5/5-T.png";
    static constexpr std::int32_t FONT = 1385;
    static constexpr std::int32_t CONSOLE_SCENE = 6;
    static constexpr std::int32_t COPIES = 1000;
    // A press that would nest the chain deeper than this is refused: the display list's walks
    // stop far above it anyway, and each level costs every later copy a longer ancestor check.
    static constexpr std::int32_t CHAIN_LIMIT = 20000;
    // Rewrites per frame stop here; a count written by name could otherwise hold a frame for hours.
    static constexpr std::int32_t MAX_REPEATS = 1000;

    Design_696_696_GraphicsTestBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void _customEvent_updateshadow();

    void draw(com::quorbel::graphics::G& g);
    void period();
    void up();
    void down();
    void chain();
    void flatSet();
    void restack();
    void escape();

    Image _bmd;
    std::shared_ptr<com::quorbel::models::Actor> _A;
    Image _img;
    double _r = 0, _c = 0;
    Instance _inst;
    Image _b;
    bool _redraw = false;
    Image _D, _LVar, _SVar, _LMasked, _DLit;
    double _Repats = 1;
    double _Frames = 0;
    double _FPS = 0;
    std::string _m;
    double _div = 1;
    double _cnt = 0, _cnt2 = 0;
    Instance _pinst;
    platform::core::Dynamic _SortedChildren;

    // Copies in the chain "4" built.
    std::int32_t chainDepth() const { return chainLength; }

private:
    Instance copyOfTile();
    std::int32_t chainLength = 0;
    bool repeatsCapTraced = false;
};

}  // namespace scripts
