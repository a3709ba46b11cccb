/*
 * Keeps interface elements in a tree, puts their images on the display and gives scripts access to
 * them. A parent owns its children through shared pointers, while a child refers back weakly. show
 * wraps the image and hangs the wrapper into the parent's wrapper or, without a parent, into a
 * layer, so a parent must be shown before its children. Moves change only the stored coordinates,
 * which reach the display at the next show. Walks along the tree carry no loop guard, so both
 * links are checked when they are set.
 */
#include "isometric/ui/InterfaceElement.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/utils/KeyedTable.h"
#include "isometric/core/IsoFields.h"
#include "isometric/ui/Menu.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <limits>

using com::quorbel::Engine;
using com::quorbel::graphics::BitmapWrapper;

namespace {
// Callers add or subtract in 64 bits, where two 32-bit values cannot overflow, and then saturate
// here: 2147483647 moved by 10 stays 2147483647 instead of wrapping to a negative position.
std::int32_t clampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The tree's walks (showing, hiding, deleting down the children; positions up the parents) end
// only while neither link makes a loop, and scripts may set both by name.
bool holdsBelow(const InterfaceElement& from, const InterfaceElement* target) {
    // An element counts as below itself, so it cannot become its own child.
    if (&from == target) return true;
    return std::any_of(from.children.begin(), from.children.end(),
                       [&](const auto& c) { return c && holdsBelow(*c, target); });
}
bool holdsAbove(const std::shared_ptr<InterfaceElement>& from, const InterfaceElement* target) {
    // The start counts too, so an element cannot be its own parent. A null start gives false,
    // which lets a parent be cleared.
    for (auto p = from; p; p = p->parent.lock()) {
        if (p.get() == target) return true;
    }
    return false;
}
// Returns nothing, so a void caller can report and leave in one statement, before it has changed
// any link.
void traceLoop(const InterfaceElement& e, const char* link, const InterfaceElement& other) {
    TRACE("WARNING: InterfaceElement \"" + e.id + "\" cannot take \"" + other.id + "\" as its " + link +
          ": the tree would loop; nothing changed.");
}
}  // namespace

// Both coordinate pairs start equal. They part when moveChild shifts sx and sy alone, while moveBy
// shifts both pairs by the same amount.
InterfaceElement::InterfaceElement(std::string id, std::int32_t x, std::int32_t y)
    : id(std::move(id)), sx(x), sy(y), lx(x), ly(y) {}

std::shared_ptr<InterfaceElement> InterfaceElement::make(const std::string& id, std::int32_t x, std::int32_t y,
                                                         const std::shared_ptr<InterfaceElement>& parent) {
    auto e = std::make_shared<InterfaceElement>(id, x, y);
    if (parent) {
        // Both directions are linked here, because addChild sets only the downward one. The loop
        // check in addChild cannot refuse a new element: it has no children yet.
        e->parent = parent;
        parent->addChild(e);
    }
    return e;
}

void InterfaceElement::addChild(const std::shared_ptr<InterfaceElement>& child) {
    if (!child) return;
    // The question is whether this element already sits at or below the child, for then the new
    // link would close a loop. The child's parent link is left as it is, and a child added twice
    // is listed twice, so each walk visits it twice.
    if (holdsBelow(*child, this)) return traceLoop(*this, "child", *child);
    children.push_back(child);
}

// --- showing and hiding ---

void InterfaceElement::show() {
    // With a wrapper in place only the bitmap is exchanged and the wrapper keeps its place on the
    // display. A changed parent or layerID therefore takes effect only after a hide followed by a
    // show.
    if (imageInstance) {
        imageInstance->img->setBitmapData(image);
    } else {
        imageInstance = std::make_shared<BitmapWrapper>(std::make_shared<platform::display::Bitmap>(image));
        attachWrapper();
    }
    // Set at every show, also for a wrapper that exists already: this is how earlier moves reach
    // the display. The position is relative to the container the wrapper hangs in.
    imageInstance->set_imgX(sx);
    imageInstance->set_imgY(sy);
    imageInstance->set_smoothing(com::quorbel::Config::state().antialias);
    // The mode is only switched on here. After can_click is cleared, it goes with the old wrapper,
    // at the next hide and show.
    if (can_click) imageInstance->setButtonMode(true);
}

