/*
 * Carries the parts of a view kept off its inline read path: allocation, strings decoded on
 * demand, and the errors for failed placements and outdated reads. A failed string read is stored
 * in the view, then rethrown by a second call. For an outdated read, the message is chosen by
 * comparing the epoch and layout generation saved at placement with the current ones.
 */
#include "mbs/core/MbsObject.h"

#include "mbs/core/MbsType.h"
#include "mbs/io/MbsIO.h"
#include "platform/core/Error.h"

namespace mbs::core {

MbsType* MbsObject::getMbsType() const {
    throw platform::core::Error("Must override getMbsType in MbsObject subclasses");
}

// One implementation for every record class: getMbsType dispatches to the most derived type.
void MbsObject::allocateNew() { place(data->allocate(getMbsType()->getSize())); }

// Whatever readString throws is caught and kept, which upholds noexcept; null tells the caller to
// go on to raiseStringFault.
const std::string* MbsObject::stringOnDemand(int at) const noexcept {
    try {
        return &data->readString(at);
    } catch (...) {
        stringFault = std::current_exception();
        return nullptr;
    }
}

void MbsObject::raiseStringFault() const {
    // Emptied before the throw, so the view doesn't keep the exception alive.
    std::exception_ptr fault = std::move(stringFault);
    stringFault = nullptr;
    std::rethrow_exception(fault);
}

void MbsObject::outside() {
    // No epoch is 0, so a field read after this failure ends in stale() instead of using the old
    // placement.
    placedEpoch = 0;
    fastEpoch = 0;
    base = nullptr;
    placeable = 0;
    if (viewType == nullptr)
        throw platform::core::Error("Can't place a view without a record type at " + std::to_string(address) +
                                    "; place record views or list cursors");
    const std::string what = "record " + viewType->getName() + " of " + std::to_string(viewType->getExtent()) +
                             " bytes at " + std::to_string(address);
    const int64_t size = data->direct().size;
    if (data->isReader())
        throw mbs::io::corruptFile(what + " runs past the end of the " + std::to_string(size) + "-byte file", address);
    throw platform::core::Error("Can't write mbs: " + what + " lies outside the " + std::to_string(size) +
                                " bytes allocated; place views on space made by allocate");
}

// Take a view placed at epoch 5, generation 2. Epoch 7 with generation 3 is two steps for one
// move, so new data came; epoch 6 with generation 3 is the move alone.
void MbsObject::stale() const {
    const std::string view = "the " + (viewType ? viewType->getName() : std::string("record")) + " view at " +
                             std::to_string(address);
    if (placedEpoch == 0)
        throw platform::core::Error("Can't read mbs: " + view + " is not placed on a record; call setAddress first");
    // The epoch advances once for each new buffer and once for each moved layout: more steps
    // than moves means the reader took new data.
    if (data->direct().epoch - placedEpoch > MbsType::layoutGeneration - placedLayout)
        throw platform::core::Error("Can't read mbs: " + view +
                                    " was placed before its reader took new data; call setAddress again");
    throw platform::core::Error("Can't read mbs: " + view +
                                " was placed before a stored layout moved its fields; call setAddress again");
}

}  // namespace mbs::core
