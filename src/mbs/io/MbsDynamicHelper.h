// Reads and writes dynamic slots: 8 bytes holding a typecode and then the value itself or the
// address of a list or record. Record fields of type dynamic, dynamic lists and the header's root
// go through here.
#pragma once

#include <memory>
#include <unordered_map>

#include "mbs/core/MbsObject.h"
#include "mbs/core/MbsType.h"
#include "platform/core/Dynamic.h"

namespace mbs::io {

class MbsIO;

class MbsDynamicHelper {
public:
    // What a slot reads as: null (an absent list), a bool, an int, a float, a string, or an
    // object: a new record view or list cursor (an MbsObject).
    using Value = platform::core::Dynamic;
    // One reused record view per record type.
    using ObjectPool = std::unordered_map<const mbs::core::MbsType*, std::shared_ptr<mbs::core::MbsObject>>;

    static Value readDynamic(MbsIO* data, int address);
    static Value readDynamicUsingPool(MbsIO* data, int address, ObjectPool& pool);
    static ObjectPool createObjectPool(MbsIO* data);
    // Writer side. A record view writes its type and address; a list cursor writes the list type
    // and the list's address (the record fields must already be in the buffer); null writes an
    // absent list; an array is written as a new list of dynamic values.
    static void writeDynamic(MbsIO* data, int address, const Value& value);
    static void writeDynamic(MbsIO* data, int address, const mbs::core::MbsObject& view);

private:
    static Value read(MbsIO* data, int address, ObjectPool* pool);
    static void write(MbsIO* data, int address, const Value& value, int depth);
};

}  // namespace mbs::io
