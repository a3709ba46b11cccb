#include "com/quorbel/behavior/ScriptRegistration.h"

namespace com::quorbel::behavior {

namespace registration {

void properties(ScriptBuilder& /*c*/) {}

}  // namespace registration

}  // namespace com::quorbel::behavior
