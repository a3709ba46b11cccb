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
};

}  // namespace mbs::io