void InterfaceElement::attachWrapper() {
    // A parent takes precedence over layerID, even one without a wrapper: the child then stays
    // unattached and does not fall back to a layer. Showing the parent later does not attach it
    // either; the child needs a hide and a show of its own.
    if (auto p = parent.lock()) {
        if (p->imageInstance) {
            p->imageInstance->addChild(imageInstance);
        } else {
            TRACE("WARNING: Cannot show InterfaceElement \"" + id +
                  "\" to parent. Parent has no image instance. Be sure render( ) was called!");
        }
        return;
    }
    Engine* engine = Engine::get();
    std::shared_ptr<platform::display::DisplayObjectContainer> container;
    // −1 selects the HUD layer, which needs no entry in actorsPerLayer; other numbers are looked
    // up there, and has is asked before get. Without an engine, or with a null container, the
    // trace below is the result.
    if (engine && layerID == -1) {
        container = engine->hudLayer;
    } else if (engine && engine->actorsPerLayer && engine->actorsPerLayer->has(layerID)) {
        container = engine->actorsPerLayer->get(layerID);
    }
    if (container) {
        container->addChild(imageInstance);
    } else {
        // The wrapper stays unattached, as a child shown before its parent does.
        TRACE("WARNING: Cannot show InterfaceElement \"" + id + "\" on layer " + std::to_string(layerID) +
              ". No such layer.");
    }
}

void InterfaceElement::hide() {
    // An element being deleted skips the reset: kill sets the flag before it calls hide.
    if (tif && !is_deleting) tifReset();
    if (imageInstance) {
        // The container is null for a wrapper that was never attached, so hiding such an element
        // only drops the wrapper.
        if (auto* container = imageInstance->getParent()) container->removeChild(imageInstance);
    }
    // The next show builds a new wrapper because this one is gone. Children are not visited: they
    // keep their own wrappers, still hanging in the dropped one, and have to be hidden and shown
    // again to appear in the new one.
    imageInstance = nullptr;
}

void InterfaceElement::kill() {
    // Set before anything is hidden, so that code run by a child's hide already sees this element
    // as being deleted. Nothing here clears it again.
    is_deleting = true;
    // A copy: a field's or menu's code run by a hide may change the list.
    const auto tree = children;
    // Children go first, while this element still has its wrapper for theirs to be removed from.
    // The links stay: the parent still lists this element afterwards, and this one its children.
    for (const auto& child : tree) child->kill();
    hide();
}

// --- positions ---

void InterfaceElement::setPosition(std::int32_t nx, std::int32_t ny) {
    // The target is meant for lx and ly; sx and sy move by the same distance and keep their
    // offset. With lx = 10 and sx = 25, a new x of 100 is a move by 90 and gives lx = 100 and sx =
    // 115.
    moveBy(clampToInt32(std::int64_t(nx) - lx), clampToInt32(std::int64_t(ny) - ly));
}

// Children are not touched: their sx and sy are relative to this element, so they follow it on the
// screen.
void InterfaceElement::moveBy(std::int32_t dx, std::int32_t dy) {
    lx = clampToInt32(std::int64_t(lx) + dx);
    sx = clampToInt32(std::int64_t(sx) + dx);
    ly = clampToInt32(std::int64_t(ly) + dy);
    sy = clampToInt32(std::int64_t(sy) + dy);
}

// Shifts the display position of this element and of its whole subtree, but leaves lx and ly
// alone. A later setPosition therefore still measures from the place before this shift.
void InterfaceElement::moveChild(std::int32_t dx, std::int32_t dy) {
    sx = clampToInt32(std::int64_t(sx) + dx);
    sy = clampToInt32(std::int64_t(sy) + dy);
    for (const auto& child : children) child->moveChild(dx, dy);
}

std::int32_t InterfaceElement::screenX() const {
    // Summed in 64 bits and clamped once at the end, so a sum that leaves the 32-bit range on the
    // way up and returns is still exact. Only stored coordinates are used: the result does not
    // depend on the element being shown, and an offset of the layer is not included.
    std::int64_t total = sx;
    for (auto p = parent.lock(); p; p = p->parent.lock()) total += p->sx;
    return clampToInt32(total);
}

