// Cursor over a list of records: hands out one element view, re-addressed at every step, so
// callers copy what they keep. MbsRecordList<T> is the same cursor with a typed element view.
#pragma once

#include <memory>

#include "mbs/io/MbsListBase.h"

namespace mbs::io {

class MbsList : public MbsListBase {
public:
    MbsList(MbsIO* source, mbs::core::MbsType* elementType, std::shared_ptr<mbs::core::MbsObject> element)
        : MbsListBase(source, elementType), obj(std::move(element)) {}

    // The element view, moved to the current element; the same object on every call.
    mbs::core::MbsObject* getNextObject() {
        obj->setAddress(take());
        return obj.get();
    }

    std::shared_ptr<mbs::core::MbsObject> obj;
};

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
