/*
 * Duplicates a statistic and reads its dynamic value as a number, a whole number or text, with
 * whole numbers built on the plain number reading so both treat text alike.
 */
#include "isometric/world/Statistic.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

#include <cmath>

std::shared_ptr<Statistic> Statistic::copy() const {
    auto s = std::make_shared<Statistic>(name, value);
    // The constructor takes no hidden flag, so without this line every copy would be visible.
    s->hidden = hidden;
    return s;
}

double Statistic::numberOf(const platform::core::Dynamic& value) {
    if (value.isString()) {
        const double d = platform::core::parseNumberPrefix(value.getString());
        // NaN means no leading number: "12 kg" gives 12, "heavy" gives 0.
        return std::isnan(d) ? 0 : d;
    }
    return value.numberOrZero();
}

std::int32_t Statistic::wholeOf(const platform::core::Dynamic& value) {
    // Text "-2.7" becomes -2, not -3.
    return platform::core::truncTo<std::int32_t>(numberOf(value));
}

std::string Statistic::textOf(const platform::core::Dynamic& value) { return value.toString(); }

ORVINT_REGISTER_CLASS(Statistic, "Statistic", platform::core::Object) {
    c.constructor<std::string, platform::core::Dynamic>()
        .field("name", &Statistic::name)
        .field("value", &Statistic::value)
        .field("hidden", &Statistic::hidden)
        .method("copy", &Statistic::copy);
}
