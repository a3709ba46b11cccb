/*
 * Holds the ordered child list of a container and keeps it in agreement with each child's parent
 * pointer. Insertions go through insertChild, which checks first, takes the child from its old
 * parent and then announces it to the stage's listeners; removals go through detach, which sends
 * no event. Reordering calls move entries without touching the parent pointers. Destruction and
 * bounds walk the tree with a limit on how deep they nest.
 */
#include "platform/display/DisplayObjectContainer.h"

#include "platform/core/Error.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <string>

namespace platform::display {

namespace {

// Freeing a tree frees each child from its parent's destructor, a stack frame a level. Past this
// many nested destructors the children wait in the outermost one's list instead, which frees
// them one after another: a chain of any depth is freed in bounded stack.
constexpr int NESTED_FREES = 64;

// One per thread, so trees freed on different threads do not mix. The list pointer refers to a
// local vector of the outermost destructor and is null when no such destructor is running.
struct Freeing {
    int depth = 0;
    std::vector<DisplayObjectPtr>* waiting = nullptr;  // the outermost destructor's list
};

Freeing& freeing() {
    // Plain data: usable from destructors that run at thread or program exit.
    static thread_local Freeing f;
    return f;
}

}  // namespace

// Nested destructors find the outermost one's list through freeing(). In a chain of 200 containers
// the 65th destructor sees depth 64 and hands the 66th to that list instead of freeing it; the
// outermost then frees it from a shallow stack.
DisplayObjectContainer::~DisplayObjectContainer() {
    // Children held elsewhere must not point at a dead parent.
    for (auto& c : children) c->parent = nullptr;
    Freeing& f = freeing();
    if (f.waiting && f.depth >= NESTED_FREES) {
        for (auto& c : children) f.waiting->push_back(std::move(c));
        return;
    }
    std::vector<DisplayObjectPtr> waiting;
    const bool outermost = f.waiting == nullptr;
    if (outermost) f.waiting = &waiting;
    ++f.depth;
    // Cleared here and not left to the member's own destruction, which would run after this body,
    // when the depth is already lowered and the list may be gone.
    children.clear();
    --f.depth;
    if (!outermost) return;
    // The list stays registered during this loop, so containers freed here count as nested and can
    // add to it. Each entry is taken out before it is freed because that may grow the vector.
    while (!waiting.empty()) {
        DisplayObjectPtr next = std::move(waiting.back());
        waiting.pop_back();
        next.reset();  // may add its own children to the list
    }
    f.waiting = nullptr;
}

DisplayObjectPtr DisplayObjectContainer::addChild(const DisplayObjectPtr& child) {
    // A newcomer goes behind the last child. A child already here leaves its slot first, so with
    // three children its top index is 2, not 3.
    int index = getNumChildren();
    if (child && child->parent == this) --index;  // moving to the top of its own list
    return insertChild(child, index, "addChild");
}

DisplayObjectPtr DisplayObjectContainer::addChildAt(const DisplayObjectPtr& child, int index) {
    return insertChild(child, index, "addChildAt");
}

DisplayObjectPtr DisplayObjectContainer::insertChild(const DisplayObjectPtr& child, int index, const char* caller) {
    const std::string who = caller;
    if (!child) throw core::Error(who + ": the child is null; pass a display object");
    const DisplayObject* self = this;
    // Starting at this container and walking up catches both cases, itself and an ancestor.
    // Without the check the parent links could form a ring, and walks such as getRoot would not
    // end.
    for (const DisplayObject* p = self; p; p = p->parent) {
        if (p == child.get()) {
            throw core::Error(who + ": the child is " + (p == self ? "this container itself" : "an ancestor of this container") +
                              ", which would make a loop; add it to a container outside its own subtree");
        }
    }
    const bool wasHere = child->parent == this;
    // The limit counts the list as it will be once the child has left its old place: with four
    // children a newcomer may use 0..4 and one of the four 0..3. The checks come before the first
    // change, so a throw leaves both containers as they were.
    const int limit = getNumChildren() - (wasHere ? 1 : 0);
    if (index < 0 || index > limit) {
        throw core::Error(who + ": index " + std::to_string(index) + " is outside 0.." + std::to_string(limit) +
                          "; use addChild to append");
    }
    DisplayObjectPtr keep = child;  // the old parent may hold the last reference
    if (auto* old = child->parent) {
        auto it = std::find(old->children.begin(), old->children.end(), child);
        if (it != old->children.end()) old->children.erase(it);
        child->parent = nullptr;
    }
    children.insert(children.begin() + index, keep);
    keep->parent = this;
    // A move within the same container sends no event. The call comes last because attached finds
    // the stage through the parent pointers, and listeners should meet a finished tree.
    if (!wasHere) attached(keep);
    return keep;
}

void DisplayObjectContainer::attached(const DisplayObjectPtr& child) {
    if (!getStage()) return;
    // Collect first: listeners may change the tree while they run.
    std::vector<DisplayObjectPtr> subtree{child};
    // The vector grows while it is walked, so the size is read again at each step and entries are
    // reached by index. Parents come before their children. The shared pointers keep the collected
    // objects alive even if a listener removes them.
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(subtree[i].get())) {
            subtree.insert(subtree.end(), c->children.begin(), c->children.end());
        }
    }
    for (auto& o : subtree) {
        events::Event e(events::Event::ADDED_TO_STAGE);
        o->dispatchEvent(e);
    }
}

// The index must be valid; the callers see to that. The local pointer keeps the child alive after
// the erase, which may drop the last other reference, so its parent can still be cleared.
void DisplayObjectContainer::detach(std::size_t index) {
    DisplayObjectPtr child = children[index];
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent = nullptr;
}

