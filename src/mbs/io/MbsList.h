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
        Walk(T* view, int at, int size, int index) : view(view), at(at), size(size), index(index) {}
        T* operator*() const {
            view->place(at);
            return view;
        }
        Walk& operator++() {
            // Inside a list checked to lie in the file, which is at most INT32_MAX bytes: no
            // element's end passes the int range.
            at += size;
            ++index;
            return *this;
        }
        bool operator!=(const Walk& end) const { return index != end.index; }

    private:
        T* view;
        int at;
        int size;
        int index;
    };
    Walk begin() { return Walk(static_cast<T*>(obj.get()), firstElementAddress(), elementSize, 0); }
    Walk end() { return Walk(static_cast<T*>(obj.get()), 0, 0, _length); }
};

}  // namespace mbs::io