// The same walk as screenX, up to the first element without a living parent.
std::int32_t InterfaceElement::screenY() const {
    std::int64_t total = sy;
    for (auto p = parent.lock(); p; p = p->parent.lock()) total += p->sy;
    return clampToInt32(total);
}

// --- callables ---

InterfaceElement::Dyn InterfaceElement::callableOf(const std::shared_ptr<InterfaceElement>& element,
                                                   void (InterfaceElement::*op)()) {
    // Held weakly, because the callable may be stored in a field of the very element it calls, and
    // a strong pointer would then keep that element alive for good. Once the element is gone the
    // callable does nothing; during a call the locked pointer keeps it alive.
    std::weak_ptr<InterfaceElement> weak = element;
    return Dyn::function([weak, op](platform::core::DynamicArray&) {
        if (auto e = weak.lock()) ((*e).*op)();
        return Dyn();
    });
}

void InterfaceElement::runCallable(const Dyn& fn) {
    // A field that is null or holds something other than a function is passed over silently, so
    // callers need no test of their own.
    if (!fn.isFunction()) return;
    platform::core::DynamicArray none;
    // A copy: the callable may replace the field that holds it.
    const Dyn held = fn;
    held.call(none);
}

// --- registration ---

ORVINT_REGISTER_CLASS(InterfaceElement, "InterfaceElement", platform::core::Object) {
    // Construction by name goes through make, so a parent given as the fourth argument is linked
    // in both directions. Absent arguments arrive as null.
    c.factory([](platform::core::DynamicArray& args) {
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : platform::core::Dynamic(); };
        return InterfaceElement::make(arg(0).toString(), platform::core::fromDynamic<std::int32_t>(arg(1)),
                                      platform::core::fromDynamic<std::int32_t>(arg(2)),
                                      arg(3).getObjectAs<InterfaceElement>());
    });
    c.staticReadOnly("JUSTIFY_LEFT", &InterfaceElement::JUSTIFY_LEFT)
        .staticReadOnly("JUSTIFY_CENTER", &InterfaceElement::JUSTIFY_CENTER)
        .staticReadOnly("JUSTIFY_RIGHT", &InterfaceElement::JUSTIFY_RIGHT)
        .staticReadOnly("JUSTIFY_FULL", &InterfaceElement::JUSTIFY_FULL)
        .staticReadOnly("JUSTIFY_TOP", &InterfaceElement::JUSTIFY_TOP)
        .staticReadOnly("JUSTIFY_MIDDLE", &InterfaceElement::JUSTIFY_MIDDLE)
        .staticReadOnly("JUSTIFY_BOTTOM", &InterfaceElement::JUSTIFY_BOTTOM)
        .staticReadOnly("JUSTIFY_VERTFILL", &InterfaceElement::JUSTIFY_VERTFILL)
        .field("id", &InterfaceElement::id);
    // The member is a weak pointer, so the field has its own accessors: reading gives the living
    // parent, or null once it is gone.
    c.classInfo().addField(
        "parent",
        [](platform::core::Object& o) {
            return platform::core::Dynamic(static_cast<InterfaceElement&>(o).parent.lock());
        },
        [](platform::core::Object& o, const platform::core::Dynamic& v) {
            auto& e = static_cast<InterfaceElement&>(o);
            const auto p = v.getObjectAs<InterfaceElement>();
            // A true answer means p is not null, so it can be dereferenced for the trace. Setting
            // the parent by name does not enter the element in that parent's children; this takes
            // an addChild as well.
            if (holdsAbove(p, &e)) return traceLoop(e, "parent", *p);
            e.parent = p;
        });
    c.classInfo().addField(
        "children",
        [](platform::core::Object& o) { return platform::core::toDynamic(static_cast<InterfaceElement&>(o).children); },
        [](platform::core::Object& o, const platform::core::Dynamic& v) {
            auto& e = static_cast<InterfaceElement&>(o);
            // The old list goes before the new value is looked at, so a value that is no array
            // leaves the element without children. Children dropped this way are neither hidden
            // nor killed, and their parent link stays.
            e.children.clear();
            if (const auto items = v.getArray()) {
                for (const auto& item : *items) {
                    // Items that are no elements are skipped. addChild checks each one for a loop,
                    // so a refused item is traced while the rest of the list is still taken.
                    if (auto child = item.getObjectAs<InterfaceElement>()) e.addChild(child);
                }
            }
        });
    // These names are what scripts use, so a renamed member must keep its text here. The fields
    // are bound to the members without a setter of this class: a new sx, image or can_click
    // written by a script appears on the display at the next show.
    c.field("is_deleting", &InterfaceElement::is_deleting)
        .field("layerID", &InterfaceElement::layerID)
        .field("sx", &InterfaceElement::sx)
        .field("sy", &InterfaceElement::sy)
        .field("lx", &InterfaceElement::lx)
        .field("ly", &InterfaceElement::ly)
        .field("width", &InterfaceElement::width)
        .field("height", &InterfaceElement::height)
        .field("margin_top", &InterfaceElement::margin_top)
        .field("margin_bottom", &InterfaceElement::margin_bottom)
        .field("margin_left", &InterfaceElement::margin_left)
        .field("margin_right", &InterfaceElement::margin_right)
        .field("margin_title", &InterfaceElement::margin_title)
        .field("menu", &InterfaceElement::menu)
        .field("rwidth", &InterfaceElement::rwidth)
        .field("rheight", &InterfaceElement::rheight)
        .field("image", &InterfaceElement::image)
        .field("imageInstance", &InterfaceElement::imageInstance)
        .field("draw_background", &InterfaceElement::draw_background)
        .field("background_color", &InterfaceElement::background_color)
        .field("background_alpha", &InterfaceElement::background_alpha)
        .field("background_image", &InterfaceElement::background_image)
        .field("draw_border", &InterfaceElement::draw_border)
        .field("border_color", &InterfaceElement::border_color)
        .field("border_stroke", &InterfaceElement::border_stroke)
        .field("border_alpha", &InterfaceElement::border_alpha)
        .field("draw_mouseover", &InterfaceElement::draw_mouseover)
        .field("mouseover_color", &InterfaceElement::mouseover_color)
        .field("mouseover_alpha", &InterfaceElement::mouseover_alpha)
        .field("draw_mousedown", &InterfaceElement::draw_mousedown)
        .field("mousedown_color", &InterfaceElement::mousedown_color)
        .field("mousedown_alpha", &InterfaceElement::mousedown_alpha)
        .field("inputactive_color", &InterfaceElement::inputactive_color)
        .field("inputactive_alpha", &InterfaceElement::inputactive_alpha)
        .field("can_click", &InterfaceElement::can_click)
        .field("mouse_is_over", &InterfaceElement::mouse_is_over)
        .field("mouse_is_down", &InterfaceElement::mouse_is_down)
        .field("on_click", &InterfaceElement::on_click)
        .field("on_not_click", &InterfaceElement::on_not_click)
        .field("internal_on_click", &InterfaceElement::internal_on_click)
        .field("was_clicked", &InterfaceElement::was_clicked)
        .field("close_not_click", &InterfaceElement::close_not_click)
        .field("hide_not_click", &InterfaceElement::hide_not_click)
        .field("keyboardScroll", &InterfaceElement::keyboardScroll)
        .field("keyboardScroll2D", &InterfaceElement::keyboardScroll2D)
        .field("ks_row_dim", &InterfaceElement::ks_row_dim)
        .field("ks_col_dim", &InterfaceElement::ks_col_dim)
        .field("ks_row", &InterfaceElement::ks_row)
        .field("ks_col", &InterfaceElement::ks_col)
        .field("title", &InterfaceElement::title)
        .field("title_font", &InterfaceElement::title_font)
        .field("title_justify", &InterfaceElement::title_justify)
        .field("title_vjustify", &InterfaceElement::title_vjustify)
        .field("body", &InterfaceElement::body)
        .field("body_font", &InterfaceElement::body_font)
        .field("body_justify", &InterfaceElement::body_justify)
        .field("body_vjustify", &InterfaceElement::body_vjustify)
        .field("line_spacing", &InterfaceElement::line_spacing)
        .field("horizontal", &InterfaceElement::horizontal)
        .field("x", &InterfaceElement::x)
        .field("y", &InterfaceElement::y)
        .field("opens_menu", &InterfaceElement::opens_menu);
    // The helper takes the class builder as an argument, so the chain of calls ends before it and
    // starts again below.
    isometric_fields::weakListField(c, "menu_elements", &InterfaceElement::menu_elements);
    // The operations callable by name. attachWrapper, callableOf and runCallable are left out, and
    // make is reached through the factory above; an operation added to the class stays unknown to
    // scripts until it is listed here.
    c.field("tif", &InterfaceElement::tif)
        .field("cursorColor", &InterfaceElement::cursorColor)
        .field("bdata", &InterfaceElement::bdata)
        // ---- operations ----
        .method("attachToLayer", &InterfaceElement::attachToLayer)
        .method("addChild", &InterfaceElement::addChild)
        .method("render", &InterfaceElement::render)
        .method("show", &InterfaceElement::show)
        .method("hide", &InterfaceElement::hide)
        .method("kill", &InterfaceElement::kill)
        .method("setPosition", &InterfaceElement::setPosition)
        .method("moveBy", &InterfaceElement::moveBy)
        .method("moveChild", &InterfaceElement::moveChild)
        .method("screenX", &InterfaceElement::screenX)
        .method("screenY", &InterfaceElement::screenY)
        .method("getValue", &InterfaceElement::getValue)
        .method("getbdata", &InterfaceElement::getbdata)
        .method("setbdata", &InterfaceElement::setbdata)
        .method("renderInit", &InterfaceElement::renderInit)
        .method("renderBackground", &InterfaceElement::renderBackground)
        .method("renderNormal", &InterfaceElement::renderNormal)
        .method("renderTitle", &InterfaceElement::renderTitle)
        .method("renderBodyText", &InterfaceElement::renderBodyText)
        .method("fillRectangle", &InterfaceElement::fillRectangle)
        .method("drawRectangle", &InterfaceElement::drawRectangle)
        .method("drawLine", &InterfaceElement::drawLine)
        .method("addMenu", &InterfaceElement::addMenu)
        .method("getMenu", &InterfaceElement::getMenu)
        .method("addItemToMenu", &InterfaceElement::addItemToMenu)
        .method("addItemAndFunctionToMenu", &InterfaceElement::addItemAndFunctionToMenu)
        .method("addSubmenuToMenu", &InterfaceElement::addSubmenuToMenu)
        .method("menuItemWidth", &InterfaceElement::menuItemWidth)
        .method("menuItemHeight", &InterfaceElement::menuItemHeight)
        .method("renderMenu", &InterfaceElement::renderMenu)
        .method("renderMenuChildren", &InterfaceElement::renderMenuChildren)
        .method("openMenu", &InterfaceElement::openMenu)
        .method("closeSubmenus", &InterfaceElement::closeSubmenus)
        .method("hideNotClicked", &InterfaceElement::hideNotClicked)
        .method("deepClose", &InterfaceElement::deepClose)
        .method("closeChildren", &InterfaceElement::closeChildren)
        .method("renderTIF", &InterfaceElement::renderTIF)
        .method("makeTextInputField", &InterfaceElement::makeTextInputField)
        .method("updateTIFStart", &InterfaceElement::updateTIFStart)
        .method("activateTIF", &InterfaceElement::activateTIF)
        .method("deactivateTIF", &InterfaceElement::deactivateTIF)
        .method("setMouseHover", &InterfaceElement::setMouseHover)
        .method("setMouseDown", &InterfaceElement::setMouseDown)
        .method("doMouseReleased", &InterfaceElement::doMouseReleased)
        .method("doMouseNotClicked", &InterfaceElement::doMouseNotClicked)
        .method("ksFocusInit", &InterfaceElement::ksFocusInit)
        .method("focusFirstChild", &InterfaceElement::focusFirstChild)
        .method("focusLastChild", &InterfaceElement::focusLastChild)
        .method("focusNextChild", &InterfaceElement::focusNextChild)
        .method("focusPrevChild", &InterfaceElement::focusPrevChild)
        .method("focusUpChild", &InterfaceElement::focusUpChild)
        .method("focusDownChild", &InterfaceElement::focusDownChild)
        .method("focusLeftChild", &InterfaceElement::focusLeftChild)
        .method("focusRightChild", &InterfaceElement::focusRightChild)
        .method("focusRowColChild", &InterfaceElement::focusRowColChild);
}
