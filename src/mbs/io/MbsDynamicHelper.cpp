/*
 * Translates between 8-byte slots and in-memory dynamic values. Reading looks at the typecode
 * first, returns primitives directly, and for lists and records follows the stored address to a
 * cursor or view placed there. Writing runs in two passes: the first visits the value and refuses
 * what cannot be stored, the second emits typecodes and payloads, allocating a new list for each
 * array. Records and lists that already have an address are stored by that address and not copied.
 */
#include "mbs/io/MbsDynamicHelper.h"

#include "mbs/core/ComposedType.h"
#include "mbs/core/MbsTypes.h"
#include "mbs/io/MbsBoolList.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsFloatList.h"
#include "mbs/io/MbsIO.h"
#include "mbs/io/MbsIntList.h"
#include "mbs/io/MbsList.h"
#include "mbs/io/MbsStringList.h"

namespace mbs::io {

using mbs::core::MbsObject;
using mbs::core::MbsType;
using mbs::core::MbsTypes;

namespace {

// Picks the cursor class by element type. For a record type, one instance is created up front and
// handed to the cursor along with the type.
std::shared_ptr<MbsListBase> makeCursor(MbsIO* data, MbsType* elementType) {
    if (elementType == MbsTypes::BOOLEAN) return std::make_shared<MbsBoolList>(data);
    if (elementType == MbsTypes::FLOAT) return std::make_shared<MbsFloatList>(data);
    if (elementType == MbsTypes::INTEGER) return std::make_shared<MbsIntList>(data);
    if (elementType == MbsTypes::STRING) return std::make_shared<MbsStringList>(data);
    if (elementType == MbsTypes::DYNAMIC) return std::make_shared<MbsDynamicList>(data);
    // Raises for the list type, which has no instances.
    auto element = elementType->createInstance(data);
    return std::make_shared<MbsList>(data, elementType, element);
}

}  // namespace

MbsDynamicHelper::Value MbsDynamicHelper::readDynamic(MbsIO* data, int address) {
    return read(data, address, nullptr);
}

// With a pool, records of one type share one view: reading a second slot of that type moves the
// view the first read returned. Use it when a view is finished with before the next read. List
// cursors are still created anew.
MbsDynamicHelper::Value MbsDynamicHelper::readDynamicUsingPool(MbsIO* data, int address, ObjectPool& pool) {
    return read(data, address, &pool);
}

MbsDynamicHelper::ObjectPool MbsDynamicHelper::createObjectPool(MbsIO*) { return {}; }

// Common path of both readers; a null pool means that each record gets a fresh view.
MbsDynamicHelper::Value MbsDynamicHelper::read(MbsIO* data, int address, ObjectPool* pool) {
    MbsType* type = data->readTypecode(address);
    if (type == nullptr) throw corruptFile("dynamic value's typecode names no type", address);
    // The typecode was there, so the payload's address is a valid sum.
    const int payload = address + MbsTypes::INTEGER->getSize();
    if (type == MbsTypes::BOOLEAN) return data->readBool(payload);
    if (type == MbsTypes::FLOAT) return data->readFloat(payload);
    if (type == MbsTypes::INTEGER) return data->readInt(payload);
    if (type == MbsTypes::STRING) return data->readString(payload);
    if (type == MbsTypes::LIST) {
        int32_t listAddress = data->readInt(payload);
        // An absent list reads as the null value, the counterpart of how null is written.
        if (listAddress == 0) return Value();
        // The list's own address is outside input: its header must be there before the sum
        // to its typecode is made, or a file address near 2^31 would wrap it.
        if (!data->contains(listAddress, 2 * MbsTypes::INTEGER->getSize()))
            throw corruptFile("list header of 8 bytes at " + std::to_string(listAddress) +
                                  " lies outside the file",
                              payload);
        MbsType* elementType = data->readTypecode(listAddress + MbsTypes::INTEGER->getSize());
        if (elementType == nullptr)
            throw corruptFile("list element typecode names no type", listAddress + MbsTypes::INTEGER->getSize());
        auto cursor = makeCursor(data, elementType);
        cursor->setAddress(listAddress);
        return std::shared_ptr<MbsObject>(cursor);
    }
    int32_t recordAddress = data->readInt(payload);
    // The bounds test applies to readers alone, and address 0 skips it, so the result is then a
    // view set to address 0 and not a null value.
    if (data->isReader() && recordAddress != 0 && !data->contains(recordAddress, type->getSize()))
        throw corruptFile("record " + type->getName() + " of " + std::to_string(type->getSize()) +
                              " bytes at " + std::to_string(recordAddress) + " runs past the end",
                          payload);
    std::shared_ptr<MbsObject> view;
    if (pool != nullptr) {
        // The reference is to the pool's own entry, so filling it keeps the view for later reads.
        // If createInstance throws, the entry stays empty and the next read tries again.
        auto& pooled = (*pool)[type];
        if (!pooled) pooled = type->createInstance(data);
        view = pooled;
    } else {
        view = type->createInstance(data);
    }
    if (!view) throw platform::core::Error("Can't create an instance of type " + type->getName());
    // Comes last for new and pooled views alike, since a pooled one still points at the record
    // read before.
    view->setAddress(recordAddress);
    return view;
}

namespace {

// Refuses what has no file form before anything is written, so a failed write changes nothing.
void checkWritable(const platform::core::Dynamic& value, int depth) {
    using Kind = platform::core::Dynamic::Kind;
    switch (value.kind()) {
        case Kind::Null: case Kind::Bool: case Kind::Int: case Kind::Float: case Kind::String:
            return;
        case Kind::Array:
            // Also stops an array that holds itself.
            if (depth >= 200) throw platform::core::Error("Can't write mbs: arrays nested too deep");
            // The outermost array is at depth 0, so 200 nested arrays pass and one more inside
            // them, at depth 200, is refused.
            for (const auto& item : *value.getArray()) checkWritable(item, depth + 1);
            return;
        case Kind::Object:
            // Record views and list cursors are both accepted; an object of another class falls
            // through to the error.
            if (value.getObjectAs<MbsObject>()) return;
            [[fallthrough]];
        default:
            throw platform::core::Error("Can't write mbs: a " + value.toString() +
                                        " value has no record form; write records, lists or primitives");
    }
}

}  // namespace

// The check must finish before the first write, because write stores a typecode before it looks at
// the payload.
void MbsDynamicHelper::writeDynamic(MbsIO* data, int address, const Value& value) {
    checkWritable(value, 0);
    write(data, address, value, 0);
}

// Expects a value that checkWritable has accepted: the default case dereferences the object
// without testing it.
void MbsDynamicHelper::write(MbsIO* data, int address, const Value& value, int depth) {
    using Kind = Value::Kind;
    const int payload = addressAt(address, MbsTypes::INTEGER->getSize());
    switch (value.kind()) {
        case Kind::Bool:
            data->writeTypecode(address, MbsTypes::BOOLEAN);
            data->writeBool(payload, value.getBool());
            return;
        case Kind::Int:
            data->writeTypecode(address, MbsTypes::INTEGER);
            data->writeInt(payload, value.getInt());
            return;
        case Kind::Float:
            data->writeTypecode(address, MbsTypes::FLOAT);
            data->writeFloat(payload, value.getFloat());
            return;
        case Kind::String:
            data->writeTypecode(address, MbsTypes::STRING);
            data->writeString(payload, value.getString());
            return;
        case Kind::Null:
            // An absent value is written as an absent list, which reads back as null.
            data->writeTypecode(address, MbsTypes::LIST);
            data->writeInt(payload, 0);
            return;
        case Kind::Array: {
            data->writeTypecode(address, MbsTypes::LIST);
            auto items = value.getArray();
            MbsDynamicList list(data);
            int at = list.allocateNew(int(items->size()));
            // The slot refers to the list before its items are filled in; nested arrays then
            // allocate their own lists while this loop runs.
            data->writeInt(payload, at);
            for (const Value& item : *items) {
                write(data, list.elementAddress, item, depth + 1);
                // write takes an address and does not move the cursor, so the step is made here:
                // with 8-byte slots, an item at 108 is followed by one at 116.
                list.elementAddress += list.elementSize;
            }
            return;
        }
        default:
            writeDynamic(data, address, *value.getObjectAs<MbsObject>());
            return;
    }
}

// Stores a reference, so two slots given the same view share one record, and later changes to that
// record show through both.
void MbsDynamicHelper::writeDynamic(MbsIO* data, int address, const MbsObject& view) {
    const int payload = addressAt(address, MbsTypes::INTEGER->getSize());
    // Cursors are tested for first because their slot must carry the list typecode; the element
    // type stays in the list's own header.
    if (dynamic_cast<const MbsListBase*>(&view) != nullptr) {
        data->writeTypecode(address, MbsTypes::LIST);
        data->writeInt(payload, view.getAddress());
        return;
    }
    data->writeTypecode(address, view.getMbsType());
    data->writeInt(payload, view.getAddress());
}

}  // namespace mbs::io
