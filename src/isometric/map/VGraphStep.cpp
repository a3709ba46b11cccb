/*
 * Registers the path step under its own name, so that code working by name can construct one and
 * reach its fields.
 */
#include "isometric/map/VGraphStep.h"

#include "isometric/map/VGraphNode.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(VGraphStep, "VGraphStep", platform::core::Object) {
    c.constructor<std::shared_ptr<VGraphNode>, std::string, double>()
        .field("node", &VGraphStep::node)
        .field("name", &VGraphStep::name)
        .field("cost", &VGraphStep::cost);
}
