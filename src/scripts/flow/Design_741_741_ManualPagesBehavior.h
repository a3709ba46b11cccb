// The manual (scene 29): page images "manual/page-<i>.png" on the layer "MP", turned by the
// arrows or a click on either half of the screen; Escape fades back to the title (scene 15). The
// behaviour turns its pages by saying its own events to "Manual Pages Behavior".
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::display {
class BitmapData;
}
namespace com::quorbel::graphics {
class BitmapWrapper;
}

namespace scripts {

class Design_741_741_ManualPagesBehavior : public com::quorbel::behavior::SceneScript {
public:
    static constexpr const char* NAME = "Manual Pages Behavior";
    static constexpr std::int32_t TITLE_SCENE = 15;

    Design_741_741_ManualPagesBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_AdvancePage();
    void _customEvent_BackPage();
    void _customEvent_SetPage();

    // The file of a page index: "manual/page-" + the index as a plain whole number + ".png".
    static std::string pageFile(double page);

    double _PagesCount = 1;
    double _Page = 0;
    std::shared_ptr<platform::display::BitmapData> _MPImage;
    std::shared_ptr<com::quorbel::graphics::BitmapWrapper> _MPInstance;

private:
    void mousePressed();
    void escape();
};

}  // namespace scripts
