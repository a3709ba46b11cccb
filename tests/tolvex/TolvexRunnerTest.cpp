// The runner: its table across scripts, "imageTrace" and the position it reports, classes of the
// program reached by name once registered, and the runner itself called by name.
#include "com/quorbel/utils/TolvexRunner.h"
#include "com/quorbel/utils/ToolsetInterface.h"
#include "com/quorbel/utils/PosInfos.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassObject.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using com::quorbel::utils::PosInfos;
using com::quorbel::utils::TolvexRunner;
using com::quorbel::utils::ToolsetInterface;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::ScriptError;

namespace tolvextest {

// A class of the program as scripts meet it: an instance field and method, a static field and
// a static operation.
struct Probe : platform::core::Object {
    int value = 0;
    // Returns the new total, not the amount added: with value at 3, bump(4) gives 7 and leaves 7
    // in the field.
    int bump(int by) { return value += by; }
    static int count;
    static std::string greet(std::string who) { return "hi " + who; }
};
int Probe::count = 0;

}  // namespace tolvextest

// The quoted path is the key that ClassRegistry::find takes later, and the quoted member names are
// the ones scripts use, so a renamed C++ member needs no change in the scripts as long as these
// strings stay.
ORVINT_REGISTER_CLASS(tolvextest::Probe, "tests.tolvex.Probe", platform::core::Object) {
    c.field("value", &tolvextest::Probe::value)
        .method("bump", &tolvextest::Probe::bump)
        .staticField("count", &tolvextest::Probe::count)
        .staticMethod("greet", &tolvextest::Probe::greet);
}

namespace {

struct Sent {
    Dynamic image;
    PosInfos pos;
};

class TolvexRunnerTest : public ::testing::Test {
protected:
    // The static outlives each fixture, and a script here adds 5 to it, so every test starts again
    // from 0.
    void SetUp() override { tolvextest::Probe::count = 0; }

    // Gives the message of the ScriptError, or "" when the script ran through. Another kind of
    // exception is not caught and fails the test.
    std::string errorOf(const std::string& script) {
        try {
            runner->execute(script);
        } catch (const ScriptError& e) {
            return e.what();
        }
        return "";
    }
    // The name must be registered already, because the result of find is dereferenced without a
    // check.
    static Dynamic classValue(const char* name) { return Dynamic(ClassRegistry::find(name)->handle()); }

    // Declared before the runner, whose callback appends to it through the captured fixture, so it
    // is still alive while the runner is being destroyed.
    std::vector<Sent> sent;
    std::shared_ptr<TolvexRunner> runner = std::make_shared<TolvexRunner>(
        [this](const Dynamic& image, const PosInfos& pos) { sent.push_back({image, pos}); });
};

TEST_F(TolvexRunnerTest, ANewRunnerKnowsImageTraceAndNoClass) {
    EXPECT_TRUE(runner->interp->getVar("imageTrace").isFunction());
    // Being part of the program is not enough: a script sees a class once registerVar has put it
    // in the table under some name.
    EXPECT_EQ(errorOf("x = ToolsetInterface"), "line 1: unknown name 'ToolsetInterface'");
    EXPECT_EQ(errorOf("x = Probe"), "line 1: unknown name 'Probe'");
}

TEST_F(TolvexRunnerTest, ImageTraceSendsTheStatementsLineAndNoClass) {
    auto bitmap = std::make_shared<platform::display::BitmapData>(2, 2);
    runner->registerVar("bmp", Dynamic(bitmap));
    runner->execute("var b = bmp\n\nimageTrace(b, \"extra\", 2)\nimageTrace(b)");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].image.objectPointer(), bitmap.get());
    EXPECT_EQ(sent[0].pos.lineNumber, 3);
    EXPECT_EQ(sent[0].pos.className, "");
    EXPECT_EQ(sent[0].pos.methodName, "");
    EXPECT_EQ(sent[0].pos.fileName, "");
    EXPECT_EQ(sent[1].image.objectPointer(), bitmap.get());
    EXPECT_EQ(sent[1].pos.lineNumber, 4);
}

TEST_F(TolvexRunnerTest, ImageTraceOfANonBitmapPassesNull) {
    runner->registerVar("probe", Dynamic(std::make_shared<tolvextest::Probe>()));
    // A number, no argument at all, null, an array and an object that is no bitmap: each still
    // reaches the callback once, with a null image.
    for (const char* script : {"imageTrace(5)", "imageTrace()", "imageTrace(null)", "imageTrace([1])", "imageTrace(probe)"}) {
        SCOPED_TRACE(script);
        sent.clear();
        runner->execute(script);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(sent[0].image.isNull());
    }
}

TEST_F(TolvexRunnerTest, ImageTraceOutlivingItsRunnerDoesNotFail) {
    Dynamic fn = runner->interp->getVar("imageTrace");
    // The function value taken above is now all the test holds of the runner. Calling it still
    // reaches the callback, and since no script is running the line is 0.
    runner.reset();
    auto bitmap = std::make_shared<platform::display::BitmapData>(1, 1);
    fn(Dynamic(bitmap));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].pos.lineNumber, 0);
}

TEST_F(TolvexRunnerTest, TheLinkRunnerSendsNothingWhileNotConnected) {
    // Built without a callback, so its images go to the link instead of to the fixture's list.
    TolvexRunner linked;
    auto bitmap = std::make_shared<platform::display::BitmapData>(1, 1);
    linked.registerVar("bmp", Dynamic(bitmap));
    EXPECT_NO_THROW(linked.execute("imageTrace(bmp)\nimageTrace(5)\nimageTrace()"));
    EXPECT_FALSE(ToolsetInterface::state().connected);
}

