#include "com/quorbel/behavior/ScriptRegistration.h"

namespace com::quorbel::behavior {

namespace registration {

void sounds(ScriptBuilder& /*c*/) {}

}  // namespace registration

}  // namespace com::quorbel::behavior
