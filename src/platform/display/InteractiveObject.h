// A display object that can take input focus. The engine does its own hit testing, so this
// only stores the flags callers set.
#pragma once

#include "platform/display/DisplayObject.h"

namespace platform::display {

class InteractiveObject : public DisplayObject {
public:
    InteractiveObject() : DisplayObject(Kind::PLAIN) {}

    bool getMouseEnabled() const { return mouseEnabled; }
    void setMouseEnabled(bool v) { mouseEnabled = v; }
    bool getDoubleClickEnabled() const { return doubleClickEnabled; }
    void setDoubleClickEnabled(bool v) { doubleClickEnabled = v; }
    bool getTabEnabled() const { return tabEnabled; }
    void setTabEnabled(bool v) { tabEnabled = v; }

protected:
    explicit InteractiveObject(Kind kind) : DisplayObject(kind) {}

private:
    bool mouseEnabled = true;
    bool doubleClickEnabled = false;
    bool tabEnabled = false;
};

}  // namespace platform::display