TEST_F(TolvexRunnerTest, TableNamesPersistAcrossScriptsAndVarsDoNot) {
    // A bare assignment writes to the runner's table, which the second script reads and raises to
    // 2. A var lives only for its own script.
    runner->execute("count = 1\nvar local = 2");
    runner->execute("count = count + 1");
    EXPECT_EQ(runner->interp->getVar("count").toString(), "2");
    EXPECT_EQ(errorOf("x = local"), "line 1: unknown name 'local'");
}

TEST_F(TolvexRunnerTest, RegisterVarReplacesAnEarlierValue) {
    runner->registerVar("a", 1);
    runner->registerVar("a", "two");
    runner->execute("b = a");
    EXPECT_EQ(runner->interp->getVar("b").toString(), "two");
}

TEST_F(TolvexRunnerTest, ClassesReachTheirStaticsAndObjectsTheirMembers) {
    runner->registerVar("Probe", classValue("tests.tolvex.Probe"));
    // The test keeps its own pointer to the object given to the script, so it can see the script's
    // writes from the C++ side.
    auto probe = std::make_shared<tolvextest::Probe>();
    runner->registerVar("p", Dynamic(probe));
    // The statements run in order: count goes from 0 to 5, value is set to 3, bump(4) returns 7,
    // and seen reads that 7 back.
    runner->execute("Probe.count = Probe.count + 5\nhello = Probe.greet(\"bob\")\n"
                    "p.value = 3\nbumped = p.bump(4)\nseen = p.value\nsame = p == p");
    EXPECT_EQ(tolvextest::Probe::count, 5);
    EXPECT_EQ(runner->interp->getVar("hello").toString(), "hi bob");
    EXPECT_EQ(probe->value, 7);
    EXPECT_EQ(runner->interp->getVar("bumped").toString(), "7");
    EXPECT_EQ(runner->interp->getVar("seen").toString(), "7");
    EXPECT_EQ(runner->interp->getVar("same").toString(), "true");

    // The registry's refusals come back with the line.
    const std::string unknown = errorOf("x = 1\nProbe.nothing()");
    // rfind with position 0 equals 0 only when the text starts with the prefix. The wording after
    // the line number is left open.
    EXPECT_EQ(unknown.rfind("line 2: ", 0), 0u) << unknown;
    const std::string field = errorOf("p.nothing = 1");
    EXPECT_EQ(field.rfind("line 1: ", 0), 0u) << field;
}

TEST_F(TolvexRunnerTest, AFailedScriptKeepsItsChangesAndTheNextRuns) {
    runner->registerVar("ToolsetInterface", classValue("com.quorbel.utils.ToolsetInterface"));
    EXPECT_EQ(errorOf("ToolsetInterface.paused = true\nnope()"), "line 2: unknown name 'nope'");
    EXPECT_TRUE(ToolsetInterface::state().paused);
    // The flag still holds true from the failed script, so negating it gives false, which also
    // leaves the shared state unpaused for later tests.
    runner->execute("ToolsetInterface.paused = !ToolsetInterface.paused");
    EXPECT_FALSE(ToolsetInterface::state().paused);
}

TEST_F(TolvexRunnerTest, ASyntaxErrorAnywhereRunsNothing) {
    EXPECT_EQ(errorOf("ran = 1\n\nx = (1"), "line 3: expected ')' to close the parenthesis, found the end of the script");
    EXPECT_FALSE(runner->interp->hasVar("ran"));
}

TEST_F(TolvexRunnerTest, AScriptRunningItselfStopsCleanly) {
    // The runner now sits in a table it owns itself, a cycle of shared pointers that would keep it
    // alive after the fixture lets go.
    runner->registerVar("runner", Dynamic(runner));
    // The variable s holds the very text being run, so each run starts another of the same until
    // the nesting limit raises an error.
    runner->registerVar("s", "runner.execute(s)");
    const std::string error = errorOf("runner.execute(s)");
    EXPECT_NE(error.find("scripts nested deeper than 8 runs"), std::string::npos) << error;
    // Once the error has passed through all the nested runs, no line may be left standing as
    // current.
    EXPECT_EQ(runner->interp->line(), 0);
    runner->registerVar("runner", Dynamic());  // the table held the runner
}

TEST(TolvexRunnerByName, FieldsAndOperationsTakeNullsAndMissingArguments) {
    const auto* cls = ClassRegistry::find("com.quorbel.utils.TolvexRunner");
    ASSERT_NE(cls, nullptr);
    auto obj = cls->create();
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(cls->getMember(*obj, "parser").isObject());
    EXPECT_TRUE(cls->getMember(*obj, "interp").isObject());
    EXPECT_THROW(cls->setField(*obj, "interp", Dynamic()), ScriptError);

    // No arguments, one null, two nulls, and a number where the name or script belongs.
    const std::vector<DynamicArray> argLists = {{}, {Dynamic()}, {Dynamic(), Dynamic()}, {Dynamic(5), Dynamic()}};
    for (const char* op : {"registerVar", "execute"}) {
        // Taken by value, so what one call does to its arguments can't reach the list the next
        // operation is given.
        for (auto args : argLists) {
            SCOPED_TRACE(op);
            EXPECT_NO_THROW(cls->callMethod(*obj, op, args));
        }
    }
    DynamicArray script{Dynamic("x = 4")};
    cls->callMethod(*obj, "execute", script);
    auto& runner = static_cast<TolvexRunner&>(*obj);
    EXPECT_EQ(runner.interp->getVar("x").toString(), "4");
    DynamicArray bad{Dynamic("x = )")};
    EXPECT_THROW(cls->callMethod(*obj, "execute", bad), ScriptError);
}

}  // namespace
