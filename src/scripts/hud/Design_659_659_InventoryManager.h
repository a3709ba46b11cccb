// "Inventory Manager": the factory of a card's action buttons (`im_makebutton`, registered in the
// HUD's "_IconList") and the switch of the calling card between its skills and stats pages.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_659_659_InventoryManager : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;
    static constexpr const char* NAME = "Inventory Manager";
    static constexpr std::int32_t BUTTON_TYPE = 1223;

    Design_659_659_InventoryManager(std::int32_t unused, com::quorbel::Engine* engine);

    void forwardMessage(const std::string& message) override;

    void _customBlock_im_makebutton(const std::string& action, double x, double y);
    void _customEvent_skills() { showPage("playerskills", "skills"); }
    void _customEvent_stats() { showPage("generalstats", "stats"); }

    Dyn _InventoryButtonType;
    Dyn _CallingCard;
    std::string _UILayerName = "UI";

private:
    void showPage(const char* page, const char* event);
};

}  // namespace scripts
