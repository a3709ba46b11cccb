/*
 * Keeps a list of widget records and draws a named one into a new bitmap, which it puts on a scene
 * layer. A widget must be added before it can be titled, linked or drawn, because those calls look
 * its record up by name. Titles and parent links just change the records and show at the next
 * draw. Drawing sums the positions along the parent links, then fills, borders and titles the
 * bitmap and swaps it for the image shown before. Geometry, fonts and the current record pass
 * between the methods through member fields, which the registration at the end also opens to
 * scripts by name.
 */
#include "scripts/editor/Design_714_714_SimpleGUI.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/scene/Layer.h"
#include "isometric/ui/BitmapDrawingUtilities.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

#include <cmath>
#include <exception>
#include <unordered_set>

namespace scripts {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using GUI = Design_714_714_SimpleGUI;
using BDU = BitmapDrawingUtilities;

namespace {

// A slot read as a coordinate: numbers as they are, flags 1 or 0, null 0, anything else its text
// read as a decimal number (0 when it spells none).
double slotNumber(const Dynamic& d) {
    if (d.isNull()) return 0;
    const double v = d.isPrimitive() ? d.asNumber() : Dynamic(d.toString()).asNumber();
    // Text that spells no number becomes NaN, which would otherwise spread through every sum of
    // positions it enters.
    return std::isnan(v) ? 0 : v;
}

// Gives a font only when the slot holds a Font whose bitmap face is present, so callers can test
// the result once and then use the face directly.
std::shared_ptr<com::quorbel::models::Font> slotFont(const Dynamic& d) {
    auto f = d.getObjectAs<com::quorbel::models::Font>();
    return f && f->font ? f : nullptr;
}

// Falls back to 1 because drawTitle divides by the result.
double engineScale() {
    const double s = Engine::state().SCALE;
    return s > 0 ? s : 1;
}

std::int32_t whole(double v) { return platform::core::truncTo<std::int32_t>(v); }

void gerr(const std::string& message) { platform::core::trace(Dynamic("GERR" + message)); }

}  // namespace

// Maps display names to field names. The right-hand texts must stay equal to the names registered
// with c.field below.
GUI::Design_714_714_SimpleGUI(std::int32_t unused, com::quorbel::Engine* engine) : SceneScript(unused, engine) {
    nameMap["Rendering Layer"] = "_RenderingLayer";
    nameMap["GUI Elements"] = "_GUIElements";
    nameMap["GUI Element"] = "_GUIElement";
    nameMap["GUI Display Properties"] = "_GUIDisplayProperties";
    nameMap["Default Background Color"] = "_DefaultBackgroundColor";
    nameMap["Default Border Color"] = "_DefaultBorderColor";
    nameMap["Default Border Stroke"] = "_DefaultBorderStroke";
    nameMap["Default Font"] = "_DefaultFont";
    nameMap["Title"] = "_Title";
    nameMap["Default Font 2"] = "_DefaultFont2";
    nameMap["x"] = "_x";
    nameMap["y"] = "_y";
    nameMap["w"] = "_w";
    nameMap["h"] = "_h";
    nameMap["x2"] = "_x2";
    nameMap["y2"] = "_y2";
    nameMap["Top Margin"] = "_TopMargin";
    nameMap["Vertical Line Spacing"] = "_VerticalLineSpacing";
    nameMap["Widget Image"] = "_WidgetImage";
    nameMap["Widget Instance"] = "_WidgetInstance";
    nameMap["Font 1"] = "_Font1";
    nameMap["Font 2"] = "_Font2";
    nameMap["Scale"] = "_Scale";
    nameMap["GUI Child"] = "_GUIChild";
    nameMap["GUI Parent"] = "_GUIParent";
    nameMap["xp"] = "_xp";
    nameMap["yp"] = "_yp";
}

// A child's record refers to its parent and the parent's list of children refers back. Reference
// counting can't free such a ring, so both links are emptied here.
GUI::~Design_714_714_SimpleGUI() {
    // A script may have written any value into the list, or put a record in twice.
    if (const auto list = _GUIElements.getArray()) {
        for (const auto& record : *list) {
            const auto r = record.getArray();
            if (!r) continue;
            // The size checks skip records too short to have these slots; emptying a slot twice
            // changes nothing.
            if (r->size() > CHILDREN) (*r)[CHILDREN] = Dynamic();
            if (r->size() > PARENT) (*r)[PARENT] = Dynamic();
        }
    }
}

void GUI::init() { _GUIElements = Dynamic::array(); }

// Appends a record whose values are pushed in the order of the Slot enum, so the two must change
// together. The far edges are stored instead of the size: x 10, y 20, w 100, h 50 gives 10, 20,
// 110, 70. A repeated name is accepted, but lookups keep finding the earlier record.
void GUI::addWidget(const std::string& name, double x, double y, double w, double h) {
    if (!_GUIElements.isArray()) _GUIElements = Dynamic::array();
    _GUIElement = Dynamic::array();
    // The record joins the list while still empty; the pushes below reach it there because both
    // handles refer to one array.
    _GUIElements.push(_GUIElement);
    _GUIElement.push(Dynamic(name));
    // The defaults are taken now, so assigning a new default later doesn't alter widgets already
    // added.
    _GUIDisplayProperties = Dynamic::array({Dynamic(_DefaultBackgroundColor), Dynamic(_DefaultBorderColor),
                                            Dynamic(_DefaultBorderStroke), _DefaultFont, _DefaultFont2, Dynamic("")});
    _GUIElement.push(_GUIDisplayProperties);
    for (const Dynamic& v : {Dynamic(x), Dynamic(y), Dynamic(x + w), Dynamic(y + h), Dynamic(false), Dynamic::array(),
                             Dynamic(), Dynamic()})
        _GUIElement.push(v);
}

Dynamic GUI::getWidgetByName(const std::string& name) {
    if (const auto list = _GUIElements.getArray()) {
        // Entries that are no arrays, or are empty, are passed over, as scripts can write to the
        // list.
        for (const auto& record : *list)
            if (record.isArray() && record.size() > 0 && record.get(NAME_SLOT).toString() == name) return record;
    }
    gerr("Element \"" + name + "\" not found!");
    return Dynamic();
}

void GUI::setWidgetTitle(const std::string& name, const std::string& title) {
    _GUIElement = getWidgetByName(name);
    const Dynamic props = _GUIElement.get(PROPS);
    if (props.isArray() && props.size() > TITLE) props.set(TITLE, Dynamic(title));
}

// Both records must be found before either is changed, so a wrong name leaves no half-made link. A
// second call with another parent replaces the PARENT link, which is the one drawWidget follows.
void GUI::makeChild(const std::string& child, const std::string& parent) {
    _GUIElement = getWidgetByName(parent);
    if (_GUIElement.isNull()) return;
    _GUIChild = getWidgetByName(child);
    if (_GUIChild.isNull()) return;
    const Dynamic children = _GUIElement.get(CHILDREN);
    if (children.isArray()) children.push(_GUIChild);
    if (_GUIChild.size() > PARENT) _GUIChild.set(PARENT, _GUIElement);
}

// Works out the widget's place and size, paints a new bitmap, stores it in the record and then
// shows it. Each early return leaves the image already on screen where it is.
void GUI::drawWidget(const std::string& name) {
    _GUIElement = getWidgetByName(name);
    if (_GUIElement.isNull()) return;
    const Dynamic record = _GUIElement;
    _x = slotNumber(record.get(X));
    _y = slotNumber(record.get(Y));
    _xp = slotNumber(record.get(RIGHT));
    _yp = slotNumber(record.get(BOTTOM));
    // Every ancestor's place counts, so a grandchild stands inside its grandparent too; a chain
    // that comes back to a record it has passed (a script can link A under B under A) ends there.
    std::unordered_set<const void*> met{record.getArray().get()};
    for (Dynamic parent = record.get(PARENT); parent.isArray() && met.insert(parent.getArray().get()).second;
         parent = parent.get(PARENT)) {
        _GUIParent = parent;
        // Both edges move by the same amount, so the size is unaffected. A widget at 10 in a
        // parent at 100, itself inside one at 5, lands at 115.
        const double px = slotNumber(parent.get(X)), py = slotNumber(parent.get(Y));
        _x += px;
        _xp += px;
        _y += py;
        _yp += py;
    }
    _y2 = _TopMargin;
    _h = _yp - _y;
    _w = _xp - _x;
    const Dynamic props = record.get(PROPS);
    _Font1 = props.get(FONT1);
    _Font2 = props.get(FONT2);

    // Bitmap size in pixels: at the default _Scale of 2, a width of 100 gives 200. The fraction is
    // dropped, so a width of 0.4 becomes 0 and is turned away below.
    const std::int32_t side_w = whole(_w * _Scale), side_h = whole(_h * _Scale);
    if (side_w <= 0 || side_h <= 0) {
        gerr("Element \"" + name + "\" has no area to draw: " + std::to_string(side_w) + " x " +
             std::to_string(side_h) + " pixels");
        return;
    }
    try {
        _WidgetImage = Script::newImage(side_w, side_h);
    } catch (const std::exception& e) {
        gerr("Element \"" + name + "\": " + e.what());
        return;
    }
    // The script's bitmap sizes are scene units, the rectangles its own pixels: scaling them the
    // same way keeps the filled quarter and the border on one area at every engine scale.
    const double scale = engineScale();
    BDU::fillingOptions(props.get(BACKGROUND).asInt(), 1.0);
    BDU::drawRect(0, 0, _w * _Scale * scale, _h * _Scale * scale, _WidgetImage, false, true, false, 0, 1);
    const double border = slotNumber(props.get(BORDER_WIDTH));
    // A width of 0 or less, or one that can't be read as a number, means no border.
    if (border > 0) {
        BDU::strokeOptions(border, props.get(BORDER_COLOUR).asInt(), 1.0);
        BDU::drawRect(0, 0, _w * scale, _h * scale, _WidgetImage, true, false, false, 0, 0);
    }
    const Dynamic title = props.get(TITLE);
    const std::string text = title.isNull() ? std::string() : title.toString();
    if (!text.empty()) drawTitle(text);
    // Stored before the layer is looked up, so the record has its new bitmap even when there is no
    // layer to show it on.
    record.set(BITMAP, Dynamic(std::static_pointer_cast<platform::core::Object>(_WidgetImage)));

    auto* engine = Script::engine();
    const auto layer = engine ? std::dynamic_pointer_cast<com::quorbel::models::scene::Layer>(
                                    engine->getLayerByName(_RenderingLayer))
                              : nullptr;
    if (!layer) {
        gerr("Element \"" + name + "\": no layer \"" + _RenderingLayer + "\" to show it on");
        return;
    }
    _WidgetInstance = Dynamic(std::make_shared<com::quorbel::graphics::BitmapWrapper>(
        std::make_shared<platform::display::Bitmap>(_WidgetImage)));
    // The address of the record's array identifies the record, so two widgets of the same name
    // would still count as different owners.
    const void* key = record.getArray().get();
    for (auto& [owner, image] : shown) {
        if (owner != key) continue;
        Script::removeImage(image);
        image = _WidgetInstance;
        // Null marks that an entry was found and reused; otherwise a new one is added after the
        // loop. This keeps one entry per record.
        key = nullptr;
        break;
    }
    if (key) shown.emplace_back(key, _WidgetInstance);
    Script::attachImageToLayer(_WidgetInstance, layer, whole(_x), whole(_y), Script::MIDDLE);
}

// Relies on drawWidget having just set _w, _y2, both fonts and the bitmap. With neither font
// usable, nothing is drawn.
void GUI::drawTitle(const std::string& title) {
    _Title = title;
    const auto font1 = slotFont(_Font1), font2 = slotFont(_Font2);
    const auto measure = font1 ? font1 : font2;
    const double width =
        measure ? measure->font->getTextWidth(_Title, measure->letterSpacing, 1.0) : 0.0;
    const double scale = engineScale();
    // The measured width is divided by the engine scale to match _w: with _w 100, a text 160 wide
    // at scale 2 starts at (100 - 80) / 2 = 10. A title wider than the widget gets a negative
    // start.
    _x2 = (_w - width / scale) * 0.5;
    // The second face lies one unit lower, under the first; a missing face skips its pass.
    if (font2) Script::drawTextOnImage(_WidgetImage, _Title, whole(_x2), whole(_y2 + 1), font2);
    if (font1) Script::drawTextOnImage(_WidgetImage, _Title, whole(_x2), whole(_y2), font1);
    // Moves past the line just drawn: from a margin of 4, a font 32 high at scale 2 and a spacing
    // of 2 give 22. The next drawWidget starts again from _TopMargin.
    if (font1) _y2 += font1->getHeight() / scale + _VerticalLineSpacing;
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_714_714_SimpleGUI, "scripts.Design_714_714_SimpleGUI",
                      com::quorbel::behavior::SceneScript) {
    using B = scripts::Design_714_714_SimpleGUI;
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    // Instances made by name get no engine here; drawWidget asks Script::engine() when it needs
    // one.
    c.factory([](DynamicArray&) { return std::make_shared<B>(0, nullptr); });
    c.field("_RenderingLayer", &B::_RenderingLayer)
        .field("_GUIElements", &B::_GUIElements)
        .field("_GUIElement", &B::_GUIElement)
        .field("_GUIDisplayProperties", &B::_GUIDisplayProperties)
        .field("_DefaultBackgroundColor", &B::_DefaultBackgroundColor)
        .field("_DefaultBorderColor", &B::_DefaultBorderColor)
        .field("_DefaultBorderStroke", &B::_DefaultBorderStroke)
        .field("_DefaultFont", &B::_DefaultFont)
        .field("_Title", &B::_Title)
        .field("_DefaultFont2", &B::_DefaultFont2)
        .field("_x", &B::_x)
        .field("_y", &B::_y)
        .field("_w", &B::_w)
        .field("_h", &B::_h)
        .field("_x2", &B::_x2)
        .field("_y2", &B::_y2)
        .field("_TopMargin", &B::_TopMargin)
        .field("_VerticalLineSpacing", &B::_VerticalLineSpacing)
        .field("_WidgetImage", &B::_WidgetImage)
        .field("_WidgetInstance", &B::_WidgetInstance)
        .field("_Font1", &B::_Font1)
        .field("_Font2", &B::_Font2)
        .field("_Scale", &B::_Scale)
        .field("_GUIChild", &B::_GUIChild)
        .field("_GUIParent", &B::_GUIParent)
        .field("_xp", &B::_xp)
        .field("_yp", &B::_yp);
    // Texts arrive as text (null as ""), numbers as numbers (null 0); a short list reads on as null.
    auto text = [](const DynamicArray& a, std::size_t i) {
        return i < a.size() && !a[i].isNull() ? a[i].toString() : std::string();
    };
    auto number = [](const DynamicArray& a, std::size_t i) { return i < a.size() ? a[i].numberOrZero() : 0.0; };
    // The helpers are captured by value, since they are locals of this registration and the blocks
    // run after it has ended.
    c.rawMethod("_customBlock_add_widget", [=](B& s, DynamicArray& a) {
        s.addWidget(text(a, 0), number(a, 1), number(a, 2), number(a, 3), number(a, 4));
        return Dynamic();
    });
    // The one block with a result: the record itself, or null when the name is unknown. The others
    // return an empty value.
    c.rawMethod("_customBlock_get_widget_by_name",
                [=](B& s, DynamicArray& a) { return s.getWidgetByName(text(a, 0)); });
    c.rawMethod("_customBlock_set_widget_title", [=](B& s, DynamicArray& a) {
        s.setWidgetTitle(text(a, 0), text(a, 1));
        return Dynamic();
    });
    c.rawMethod("_customBlock_make_child", [=](B& s, DynamicArray& a) {
        s.makeChild(text(a, 0), text(a, 1));
        return Dynamic();
    });
    c.rawMethod("_customBlock_draw_widget", [=](B& s, DynamicArray& a) {
        s.drawWidget(text(a, 0));
        return Dynamic();
    });
}
