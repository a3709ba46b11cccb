// The scene behaviour "UI Menu Helper": a menu bar across the top of the HUD built from interface
// elements, and a registry of menu entries (main options on the bar, submenu entries that open a
// further drop-down, action items that send an event to a named scene behaviour). A scene that
// carries it with "Auto Initialize" set builds the bar by itself; no behaviour sends it messages.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace com::quorbel::models {
class Font;
}

namespace scripts {

class Design_715_715_UIMenuHelper : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;

    static constexpr const char* NAME = "UI Menu Helper";
    // A drop-down is its entry's name followed by this.
    static constexpr const char* DROP_DOWN = ".dd";
    // Slots of a registry entry.
    enum Slot : std::size_t { LABEL, KIND, ARG, OWNER };

    Design_715_715_UIMenuHelper(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string&) override {}

    void initialize();
    void closeAllMenus();
    void addMainOption(const std::string& label);
    void addSpace(double width);
    void addSubmenuItem(const std::string& name, const std::string& menu);
    void addMenuItem(const std::string& name, const std::string& menu, const std::string& event,
                     const std::string& behavior);
    void openMenuItem(const std::string& name);

    Dyn _MenuFont;
    bool _AutoInitialize = false;
    Dyn _Elements;
    std::string _MenuName;
    double _BorderSize = 0;
    std::int32_t _BackgroundColor = 0x263248;
    std::int32_t _BorderColor = 0x7E97A2;
    std::int32_t _MouseoverColor = 0x070D19;
    std::int32_t _MousedownColor = 0xFFE0E0;
    double _NextX = 0;
    Dyn _SubmenuRegistry;
    Dyn _SubmenuItem;
    double _x = 0;
    double _y = 0;
    double _SubmenuWidth = 160;

private:
    std::shared_ptr<com::quorbel::models::Font> menuFont();
    double textWidth(const std::string& text);
    double lineHeight();
    // Clickable, no border, the bar's height and fill colours; its click opens `entry`.
    void styleOption(const std::string& element, const std::string& entry, std::int32_t width);
    void openDropDown(const std::string& name, bool mainOption);
    Dyn clickOpens(const std::string& entry);
    // The menu each action item names in its second argument, which its entry leaves out.
    std::vector<std::pair<const void*, std::string>> itemMenus;
    bool fontTraced = false;
};

}  // namespace scripts
