/*
 * Turns positional argument lists into interface elements that InterfaceManager keeps under names
 * the caller chooses. The registered wrappers at the end pass a list to one method, which creates
 * the element, sets its size, font and text, and renders it last. The child builders share
 * kitChild for their first six arguments and read a text, where they take one, from slot 6. The
 * shared state is the font loaded by init and the layer, so init has to run before a block that
 * draws text.
 */
#include "scripts/editor/Design_715_715_MapEditorUIHelper.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Font.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/ClassBuilder.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using IM = InterfaceManager;
using UIHelper = Design_715_715_MapEditorUIHelper;

namespace {

// A null slot reads as empty text just as a missing one does, so a caller may leave a gap in the
// middle of the list.
std::string kitText(const DynamicArray& args, std::size_t i) {
    return i < args.size() && !args[i].isNull() ? args[i].toString() : std::string();
}
// Cut toward zero: 10.9 is 10, -3.7 is -3.
std::int32_t kitWhole(const DynamicArray& args, std::size_t i) { return i < args.size() ? args[i].asInt() : 0; }

std::shared_ptr<com::quorbel::models::Font> kitFont(const Dynamic& d) {
    return d.getObjectAs<com::quorbel::models::Font>();
}

// A kitChild at (x, y) of its parent, w x h: the arguments name, parent, x, y, w, h.
std::string kitChild(const DynamicArray& args) {
    const std::string name = kitText(args, 0);
    // Creation comes first because the setters below find the element by its name.
    IM::createChildInterfaceElementWithName(kitWhole(args, 2), kitWhole(args, 3), name, kitText(args, 1),
                                            IM::TYPEID_NORMAL);
    IM::setSizeWidth(name, kitWhole(args, 4));
    IM::setSizeHeight(name, kitWhole(args, 5));
    return name;
}

// An id that yields no font becomes a null Dynamic, not a Dynamic wrapped around an empty pointer.
Dynamic kitFontValue(std::int32_t id) {
    const auto f = Script::getFont(id);
    return f ? Dynamic(std::static_pointer_cast<platform::core::Object>(f)) : Dynamic();
}

}  // namespace

UIHelper::Design_715_715_MapEditorUIHelper(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    // The values repeat the field names registered at the end of the file; rename them together.
    nameMap["Editor Font 2"] = "_EditorFont2";
    nameMap["Editor Font"] = "_EditorFont";
    nameMap["x"] = "_x";
    nameMap["y"] = "_y";
    nameMap["w"] = "_w";
    nameMap["h"] = "_h";
    nameMap["Layer"] = "_Layer";
}

// Overwrites both fonts, so a value put in these fields before init is lost.
void UIHelper::init() {
    _EditorFont = kitFontValue(1304);
    _EditorFont2 = kitFontValue(1305);
}

void UIHelper::forwardMessage(const std::string&) {}

// A dialog has no parent argument, so its slots after the name sit one lower than in kitChild:
// width is 3 and the title 5. The layer comes from the field, not from the list.
void UIHelper::makeDialog(const DynamicArray& args) {
    const std::string name = kitText(args, 0);
    // Any negative layer is the HUD; -0.5 too, which a cut toward zero would make 0.
    const bool hud = _Layer < 0 || !std::isfinite(_Layer);
    // A finite layer from 0 up is floored, so 6.9 gives 6. NaN and the infinities count as HUD and
    // never reach the conversion.
    const std::int32_t layer = hud ? -1 : platform::core::truncTo<std::int32_t>(std::floor(_Layer));
    IM::createInterfaceElementWithName(kitWhole(args, 1), kitWhole(args, 2), name, layer, IM::TYPEID_NORMAL);
    IM::setSizeWidth(name, kitWhole(args, 3));
    IM::setSizeHeight(name, kitWhole(args, 4));
    IM::setTitleFont(name, kitFont(_EditorFont));
    IM::setTitleText(name, kitText(args, 5));
    IM::renderElement(name);
}

// Styles the body where label and button style the title. Slot 6 is the text the field starts
// with.
void UIHelper::input(const DynamicArray& args, std::int32_t kind) {
    const std::string name = kitChild(args);
    IM::setBodyFont(name, kitFont(_EditorFont));
    IM::setBodyJustifyV(name, 1);
    IM::setClick(name, true);
    IM::makeTextInputField(name, kitText(args, 6), Dynamic(kind));
    IM::setColorInputActive(name, IM::COLOR_TYPING_DARK);
    IM::renderElement(name);
}

void UIHelper::label(const DynamicArray& args, std::int32_t vertical) {
    const std::string name = kitChild(args);
    // Parameter 6 is the border size, so a label has none.
    IM::setParameter(6, name, 0);
    IM::setTitleFont(name, kitFont(_EditorFont));
    IM::setTitleJustifyH(name, 0);
    IM::setTitleJustifyV(name, vertical);
    IM::setTitleText(name, kitText(args, 6));
    IM::renderElement(name);
}

// Makes the element clickable but attaches no action: the sender must call setMouseFunction
// afterwards, as the sound editor does for its update button.
void UIHelper::button(const DynamicArray& args) {
    const std::string name = kitChild(args);
    IM::setTitleFont(name, kitFont(_EditorFont));
    IM::setTitleText(name, kitText(args, 6));
    IM::setTitleJustifyV(name, 1);
    IM::setClick(name, true);
    IM::renderElement(name);
}

void UIHelper::blank(const DynamicArray& args) { IM::renderElement(kitChild(args)); }

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_715_715_MapEditorUIHelper, "scripts.Design_715_715_MapEditorUIHelper",
                      com::quorbel::behavior::SceneScript) {
    using B = scripts::Design_715_715_MapEditorUIHelper;
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    // The engine is null here, so the constructor body must not depend on one.
    c.factory([](DynamicArray&) { return std::make_shared<B>(0, nullptr); });
    c.field("_EditorFont2", &B::_EditorFont2)
        .field("_EditorFont", &B::_EditorFont)
        .field("_x", &B::_x)
        .field("_y", &B::_y)
        .field("_w", &B::_w)
        .field("_h", &B::_h)
        .field("_Layer", &B::_Layer);
    // The sender's list arrives spread into the arguments; a short list reads "" and 0 after its end.
    auto add = [&](const char* block, void (*fn)(B&, const DynamicArray&)) {
        // The wrapper outlives this registration, so it copies fn. As fn is a plain function
        // pointer, the lambdas below cannot capture anything.
        c.rawMethod(std::string("_customBlock_") + block, [fn](B& self, DynamicArray& args) {
            fn(self, args);
            return Dynamic();
        });
    };
    // Block names mix upper and lower case and must match the sender's spelling exactly.
    add("MEUI_MakeDialog", [](B& s, const DynamicArray& a) { s.makeDialog(a); });
    add("meui_input", [](B& s, const DynamicArray& a) { s.input(a, B::KIND_ANY); });
    add("meui_num_input", [](B& s, const DynamicArray& a) { s.input(a, B::KIND_NUMBER); });
    // The two label blocks differ only in the vertical justification they pass.
    add("meui_label", [](B& s, const DynamicArray& a) { s.label(a, 1); });
    add("MEUI_label2", [](B& s, const DynamicArray& a) { s.label(a, 0); });
    add("meui_button", [](B& s, const DynamicArray& a) { s.button(a); });
    add("MEUI_blank", [](B& s, const DynamicArray& a) { s.blank(a); });
}
