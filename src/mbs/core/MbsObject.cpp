#include "mbs/core/MbsObject.h"

#include "mbs/core/MbsType.h"
#include "mbs/io/MbsIO.h"
#include "platform/core/Error.h"

namespace mbs::core {

MbsType* MbsObject::getMbsType() const {
    throw platform::core::Error("Must override getMbsType in MbsObject subclasses");
}

// One implementation for every record class: getMbsType dispatches to the most derived type.
void MbsObject::allocateNew() { address = data->allocate(getMbsType()->getSize()); }

}  // namespace mbs::core
