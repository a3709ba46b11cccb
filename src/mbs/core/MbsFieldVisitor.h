// Visits every field of a record view through its generated getters, in field order (parent's
// fields first): MbsObject::visitFields. For walks that must read what the engine's views read,
// such as the reader's fuzz target and the tests that hold the views to the JSON form.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Dynamic.h"

namespace mbs::io {
class MbsList;
class MbsIntList;
class MbsFloatList;
class MbsStringList;
class MbsBoolList;
class MbsDynamicList;
}  // namespace mbs::io

namespace mbs::core {

class MbsField;
class MbsObject;

class MbsFieldVisitor {
public:
    virtual ~MbsFieldVisitor() = default;
    virtual void value(const MbsField&, bool) {}
    virtual void value(const MbsField&, int32_t) {}
    virtual void value(const MbsField&, double) {}
    virtual void value(const MbsField&, const std::string&) {}
    virtual void dynamic(const MbsField&, const platform::core::Dynamic&) {}
    // An inline record: the child view, placed.
    virtual void record(const MbsField&, MbsObject&) {}
    // List fields: the cursor, rewound; an absent list has length 0.
    virtual void list(const MbsField&, mbs::io::MbsList&) {}
    virtual void list(const MbsField&, mbs::io::MbsIntList&) {}
    virtual void list(const MbsField&, mbs::io::MbsFloatList&) {}
    virtual void list(const MbsField&, mbs::io::MbsStringList&) {}
    virtual void list(const MbsField&, mbs::io::MbsBoolList&) {}
    virtual void list(const MbsField&, mbs::io::MbsDynamicList&) {}
};

}  // namespace mbs::core
