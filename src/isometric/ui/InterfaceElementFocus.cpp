// `InterfaceElement`: hover, press and release marks, and the keyboard focus over its children.
// The focus mark is the hover mark of one list or grid item; only a real change redraws.
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceManager.h"

// An element with can_click off takes no mark at all, so the focus methods below pass over such an
// item without effect. The equality test keeps repeated calls from redrawing.
void InterfaceElement::setMouseHover(bool flag) {
    if (!can_click || mouse_is_over == flag) return;
    mouse_is_over = flag;
    render();
    show();
}

void InterfaceElement::setMouseDown(bool flag) {
    if (!can_click) return;
    // A hover mark is dropped whatever the flag, so even setMouseDown(false) on a hovered element
    // changes state and redraws.
    if (mouse_is_over) {
        mouse_is_over = false;
        mouse_is_down = flag;
    } else if (mouse_is_down != flag) {
        mouse_is_down = flag;
    } else {
        return;
    }
    render();
    show();
}

void InterfaceElement::doMouseReleased(bool fire) {
    if (!can_click) return;
    // Recorded even when fire is false, and before the callables run, so they can already read it.
    InterfaceManager::state().last_ie_clicked = id;
    if (mouse_is_over) {
        mouse_is_over = false;
        mouse_is_down = false;
        render();
        show();
    } else if (mouse_is_down) {
        mouse_is_down = false;
        render();
        show();
    }
    if (!fire) return;
    // Held: a callable may delete this element.
    const auto self = std::static_pointer_cast<InterfaceElement>(shared_from_this());
    // The order matters for a built menu item: its own action runs first, then internal_on_click
    // closes the submenus.
    runCallable(on_click);
    runCallable(internal_on_click);
}

// There is no can_click test here because built submenu lists have it off and still need this call
// to hide themselves.
void InterfaceElement::doMouseNotClicked() { runCallable(on_not_click); }

// --- keyboard focus ---

std::vector<std::shared_ptr<InterfaceElement>> InterfaceElement::listItems() const {
    // Child order is kept, and it is the order in which the focus steps.
    std::vector<std::shared_ptr<InterfaceElement>> out;
    for (const auto& c : children) {
        if (c->keyboardScroll) out.push_back(c);
    }
    return out;
}

std::vector<std::shared_ptr<InterfaceElement>> InterfaceElement::gridItems() const {
    std::vector<std::shared_ptr<InterfaceElement>> out;
    for (const auto& c : children) {
        if (c->keyboardScroll2D) out.push_back(c);
    }
    return out;
}

// A grid item at row 0, column 0 takes the mark and ends the scan, leaving later children
// untouched. Otherwise the first list item is marked and the other list items are cleared.
void InterfaceElement::ksFocusInit() {
    bool firstListItem = true;
    const auto items = children;
    for (const auto& c : items) {
        if (c->keyboardScroll2D && c->ks_row == 0 && c->ks_col == 0) {
            c->setMouseHover(true);
            return;
        }
        if (c->keyboardScroll) {
            c->setMouseHover(firstListItem);
            firstListItem = false;
        }
    }
}

void InterfaceElement::focusFirstChild() {
    const auto items = listItems();
    for (std::size_t i = 0; i < items.size(); ++i) items[i]->setMouseHover(i == 0);
}

void InterfaceElement::focusLastChild() {
    const auto items = listItems();
    for (const auto& item : items) item->setMouseHover(false);
    if (!items.empty()) items.back()->setMouseHover(true);
}

// The loop tests items[i - 1], so a mark on the last item is never matched and falls through to
// the first, as does no mark at all. With three items, a mark on 0 moves to 1 and a mark on 2
// wraps to 0.
void InterfaceElement::focusNextChild() {
    if (children.empty()) return;
    const auto items = listItems();
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (!items[i - 1]->mouse_is_over) continue;
        items[i]->setMouseHover(true);
        for (std::size_t j = 0; j < items.size(); ++j) {
            if (j != i) items[j]->setMouseHover(false);
        }
        return;
    }
    focusFirstChild();
}

void InterfaceElement::focusPrevChild() {
    if (children.empty()) return;
    const auto items = listItems();
    std::ptrdiff_t target = -1;
    // The size stands for "no mark found".
    std::size_t marked = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->mouse_is_over) {
            marked = i;
            break;
        }
    }
    if (marked == items.size()) target = static_cast<std::ptrdiff_t>(items.size()) - 1;
    else target = static_cast<std::ptrdiff_t>(marked) - 1;
    // Reached from a mark on item 0 (0 - 1 = -1), which wraps to the end, or with no list items,
    // where focusLastChild does nothing.
    if (target < 0) {
        focusLastChild();
        return;
    }
    items[static_cast<std::size_t>(target)]->setMouseHover(true);
    for (std::size_t j = 0; j < items.size(); ++j) {
        if (static_cast<std::ptrdiff_t>(j) != target) items[j]->setMouseHover(false);
    }
}

bool InterfaceElement::focusRowColChild(std::int32_t row, std::int32_t col) {
    const auto items = gridItems();
    bool found = false;
    for (const auto& item : items) found = found || (item->ks_row == row && item->ks_col == col);
    // Checked before any mark changes, so a gap in the grid leaves the focus where it was.
    if (!found) return false;
    for (const auto& item : items) item->setMouseHover(item->ks_row == row && item->ks_col == col);
    return true;
}

namespace {
// The first marked grid item moved by (dr, dc) inside its own copy of the grid size.
void moveGridFocus(InterfaceElement& container, std::int32_t dr, std::int32_t dc) {
    if (container.children.empty()) return;
    for (const auto& c : container.children) {
        if (!c->keyboardScroll2D || !c->mouse_is_over) continue;
        // Widened so that a step from the largest 32-bit index cannot overflow before the range
        // tests.
        const std::int64_t row = std::int64_t(c->ks_row) + dr;
        const std::int64_t col = std::int64_t(c->ks_col) + dc;
        if (row < 0 || col < 0) return;
        // The grid does not wrap: with ks_row_dim 3, moving down from row 2 gives 3 and stops.
        if (dr > 0 && row >= c->ks_row_dim) return;
        if (dc > 0 && col >= c->ks_col_dim) return;
        container.focusRowColChild(static_cast<std::int32_t>(row), static_cast<std::int32_t>(col));
        return;
    }
}
}  // namespace

// Without a marked grid item these four do nothing; the first mark must come from ksFocusInit or a
// hover.
void InterfaceElement::focusUpChild() { moveGridFocus(*this, -1, 0); }
void InterfaceElement::focusDownChild() { moveGridFocus(*this, 1, 0); }
void InterfaceElement::focusLeftChild() { moveGridFocus(*this, 0, -1); }
void InterfaceElement::focusRightChild() { moveGridFocus(*this, 0, 1); }
