#include "com/quorbel/behavior/ScriptRegistration.h"

namespace com::quorbel::behavior {

namespace registration {

void values(ScriptBuilder& /*c*/) {}

}  // namespace registration

}  // namespace com::quorbel::behavior
