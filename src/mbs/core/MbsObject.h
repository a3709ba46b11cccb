// The base of every record view and list cursor: a data source and one absolute byte address.
// Views read lazily through the data source; the data source must outlive every view made on it.
#pragma once

#include "platform/core/Object.h"

namespace mbs::io {
class MbsIO;
}

namespace mbs::core {

class MbsType;

class MbsObject : public platform::core::Object {
public:
    // `source` is not owned.
    explicit MbsObject(mbs::io::MbsIO* source) : data(source) {}
    MbsObject(const MbsObject&) = delete;
    MbsObject& operator=(const MbsObject&) = delete;

    virtual void setAddress(int value) { address = value; }
    // The record type of the view; list cursors and the base have none and raise.
    virtual MbsType* getMbsType() const;
    // Writer side: points the view at new space of its record type's size (on a reader, raises).
    void allocateNew();

    mbs::io::MbsIO* getMbs() const { return data; }
    int getAddress() const { return address; }

protected:
    mbs::io::MbsIO* data;
    int address = 0;
};

}  // namespace mbs::core
