/*
 * Supplies the base type's fallbacks: a printable name, and a createInstance that throws unless a
 * subclass overrides it.
 */
#include "mbs/core/MbsType.h"

#include "platform/core/Error.h"

namespace mbs::core {

std::string MbsType::toString() const { return "MbsType [name=" + name + "]"; }

std::shared_ptr<MbsObject> MbsType::createInstance(mbs::io::MbsIO*) const {
    throw platform::core::Error("Can't create an instance of type " + name);
}

}  // namespace mbs::core
