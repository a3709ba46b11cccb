// `MbsField`: a record type's field in its text form.
#include "mbs/core/MbsField.h"

#include <string>

namespace mbs::core {

std::string MbsField::toString() const {
    return "MbsField [name=" + name + ", type=" + (type ? type->getName() : "null") +
           ", address=" + std::to_string(address) + "]";
}

}  // namespace mbs::core
