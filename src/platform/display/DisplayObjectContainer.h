// A display object with ordered children, drawn in index order (later on top). It owns its
// children; a child added here leaves its previous parent. Adding under the stage dispatches
// "addedToStage" on the child and every descendant.
#pragma once

#include "platform/display/InteractiveObject.h"

#include <limits>
#include <memory>
#include <vector>

namespace platform::display {

class DisplayObjectContainer : public InteractiveObject {
public:
    // The walks over a tree that recurse (drawing, bounds, the stage's frame hooks) go this many
    // levels deep, counting the objects they start from (the stage's children for a frame);
    // deeper objects are left out, and the renderer says which. A script may build a chain of
    // any depth, and a stack frame a level would overflow the stack.
    static constexpr int MAX_DEPTH = 1000;

    DisplayObjectContainer() : InteractiveObject(Kind::CONTAINER) {}
    ~DisplayObjectContainer() override;

    // Both return the child. A null child, or adding an ancestor (or the container itself),
    // throws core::Error.
    DisplayObjectPtr addChild(const DisplayObjectPtr& child);
    // index 0..numChildren (0..numChildren - 1 for a child already here); outside it throws
    // core::Error naming the index and the range.
    DisplayObjectPtr addChildAt(const DisplayObjectPtr& child, int index);
    // Not a child: nothing happens, the argument comes back.
    DisplayObjectPtr removeChild(const DisplayObjectPtr& child);
    // Outside the list: null.
    DisplayObjectPtr removeChildAt(int index);
    // Removes children beginIndex..endIndex inclusive (clamped).
    void removeChildren(int beginIndex = 0, int endIndex = std::numeric_limits<int>::max());
    // -1 when not a child.
    int getChildIndex(const DisplayObject* child) const;
    int getChildIndex(const DisplayObjectPtr& child) const { return getChildIndex(child.get()); }
    // Moves a child to the index (clamped to the list); nothing for a non-child.
    void setChildIndex(const DisplayObjectPtr& child, int index);
    // The listed children first, in list order, and the other children after them in their
    // own order; a repeat keeps its first place, a non-child (or null) is skipped. One pass over
    // both lists, where a setChildIndex(child, 0) each, last first, costs a search each.
    void placeFirst(const std::vector<DisplayObjectPtr>& listed);
    // Nothing unless both are children.
    void swapChildren(const DisplayObjectPtr& a, const DisplayObjectPtr& b);
    void swapChildrenAt(int i, int j);
    int getNumChildren() const { return static_cast<int>(children.size()); }
    // Null outside the list.
    DisplayObjectPtr getChildAt(int index) const;
    DisplayObjectPtr getChildByName(const std::string& childName) const;
    // True for the container itself and every descendant.
    bool contains(const DisplayObject* obj) const;
    bool contains(const DisplayObjectPtr& obj) const { return contains(obj.get()); }

    bool getMouseChildren() const { return mouseChildren; }
    void setMouseChildren(bool v) { mouseChildren = v; }

    // Direct access for the renderer: no copy per frame.
    const std::vector<DisplayObjectPtr>& getChildren() const { return children; }

protected:
    explicit DisplayObjectContainer(Kind kind) : InteractiveObject(kind) {}
    geom::Rectangle boundsThrough(const geom::Matrix& m) const override;

private:
    // Its bounds with its children's, `depth` levels below the object asked.
    geom::Rectangle boundsBelow(const geom::Matrix& m, int depth) const;
    void detach(std::size_t index);
    // addChild and addChildAt; `caller` names the operation in error messages.
    DisplayObjectPtr insertChild(const DisplayObjectPtr& child, int index, const char* caller);
    void attached(const DisplayObjectPtr& child);

    std::vector<DisplayObjectPtr> children;
    bool mouseChildren = true;
};

using DisplayObjectContainerPtr = std::shared_ptr<DisplayObjectContainer>;

}  // namespace platform::display