DisplayObjectPtr DisplayObjectContainer::removeChild(const DisplayObjectPtr& child) {
    // A child of another container is handed back untouched, still attached where it was.
    if (!child || child->parent != this) return child;
    detach(static_cast<std::size_t>(getChildIndex(child.get())));
    return child;
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= getNumChildren()) return nullptr;
    DisplayObjectPtr child = children[static_cast<std::size_t>(index)];
    detach(static_cast<std::size_t>(index));
    return child;
}

void DisplayObjectContainer::removeChildren(int beginIndex, int endIndex) {
    // Both ends are inclusive and cut to the list, so 2 to 100 with five children removes 4, 3 and
    // 2. Going from the back keeps the lower indices valid after each erase.
    beginIndex = std::max(beginIndex, 0);
    endIndex = std::min(endIndex, getNumChildren() - 1);
    for (int i = endIndex; i >= beginIndex; --i) detach(static_cast<std::size_t>(i));
}

// Compares addresses. A null argument gives -1, because insertChild lets no null into the list.
int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObjectPtr& child, int index) {
    const int from = getChildIndex(child.get());
    if (from < 0) return;
    // The index is the place after the move: in A, B, C, D moving A to 2 gives B, C, A, D. Values
    // outside the list go to the nearest end.
    index = std::clamp(index, 0, getNumChildren() - 1);
    if (index == from) return;
    DisplayObjectPtr keep = children[static_cast<std::size_t>(from)];
    children.erase(children.begin() + from);
    children.insert(children.begin() + index, keep);
}

// Brings the listed children to the front in list order and keeps the rest in theirs: A, B, C, D
// with C, A listed becomes C, A, B, D. The marks replace a search per child, so the work grows
// with the two lengths added, not multiplied.
void DisplayObjectContainer::placeFirst(const std::vector<DisplayObjectPtr>& listed) {
    // Marks: 1 a listed child not yet placed, 2 placed; every mark is back to 0 at the end.
    std::size_t first = 0;
    // Nulls and children of other containers are passed over, and a repeated entry counts once
    // because its mark is already set.
    for (const auto& c : listed) {
        if (c && c->parent == this && c->placeMark == 0) {
            c->placeMark = 1;
            ++first;
        }
    }
    if (first == 0) return;
    // The others to the back, in their order (the listed ones are held by `listed` meanwhile).
    std::size_t to = children.size();
    // Walking from the back, the write position is at or behind the read position, so no child
    // still to be read is overwritten. This leaves exactly `first` slots free at the front.
    for (std::size_t from = children.size(); from-- > 0;) {
        if (children[from]->placeMark == 0) children[--to] = std::move(children[from]);
    }
    std::size_t at = 0;
    for (const auto& c : listed) {
        // Mark 2 stops a repeated entry from taking a second slot, which would overwrite one of
        // the others.
        if (c && c->parent == this && c->placeMark == 1) {
            c->placeMark = 2;
            children[at++] = c;
        }
    }
    // The marked children now fill the first slots, so clearing these covers every mark set above.
    for (std::size_t k = 0; k < first; ++k) children[k]->placeMark = 0;
}

void DisplayObjectContainer::swapChildren(const DisplayObjectPtr& a, const DisplayObjectPtr& b) {
    const int i = getChildIndex(a.get()), j = getChildIndex(b.get());
    // Both must be children of this container, otherwise nothing moves.
    if (i < 0 || j < 0) return;
    std::swap(children[static_cast<std::size_t>(i)], children[static_cast<std::size_t>(j)]);
}

void DisplayObjectContainer::swapChildrenAt(int i, int j) {
    const int n = getNumChildren();
    if (i < 0 || j < 0 || i >= n || j >= n) return;
    std::swap(children[static_cast<std::size_t>(i)], children[static_cast<std::size_t>(j)]);
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= getNumChildren()) return nullptr;
    return children[static_cast<std::size_t>(index)];
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(const std::string& childName) const {
    // Looks at direct children, not deeper, and the lowest one wins when names repeat.
    for (const auto& c : children) {
        if (c->getName() == childName) return c;
    }
    return nullptr;
}

bool DisplayObjectContainer::contains(const DisplayObject* obj) const {
    // The walk starts at the object itself, so a container contains itself; null gives false.
    for (const DisplayObject* p = obj; p; p = p->parent) {
        if (p == this) return true;
    }
    return false;
}

geom::Rectangle DisplayObjectContainer::boundsThrough(const geom::Matrix& m) const { return boundsBelow(m, 0); }

geom::Rectangle DisplayObjectContainer::boundsBelow(const geom::Matrix& m, int depth) const {
    // A scroll rectangle clips the children too, so they cannot enlarge the box and are not
    // visited.
    if (getScrollRect()) return DisplayObject::boundsThrough(m);
    geom::Rectangle r = DisplayObject::boundsThrough(m);
    // What the renderer leaves out adds nothing.
    if (depth + 1 >= MAX_DEPTH) return r;
    for (const auto& c : children) {
        geom::Matrix cm = c->getTransformMatrix();
        // The child's own matrix applies first, then the path above it, which maps the child's
        // coordinates directly into the target space.
        cm.concat(m);
        const auto* inner = dynamic_cast<const DisplayObjectContainer*>(c.get());
        // Containers are entered through boundsBelow to pass the depth on; boundsThrough would
        // start counting from 0 again and the depth limit would not hold.
        r = r.unionWith(inner ? inner->boundsBelow(cm, depth + 1) : c->boundsThrough(cm));
    }
    return r;
}

}  // namespace platform::display
