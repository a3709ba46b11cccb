// Cursor over a list of records: hands out one element view, re-addressed at every step, so
// callers copy what they keep. MbsRecordList<T> (MbsRecordList.h) is the same cursor with a typed
// element view.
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

}  // namespace mbs::io
