// The record-list cursor with a typed element view (MbsRecordList<T>), which also walks as a
// range: `for (T* record : list)`.
#pragma once

#include "mbs/io/MbsList.h"

#include <memory>

namespace mbs::io {

template <class T>
class MbsRecordList : public MbsList {
public:
    explicit MbsRecordList(MbsIO* source) : MbsList(source, T::recordType(), std::make_shared<T>(source)) {}

    // The element view checks its record once here; its field reads are then plain loads.
    T* getNextObject() {
        T* view = static_cast<T*>(obj.get());
        view->place(take());
        return view;
    }

    // `for (T* record : list)` walks the elements from the first, placing the element view on
    // each as getNextObject does, without moving the cursor: the walk's place and count are the
    // loop's own values, which the compiler keeps in registers, where a cursor's lie in memory
    // that every step writes.
    class Walk {
    public:
        Walk(T* view, int at, int size, int left) : view(view), at(at), size(size), left(left) {}
        T* operator*() const {
            view->place(at);
            return view;
        }
        Walk& operator++() {
            // Inside a list checked to lie in the file, which is at most INT32_MAX bytes: no
            // element's end passes the int range.
            at += size;
            --left;
            return *this;
        }
        // Counts down to the end's 0, so that the test is the decrement's own: a count up to the
        // length keeps one more value live, and the loop's registers cannot hold it.
        bool operator!=(const Walk& end) const { return left != end.left; }

    private:
        T* view;
        int at;
        int size;
        int left;
    };
    Walk begin() { return Walk(static_cast<T*>(obj.get()), firstElementAddress(), elementSize, _length); }
    Walk end() { return Walk(static_cast<T*>(obj.get()), 0, 0, 0); }
};

}  // namespace mbs::io
