/*
 * Places list cursors: setAddress reads and checks an existing list's header, and allocateNew lays
 * out a new one. Both leave elementAddress at the first element, from where the typed cursors step
 * on with take(). The range recorded when reading is what allows current() to hand out direct
 * pointers.
 */
#include "mbs/io/MbsListBase.h"

#include <algorithm>

#include "mbs/core/MbsTypes.h"
#include "mbs/io/MbsIO.h"

namespace mbs::io {

using mbs::core::MbsTypes;

MbsListBase::MbsListBase(MbsIO* source, mbs::core::MbsType* elementType)
    : MbsObject(source), type(elementType), elementSize(elementType ? elementType->getSize() : 0) {}

// On a writer only `address` changes, so the element type and size given at construction survive
// for allocateNew.
void MbsListBase::setAddress(int value) {
    address = value;
    if (!data->isReader()) return;
    // Empty first: a header that fails its checks leaves no cursor to walk stale data with.
    type = nullptr;
    _length = 0;
    elementSize = 0;
    elementAddress = 0;
    listEpoch = 0;
    if (value == 0) return;
    const int headerSize = 2 * MbsTypes::INTEGER->getSize();
    int32_t count = data->readInt(value);
    mbs::core::MbsType* elementType = data->readTypecode(value + MbsTypes::INTEGER->getSize());
    if (elementType == nullptr)
        throw corruptFile("list element typecode names no type", value + MbsTypes::INTEGER->getSize());
    if (elementType->getSize() < 0)
        throw corruptFile("list of " + elementType->getName() + " elements of negative size", value);
    if (count < 0) throw corruptFile("list of " + std::to_string(count) + " elements", value);
    // Zero-size elements count as one byte so that a count cannot exceed what the file could hold.
    int64_t bytes = headerSize + int64_t(count) * std::max(elementType->getSize(), 1);
    if (!data->contains(value, bytes))
        throw corruptFile("list of " + std::to_string(count) + " " + elementType->getName() +
                              " elements runs past the end",
                          value);
    type = elementType;
    _length = count;
    elementSize = elementType->getSize();
    elementAddress = value + headerSize;
    const MbsIO::Direct& d = data->direct();
    // Without lent bytes listEpoch stays 0. Epochs start at 1 and only grow, so current() then
    // returns null and reads go through the data source.
    if (d.bytes != nullptr) {
        listEpoch = d.epoch;
        firstElement = elementAddress;
        listEnd = int64_t(value) + bytes;
    }
}

// Raised before take() stores the new address, so the cursor has not moved. Stepping 8 bytes from
// 2147483640 ends up here.
void MbsListBase::steppedPastRange() const {
    throw corruptFile("list cursor stepped from " + std::to_string(elementAddress) + " by " +
                          std::to_string(elementSize) + " bytes past the 32-bit address range; read length() elements",
                      address);
}

// Writes the header but not the elements, which the caller fills from elementAddress on. Three
// 4-byte elements take 20 bytes; in a block at 100 the first lies at 108.
int MbsListBase::allocateNew(int count) {
    if (!data->isWriter()) throw platform::core::Error("Can't allocate new objects when reading");
    if (type == nullptr) throw platform::core::Error("Can't allocate a list without an element type");
    if (count < 0)
        throw platform::core::Error("Can't allocate a list of " + std::to_string(count) + " elements");
    const int headerSize = 2 * MbsTypes::INTEGER->getSize();
    int64_t bytes = headerSize + int64_t(count) * elementSize;
    // The sum is 64-bit, so this test comes before the narrowing to int.
    if (bytes > INT32_MAX) throw platform::core::Error("Can't allocate a list of " + std::to_string(count) + " elements");
    int block = data->allocate(int(bytes));
    _length = count;
    address = block;
    data->writeInt(block, count);
    data->writeTypecode(block + MbsTypes::INTEGER->getSize(), type);
    elementAddress = block + headerSize;
    return block;
}

}  // namespace mbs::io
