/*
 * Traces a name on its first call only, remembering it in a set that lasts the process.
 */
#include "isometric/core/IsoFields.h"

#include "platform/core/Trace.h"

#include <set>

namespace isometric_fields {

void notBuiltYet(const std::string& name) {
    static std::set<std::string> traced;
    if (traced.insert(name).second) TRACE("not built yet: " + name);
}

}  // namespace isometric_fields
