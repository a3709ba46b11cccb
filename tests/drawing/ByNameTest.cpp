// The drawing classes by name: every operation with nulls and missing arguments, script-set
// fields that are not plain numbers, and the conversions of the scale and blend-mode tables.
#include "DrawingFixture.h"

#include "../support/TraceRecorder.h"

#include "com/quorbel/graphics/GLUtil.h"
#include "com/quorbel/graphics/Scale.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"

#include <limits>

namespace {

using platform::core::ClassInfo;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// Throws on an unknown name instead of handing back null, because callers use the reference at
// once. A misspelt or unregistered class then fails its test with the name in the message.
const ClassInfo& cls(const char* name) {
    const ClassInfo* c = ClassRegistry::find(name);
    if (!c) throw std::runtime_error(std::string("not registered: ") + name);
    return *c;
}

// Taking the array by value lets a test pass a braced list and still hand a named, modifiable
// array on. Leaving it out calls the operation with no arguments at all, which is a different case
// from passing nulls.
Dynamic callStatic(const char* cl, const char* op, DynamicArray args = {}) { return cls(cl).callStatic(op, args); }

class ByName : public drawtest::DrawingFixture {};

// The names come from the registry, so a newly registered method is covered without editing this
// test. The context is not reset between calls: each method runs on whatever state the ones before
// it left behind.
TEST_F(ByName, EveryContextOperationTakesNullsAndMissingArguments) {
    const ClassInfo& info = cls("com.quorbel.graphics.G");
    for (const auto& name : info.methodNames()) {
        // The first list leaves the arguments missing, the second passes five nulls. The loop
        // variable is a copy, so a method that changes its arguments cannot affect the next name.
        for (DynamicArray args : {DynamicArray{}, DynamicArray{Dynamic(), Dynamic(), Dynamic(), Dynamic(), Dynamic()}}) {
            EXPECT_NO_THROW(info.callMethod(*g, name, args)) << name;
        }
    }
    // Static operations are named by hand here, so a new one has to be added to the list.
    for (const char* op : {"toARGB", "getCacheKey", "visitStringCache", "resetStatics"}) {
        EXPECT_NO_THROW(callStatic("com.quorbel.graphics.G", op)) << op;
        EXPECT_NO_THROW(callStatic("com.quorbel.graphics.G", op, {Dynamic(), Dynamic(), Dynamic()})) << op;
    }
    // The null font gives "null" for its ID and 0 for its letter spacing; the final 1 is the
    // engine's scale.
    EXPECT_EQ(callStatic("com.quorbel.graphics.G", "getCacheKey", {"x", Dynamic(), 2}).toString(), "x:null:2:0:1");
    DynamicArray none;
    auto made = ClassRegistry::create("com.quorbel.graphics.G", none);
    EXPECT_TRUE(std::dynamic_pointer_cast<com::quorbel::graphics::G>(made));
}

TEST_F(ByName, ContextFieldsConvertWithoutUndefinedBehaviour) {
    const ClassInfo& info = cls("com.quorbel.graphics.G");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Casting 1e300 or NaN straight to a 32-bit integer is undefined in C++. The fields must
    // instead clamp to the nearest limit, turn NaN and text into 0, and cut fractions, so 3.9
    // becomes 3.
    struct Case {
        const char* field;
        Dynamic value;
        std::int32_t want;
    } cases[] = {
        {"strokeSize", 1e300, std::numeric_limits<std::int32_t>::max()},
        {"strokeSize", -1e300, std::numeric_limits<std::int32_t>::min()},
        {"fillColor", nan, 0},
        {"fillColor", 3.9, 3},
        {"strokeColor", "text", 0},
        {"pointCounter", nan, 0},
    };
    for (const auto& c : cases) {
        info.setField(*g, c.field, c.value);
        EXPECT_EQ(info.getMember(*g, c.field).numberOrZero(), c.want) << c.field << " " << c.value.toString();
    }
    // The context still draws with them.
    g->fillColor = std::numeric_limits<std::int32_t>::min();
    // As bits, -1 is 0xFFFFFFFF and the minimum is 0x80000000, so both colours carry something
    // above their 24 colour bits.
    g->strokeColor = -1;
    g->strokeSize = 1;
    EXPECT_NO_THROW(g->fillRect(0, 0, 4, 4));
    // The opacity 1e300 clamps to 0x7FFFFFFF, and its low byte 0xFF becomes the top byte of the
    // result.
    EXPECT_EQ(callStatic("com.quorbel.graphics.G", "toARGB", {0x10, 1e300}).numberOrZero(),
              static_cast<std::int32_t>(0xFF000010u));

    // A null written by name empties the font pointer, and the next drawString puts the default
    // font in its place.
    info.setField(*g, "font", Dynamic());
    EXPECT_EQ(g->font, nullptr);
    DynamicArray text{"A", 0, 0};
    EXPECT_NO_THROW(info.callMethod(*g, "drawString", text));
    EXPECT_EQ(g->font, g->defaultFont);
    // Actor mode set by hand without an actor: drawing goes on without a camera crash.
    info.setField(*g, "drawActor", true);
    EXPECT_NO_THROW(g->fillRect(0, 0, 1, 1));
}

// The order of the checks matters: textureMaxSize is static and stays null until initialize has
// run, so it is read first. The recorder exists before the first initialize in order to catch its
// trace.
TEST_F(ByName, GLUtil) {
    testsupport::TraceRecorder trace;
    const char* C = "com.quorbel.graphics.GLUtil";
    EXPECT_TRUE(cls(C).getStatic("textureMaxSize").isNull()) << "null until initialised";
    EXPECT_EQ(cls(C).getStatic("MAX_TEXTURE_CAP").numberOrZero(), 4096);
    callStatic(C, "initialize");
    // The repeated call must do nothing, or the trace would hold two lines.
    callStatic(C, "initialize");
    EXPECT_EQ(trace.lines, std::vector<std::string>{"GL value of MAX_TEXTURE_SIZE: null"}) << "headless, once";
    EXPECT_EQ(cls(C).getStatic("textureMaxSize").numberOrZero(), 0);

    for (const char* op : {"uploadTexture", "disposeSoftwareBuffer", "clearTexture", "createNewTexture"}) {
        EXPECT_NO_THROW(callStatic(C, op)) << op;
        EXPECT_NO_THROW(callStatic(C, op, {Dynamic(), Dynamic()})) << op;
    }
    auto tex = callStatic(C, "createNewTexture", {8}).getObjectAs<platform::display::BitmapData>();
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->getWidth(), 8);
    EXPECT_FALSE(tex->isReadable());
    // A missing size is tolerated above, but a negative or huge one has to reach the script as a
    // ScriptError.
    EXPECT_THROW(callStatic(C, "createNewTexture", {-1}), platform::core::ScriptError);
    EXPECT_THROW(callStatic(C, "createNewTexture", {1e12}), platform::core::ScriptError);

