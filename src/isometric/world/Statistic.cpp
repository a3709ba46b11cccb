#include "isometric/world/Statistic.h"

#include "platform/core/ClassBuilder.h"

std::shared_ptr<Statistic> Statistic::copy() const {
    auto s = std::make_shared<Statistic>(name, value);
    s->hidden = hidden;
    return s;
}

ORVINT_REGISTER_CLASS(Statistic, "Statistic", platform::core::Object) {
    c.constructor<std::string, platform::core::Dynamic>()
        .field("name", &Statistic::name)
        .field("value", &Statistic::value)
        .field("hidden", &Statistic::hidden)
        .method("copy", &Statistic::copy);
}
