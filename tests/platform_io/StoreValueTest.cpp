/*
 * Pins the JSON form that StoreValue gives to dynamic values and the errors it raises for what it
 * cannot hold. The round-trip table pairs a value with its exact stored form and then sends that
 * form through text and back, so one list covers both directions. The refusal tests look for a
 * fragment of the error message, often with the path to the offending element. Each test builds
 * its own values and shares nothing with the others.
 */
#include "platform/storage/StoreValue.h"

#include "platform/core/Error.h"
#include "StoreValueSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The whole file in a namespace of its own: the test build compiles it in one unit with other
// files, and its names and the namespaces it opens stay out of theirs.
namespace storevaluetest {

using platform::core::Dynamic;
using platform::core::Error;
using platform::storage::StoreValue;
using testsupport::sameValue;
using Json = StoreValue::Json;

namespace {

struct Widget : platform::core::Object {};

// Sets the keys in the order given, which the expected arrays rely on: {5, -1} is stored as 5,
// then -1, unsorted.
Dynamic intMapOf(std::initializer_list<std::pair<std::int32_t, Dynamic>> items) {
    Dynamic m = Dynamic::intMap();
    for (const auto& [k, v] : items) m.setKey(k, v);
    return m;
}

}  // namespace

// Each kind in its tagged form, and back to the very same kind and value.
TEST(StoreValue, RoundTripTable) {
    const double inf = std::numeric_limits<double>::infinity();
    // Null, bools, ints and text are stored bare, while floats and containers get a one-key object
    // that names their kind. So the float 1.0 becomes {"f": 1.0} and cannot come back as the int
    // 1. NaN and the infinities are spelled as text because JSON has no numbers for them, and
    // integer-keyed maps become pairs because JSON object keys are text.
    struct Case {
        Dynamic value;
        Json stored;
    } cases[] = {
        {nullptr, nullptr},
        {true, true},
        {0, 0},
        {INT32_MIN, INT32_MIN},
        {INT32_MAX, INT32_MAX},
        {1.0, Json{{"f", 1.0}}},
        {-0.0, Json{{"f", -0.0}}},
        {0.1, Json{{"f", 0.1}}},
        {1e300, Json{{"f", 1e300}}},
        {std::nan(""), Json{{"f", "nan"}}},
        {inf, Json{{"f", "inf"}}},
        {-inf, Json{{"f", "-inf"}}},
        {"", ""},
        {"Orv\xC3\xA9 \"quoted\"", "Orv\xC3\xA9 \"quoted\""},
        {Dynamic::array({}), Json{{"a", Json::array()}}},
        {Dynamic::array({1, 1.5, Dynamic::array({"x"})}),
         Json{{"a", Json::array({1, Json{{"f", 1.5}}, Json{{"a", Json::array({"x"})}}})}}},
        {Dynamic::map(), Json{{"m", Json::object()}}},
        {Dynamic::map({{"z", 1}, {"a", false}, {"f", 2.0}}), Json{{"m", {{"z", 1}, {"a", false}, {"f", Json{{"f", 2.0}}}}}}},
        {intMapOf({{5, "five"}, {-1, nullptr}}), Json{{"im", Json::array({Json::array({5, "five"}), Json::array({-1, nullptr})})}}},
    };
    for (auto& c : cases) {
        Json stored = StoreValue::toStored(c.value);
        EXPECT_EQ(stored, c.stored) << c.value.toString();
        // Through the text, as a file holds it.
        Dynamic back = StoreValue::fromStored(Json::parse(stored.dump()));
        // Ordinary floating-point equality would not do here: NaN differs from itself, and -0.0
        // equals 0.0, so a lost sign would pass.
        EXPECT_TRUE(sameValue(back, c.value)) << c.value.toString() << " came back as " << back.toString();
    }
}

// A list shared twice is written twice; only a list inside itself has no stored form.
TEST(StoreValue, SharedContainersAreWrittenCyclesAreRefused) {
    Dynamic shared = Dynamic::array({1});
    Dynamic twice = Dynamic::array({shared, shared});
    EXPECT_EQ(StoreValue::toStored(twice), (Json{{"a", Json::array({Json{{"a", {1}}}, Json{{"a", {1}}}})}}));

    Dynamic loop = Dynamic::map();
    // The map holds a list that holds the map, so the cycle closes at the list's first element,
    // hence the path .inner[0].
    loop.set("inner", Dynamic::array({loop}));
    try {
        StoreValue::toStored(loop);
        ADD_FAILURE() << "a cycle was stored";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("contains itself cannot be stored (at .inner[0])"), std::string::npos) << e.what();
    }
    loop.set("inner", nullptr);  // let it be freed
}

TEST(StoreValue, UnstorableValuesTable) {
    Dynamic fn = Dynamic::function([](platform::core::DynamicArray&) { return Dynamic(); });
    Dynamic deep = Dynamic::array({});
    // Wrapping an empty list MAX_DEPTH times gives MAX_DEPTH + 1 nested lists, which has to be
    // refused.
    for (int i = 0; i < StoreValue::MAX_DEPTH; ++i) deep = Dynamic::array({deep});
    // Each reason is only a fragment, so the object case stops at the bracket and leaves the rest
    // unchecked. In the paths, {2} is an integer key, .go a text key and [0] a list index.
    struct Case {
        Dynamic value;
        const char* reason;
    } cases[] = {
        {fn, "a function cannot be stored"},
        {Dynamic(std::make_shared<Widget>()), "an object ("},
        {intMapOf({{2, Dynamic::map({{"go", fn}})}}), "(at {2}.go)"},
        {Dynamic::map({{"a\xC0", 1}}), "key that is not valid UTF-8"},
        {Dynamic::array({"\xED\xA0\x80"}), "text that is not valid UTF-8 cannot be stored (at [0])"},
        {deep, "nested deeper than 200"},
    };
    for (auto& c : cases) {
        try {
            StoreValue::toStored(c.value);
            ADD_FAILURE() << c.reason;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(StoreValue, MalformedStoredFormsTable) {
    Json deep = Json{{"a", Json::array()}};
    for (int i = 0; i < StoreValue::MAX_DEPTH; ++i) deep = Json{{"a", Json::array({deep})}};
    // A bare 1.5 is refused because floats must be tagged, and "1.5" because text under "f" is
    // only for the non-finite values. 4294967296 is 2^32, which would turn into key 0 if it were
    // cut to 32 bits.
    Json cases[] = {
        Json::array({1}),
        Json{{"x", 1}},
        Json{{"f", "1.5"}},
        Json{{"f", nullptr}},
        Json{{"a", Json::array({Json::array()})}},
        Json{{"a", 1}},
        Json{{"m", Json::array()}},
        Json(1.5),
        Json{{"im", Json::array({Json::array({"k", 1})})}},
        Json{{"im", Json::array({Json::array({1})})}},
        Json{{"im", Json::array({Json::array({4294967296LL, 1})})}},  // keys are 32-bit
        Json{{"f", 1.0}, {"a", Json::array()}},
        deep,
    };
    for (auto& c : cases) {
        EXPECT_FALSE(StoreValue::isStoredForm(c)) << c.dump();
        EXPECT_THROW(StoreValue::fromStored(c), Error) << c.dump();
    }
    try {
        // Both containers are well formed and only the untagged 1.5 at index 1 is wrong, so the
        // path must lead to the element itself.
        StoreValue::fromStored(Json{{"m", {{"bag", Json{{"a", Json::array({1, 1.5})}}}}}});
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("(at .bag[1])"), std::string::npos) << e.what();
    }
}

}  // namespace storevaluetest