    // With false as the second argument the upload keeps the pixels readable, with true it gives
    // them up. The disposing upload comes last so that the clear, 0xFF112233 to 0, is checked
    // while the pixels can still be read.
    auto frame = std::make_shared<platform::display::BitmapData>(2, 2, true, 0xFF112233);
    callStatic(C, "uploadTexture", {frame, false});
    EXPECT_TRUE(frame->isReadable());
    callStatic(C, "clearTexture", {frame});
    EXPECT_EQ(frame->getPixel32(1, 1), 0u);
    callStatic(C, "uploadTexture", {frame, true});
    EXPECT_FALSE(frame->isReadable());
}

TEST_F(ByName, BlendModes) {
    const char* C = "com.quorbel.graphics.BlendModes";
    EXPECT_EQ(callStatic(C, "get", {"hardlight"}).numberOrZero(), 5);
    EXPECT_EQ(callStatic(C, "get", {"subtract"}).numberOrZero(), 14);
    // Lookup is by exact, case-sensitive name. Anything without an entry yields null rather than a
    // default mode, so a caller has to handle null.
    for (const Dynamic& name : {Dynamic("layer"), Dynamic("shader"), Dynamic("Normal"), Dynamic(""), Dynamic(), Dynamic(10)}) {
        EXPECT_TRUE(callStatic(C, "get", {name}).isNull()) << name.toString();
    }
    EXPECT_TRUE(callStatic(C, "get").isNull());
    auto map = cls(C).getStatic("stringBlendMap").getMap();
    ASSERT_TRUE(map);
    // There are 13 names while "subtract" maps to 14, so the values are not simply positions in
    // the table.
    EXPECT_EQ(map->size(), 13u);
}

TEST_F(ByName, ScaleAndScaleMode) {
    const char* S = "com.quorbel.graphics.Scale";
    const char* M = "com.quorbel.graphics.ScaleMode";
    // Results and expectations are compared by their text forms, which lets numbers and strings
    // share one table. Matching is exact: "4X" and "2.0x" are unknown and fall back to 1.0, and
    // 2.5 has no name and gives an empty string. Scale modes fall back to 0 and "NO_SCALING".
    struct Case {
        const char* cl;
        const char* op;
        Dynamic arg;
        Dynamic want;
    } cases[] = {
        {S, "fromString", "4x", 4.0},
        {S, "fromString", "1.5x", 1.5},
        {S, "fromString", "4X", 1.0},
        {S, "fromString", "2.0x", 1.0},
        {S, "fromString", Dynamic(), 1.0},
        {S, "toString", 2.5, ""},
        {S, "toString", 1.5, "1.5x"},
        {S, "toString", Dynamic(), ""},
        {M, "fromString", "SCALE_TO_FIT_LETTERBOX", 3},
        {M, "fromString", "scale_to_fit_letterbox", 0},
        {M, "fromString", Dynamic(), 0},
        {M, "toString", 7, "NO_SCALING"},
        {M, "toString", -1, "NO_SCALING"},
        {M, "toString", 5, "SCALE_TO_FIT_FULLSCREEN"},
        {M, "toString", Dynamic(), "NO_SCALING"},
    };
    for (const auto& c : cases) {
        const Dynamic got = callStatic(c.cl, c.op, {c.arg});
        EXPECT_EQ(got.toString(), c.want.toString()) << c.cl << "." << c.op << "(" << c.arg.toString() << ")";
    }
    EXPECT_EQ(callStatic(S, "fromString").numberOrZero(), 1.0);
    EXPECT_EQ(cls(M).getStatic("SCALE_TO_FIT_FILL").numberOrZero(), 4);
    EXPECT_EQ(cls(S).getStatic("_1_5X").numberOrZero(), 1.5);
    // This compares addresses: C++ callers receive a pointer to the static constant itself, so
    // they must not free it.
    EXPECT_EQ(com::quorbel::graphics::Scale::fromString("4x"), &com::quorbel::graphics::Scale::_4X);
}

}  // namespace
