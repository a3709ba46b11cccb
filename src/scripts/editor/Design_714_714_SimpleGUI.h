// The scene behaviour "Simple GUI": a list of named rectangular widgets an editor scene keeps, each
// drawn on request into a new bitmap shown on a named layer. Reached by message only: five blocks
// "_customBlock_<block>" with the arguments as a list; no listeners, nothing sent.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::display {
class BitmapData;
}

namespace scripts {

class Design_714_714_SimpleGUI : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;

    static constexpr const char* NAME = "Simple GUI";
    // Slots of a widget record and of its display-properties list; senders read records by them.
    enum Slot : std::size_t { NAME_SLOT, PROPS, X, Y, RIGHT, BOTTOM, FLAG, CHILDREN, PARENT, BITMAP, SLOTS };
    enum Prop : std::size_t { BACKGROUND, BORDER_COLOUR, BORDER_WIDTH, FONT1, FONT2, TITLE };

    Design_714_714_SimpleGUI(std::int32_t unused, com::quorbel::Engine* engine);
    // Parents and children name each other: the links are cut when the scene lets the kit go.
    ~Design_714_714_SimpleGUI() override;

    void init() override;
    void forwardMessage(const std::string&) override {}

    void addWidget(const std::string& name, double x, double y, double w, double h);
    // The first record added under that name, or null with a "GERR" trace line.
    Dyn getWidgetByName(const std::string& name);
    void setWidgetTitle(const std::string& name, const std::string& title);
    void makeChild(const std::string& child, const std::string& parent);
    void drawWidget(const std::string& name);

    std::string _RenderingLayer = "GUI";
    Dyn _GUIElements;
    Dyn _GUIElement;
    Dyn _GUIDisplayProperties;
    std::int32_t _DefaultBackgroundColor = 0x263248;
    std::int32_t _DefaultBorderColor = 0x7C97A1;
    double _DefaultBorderStroke = 1.0;
    Dyn _DefaultFont;
    std::string _Title;
    Dyn _DefaultFont2;
    double _x = 0;
    double _y = 0;
    double _w = 0;
    double _h = 0;
    double _x2 = 0;
    double _y2 = 0;
    double _TopMargin = 4.0;
    double _VerticalLineSpacing = 2.0;
    std::shared_ptr<platform::display::BitmapData> _WidgetImage;
    Dyn _WidgetInstance;
    Dyn _Font1;
    Dyn _Font2;
    double _Scale = 2.0;
    Dyn _GUIChild;
    Dyn _GUIParent;
    double _xp = 0;
    double _yp = 0;

private:
    void drawTitle(const std::string& title);
    // The image each record showed last, by record, so a redraw takes its place.
    std::vector<std::pair<const void*, Dyn>> shown;
};

}  // namespace scripts
