/*
 * Adds up the costs along a path and registers the step class, with its constructor and fields,
 * for use by name.
 */
#include "isometric/nav/GAStep.h"

#include "isometric/nav/GenNode.h"
#include "platform/core/ClassBuilder.h"

double GAStep::arrayCost(const Path& steps) {
    if (!steps) return -1;
    double sum = 0;
    for (const auto& s : *steps) {
        // A null step is skipped and adds nothing.
        if (s) sum += s->cost;
    }
    return sum;
}

ORVINT_REGISTER_CLASS(GAStep, "GAStep", platform::core::Object) {
    c.constructor<std::shared_ptr<GenNode>, std::string, double>()
        .field("node", &GAStep::node)
        .field("name", &GAStep::name)
        .field("cost", &GAStep::cost)
        .staticMethod("arrayCost", &GAStep::arrayCost);
}
