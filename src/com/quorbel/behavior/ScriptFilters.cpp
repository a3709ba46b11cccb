#include "com/quorbel/behavior/ScriptRegistration.h"

namespace com::quorbel::behavior {

namespace registration {

void filters(ScriptBuilder& /*c*/) {}

}  // namespace registration

}  // namespace com::quorbel::behavior
