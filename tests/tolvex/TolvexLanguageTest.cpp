// The remote-script language alone: operators and conversions, statements and line ends, values
// by reference, error lines for syntax and run-time faults, and the nesting bounds.
#include "com/quorbel/utils/tolvex/Interpreter.h"
#include "com/quorbel/utils/tolvex/Parser.h"
#include "platform/core/ScriptError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using com::quorbel::utils::tolvex::Interpreter;
using com::quorbel::utils::tolvex::Parser;
using platform::core::Dynamic;
using platform::core::ScriptError;
using Kind = Dynamic::Kind;

namespace {

// Runs short scripts through Parser and Interpreter and checks the kind and text of the result, or
// the exact message of the error. The run helpers parse a text and then execute it; errorOf goes
// through run and turns a thrown ScriptError into its message. Tables of cases drive the larger
// tests, with a new interpreter for each row. Tests that look at variables afterwards keep their
// own Interpreter and pass it in, because names a script assigns stay in the interpreter that ran
// it.
Dynamic run(Interpreter& in, const std::string& text) { return in.execute(*Parser().parse(text)); }

// The interpreter lasts for this one call, so a name assigned by one table row cannot reach the
// next.
Dynamic run(const std::string& text) {
    Interpreter in;
    return run(in, text);
}

// The error text of a script that must fail; "" when it ran.
std::string errorOf(Interpreter& in, const std::string& text) {
    try {
        run(in, text);
    } catch (const ScriptError& e) {
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(e.isText()) << text;
        return e.what();
    }
    return "";
}

// Rows that expect an unknown name rely on the new interpreter: nothing run earlier can have
// defined it.
std::string errorOf(const std::string& text) {
    Interpreter in;
    return errorOf(in, text);
}

// Gives an empty text when n is zero or less. The nesting cases join such pieces, so repeat("(",
// 3) + "1" + repeat(")", 3) is "(((1)))".
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The kind is kept beside the text because the text alone cannot tell an Int from a Float: 1 + 2
// and 6 / 2 both print as 3, but the second is a Float.
struct ValueCase {
    const char* script;
    Kind kind;
    const char* text;  // the result's text form
};

// The edges of the 32-bit range decide between Int and Float. -2147483647 - 1 is -2147483648, the
// lowest Int, and stays one; negating it gives 2147483648, one past the highest, and so a Float.
// The remainder takes the sign of its left side, so -7 % 3 is -1. Texts compare by bytes, which
// puts "10" before "9", but with a number on either side both are read as numbers and "10" < 9 is
// false.
TEST(TolvexLanguage, OperatorsAndConversions) {
    // Each script is one expression, whose value is the script's result. The name nowhere is
    // defined in no script, so evaluating it would throw; that is how the short-circuit rows show
    // that the right side was left alone.
    const ValueCase cases[] = {
        // Ints stay ints while they fit; / always gives a float.
        {"1 + 2", Kind::Int, "3"},
        {"2147483647 + 1", Kind::Float, "2147483648"},
        {"-2147483647 - 2", Kind::Float, "-2147483649"},
        {"65536 * 65536", Kind::Float, "4294967296"},
        {"7 / 2", Kind::Float, "3.5"},
        {"6 / 2", Kind::Float, "3"},
        {"1 / 0", Kind::Float, "Infinity"},
        {"7 % 3", Kind::Int, "1"},
        {"-7 % 3", Kind::Int, "-1"},
        {"5 % 0", Kind::Float, "NaN"},
        {"7.5 % 2", Kind::Float, "1.5"},
        {"1 + 2.5", Kind::Float, "3.5"},
        {"true + 1", Kind::Int, "2"},
        {"null + 1", Kind::Float, "1"},
        {"\"3\" * 2", Kind::Float, "6"},
        {"\"4.5px\" - 0.5", Kind::Float, "4"},
        {"\"abc\" - 1", Kind::Float, "NaN"},
        {"[1] * 2", Kind::Float, "NaN"},
        // + joins texts when either side is one, by the text form.
        {"\"a\" + 1", Kind::String, "a1"},
        {"1 + \"a\"", Kind::String, "1a"},
        {"\"n\" + null", Kind::String, "nnull"},
        {"\"x\" + 1.5 + true", Kind::String, "x1.5true"},
        {"1 + 2 + \"a\"", Kind::String, "3a"},
        {"\"a\" + 1 + 2", Kind::String, "a12"},
        {"\"l\" + [1, null]", Kind::String, "l[1,null]"},
        // Precedence and association.
        {"2 + 3 * 4", Kind::Int, "14"},
        {"(2 + 3) * 4", Kind::Int, "20"},
        {"10 - 4 - 3", Kind::Int, "3"},
        {"12 / 2 / 3", Kind::Float, "2"},
        {"-3", Kind::Int, "-3"},
        {"--3", Kind::Int, "3"},
        {"-\"2\"", Kind::Float, "-2"},
        {"-2147483647 - 1", Kind::Int, "-2147483648"},
        {"-(-2147483647 - 1)", Kind::Float, "2147483648"},
        {"1 < 2 == true", Kind::Bool, "true"},
        // Value equality.
        {"1 == 1.0", Kind::Bool, "true"},
        {"true == 1", Kind::Bool, "true"},
        {"false == 0", Kind::Bool, "true"},
        {"\"1\" == 1", Kind::Bool, "false"},
        {"\"ab\" == \"a\" + \"b\"", Kind::Bool, "true"},
        {"null == null", Kind::Bool, "true"},
        {"null == 0", Kind::Bool, "false"},
        {"[] == []", Kind::Bool, "false"},
        {"0 / 0 == 0 / 0", Kind::Bool, "false"},
        {"1 != 2", Kind::Bool, "true"},
        // Order: two texts by bytes, anything else by number.
        {"\"abc\" < \"abd\"", Kind::Bool, "true"},
        {"\"ab\" < \"abc\"", Kind::Bool, "true"},
        {"\"b\" < \"abc\"", Kind::Bool, "false"},
        {"\"10\" < \"9\"", Kind::Bool, "true"},
        {"10 < 9", Kind::Bool, "false"},
        {"\"10\" < 9", Kind::Bool, "false"},
        {"2 <= 2", Kind::Bool, "true"},
        {"3 > 2.5", Kind::Bool, "true"},
        {"2 >= 3", Kind::Bool, "false"},
        {"0 / 0 < 1", Kind::Bool, "false"},
        {"null < 1", Kind::Bool, "true"},
        // Truth is asBoolean: true, a number equal to 1, the text "true".
        {"!true", Kind::Bool, "false"},
        {"!1", Kind::Bool, "false"},
        {"!1.0", Kind::Bool, "false"},
        {"!2", Kind::Bool, "true"},
        {"!\"true\"", Kind::Bool, "false"},
        {"!\"TRUE\"", Kind::Bool, "true"},
        {"!null", Kind::Bool, "true"},
        {"true && 2", Kind::Bool, "false"},
        {"1 && \"true\"", Kind::Bool, "true"},
        {"0 || 1", Kind::Bool, "true"},
        {"false || false", Kind::Bool, "false"},
        // Short-circuit: the right side is never evaluated.
        {"false && nowhere", Kind::Bool, "false"},
        {"true || nowhere()", Kind::Bool, "true"},
        // Literals.
        {"null", Kind::Null, "null"},
        {"1e3", Kind::Float, "1000"},
        {"2.50", Kind::Float, "2.5"},
        {"2147483647", Kind::Int, "2147483647"},
        {"2147483648", Kind::Float, "2147483648"},
        {"99999999999999999999999", Kind::Float, "1e+23"},
        {"\"a\\\"b\\\\c\\nd\"", Kind::String, "a\"b\\c\nd"},
        {"\"\"", Kind::String, ""},
        // Postfix on containers; a statement that starts with a brace is a block.
        {"[1, null, 3][1]", Kind::Null, "null"},
        {"[1, 2][1]", Kind::Int, "2"},
        {"[1, 2][1.0]", Kind::Int, "2"},
        {"[1, 2][5]", Kind::Null, "null"},
        {"[1, 2][-1]", Kind::Null, "null"},
        {"[1, 2][0.5]", Kind::Null, "null"},
        {"[1, 2][\"0\"]", Kind::Null, "null"},
        {"[[1, 2], [3]][0][1]", Kind::Int, "2"},
        {"[1, 2, 3].length", Kind::Int, "3"},
        {"\"abc\".length", Kind::Int, "3"},
        {"[1, 2,].length", Kind::Int, "2"},
        {"({\"k\": 4}).k", Kind::Int, "4"},
        {"({\"k\": 4})[\"k\"]", Kind::Int, "4"},
        {"({\"k\": 4}).missing", Kind::Null, "null"},
        {"({\"1\": 4})[1]", Kind::Int, "4"},
        {"({1: \"a\", -2: \"b\"})[1]", Kind::String, "a"},
        {"({1: \"a\"})[1.5]", Kind::Null, "null"},
        {"({-2147483648: 1})[-2147483647 - 1]", Kind::Int, "1"},
        {"\"abc\"[0]", Kind::Null, "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Declared outside the macro, since the statement given to ASSERT_NO_THROW runs in a scope
        // of its own and the checks below still need the value.
        Dynamic v;
        // A script that throws ends the whole test here, as there is no result to compare; a wrong
        // kind or text below is reported and the loop goes on.
        ASSERT_NO_THROW(v = run(c.script));
        EXPECT_EQ(v.kind(), c.kind) << v.toString();
        EXPECT_EQ(v.toString(), c.text);
    }
}

// A line end or a ';' before else does not end the if, and a line end inside brackets or after an
// operator does not end the statement. Conditions follow the same truth rule as '!', so if (2)
// takes the else branch. Writing past a list's end fills the gap with nulls: a[2] = 1 on an empty
// list gives [null,null,1]. push returns the new length, which is why [1, 2].push(3, 4) is 4.
TEST(TolvexLanguage, StatementsAndLineEnds) {
    // Rows that close with a bare name do so to make that variable the script's result. The first
    // adds 0, 1, 2, 3 and 4 to get 10. A script or block without statements gives null.
    const ValueCase cases[] = {
        {"var i = 0; var s = 0; while (i < 5) { s = s + i; i = i + 1 }; s", Kind::Int, "10"},
        {"var x = 1\nif (x == 1)\n  x = 2\nelse\n  x = 3\nx", Kind::Int, "2"},
        {"var x = 0\nif (x == 1) x = 2 else x = 3\nx", Kind::Int, "3"},
        {"var x = 0\nif (x == 1) x = 2\nx", Kind::Int, "0"},
        {"var x = 0; if (x == 1) x = 2; else x = 4; x", Kind::Int, "4"},
        {"var x = 0; { if (x == 0) x = 2;\n else x = 4 }; x", Kind::Int, "2"},
        {"var x = 0; if (x == 0) x = 5; x", Kind::Int, "5"},
        {"var x = 0\nif (2) x = 1 else x = 2\nx", Kind::Int, "2"},
        {"var x = 0\nif (true) { if (false) x = 1 else { x = 2 } }\nx", Kind::Int, "2"},
        {"var n = 0\nwhile (n < 3)\n{\n  n = n + 1\n}\nn", Kind::Int, "3"},
        {"var n = 0; while (false) n = 1; n", Kind::Int, "0"},
        {"[1,\n 2,\n 3\n].length", Kind::Int, "3"},
        {"var m = {\n  \"a\": 1,\n  \"b\": 2\n}\nm.b", Kind::Int, "2"},
        {"1 +\n 2", Kind::Int, "3"},
        {"(1\n+ 2)", Kind::Int, "3"},
        {";;\n\n 5 ;\n", Kind::Int, "5"},
        {"{ }", Kind::Null, "null"},
        {"", Kind::Null, "null"},
        // Lists and maps are shared, nulls kept, int keys kept apart from text keys.
        {"var a = [1]; var b = a; b.push(2); a.length", Kind::Int, "2"},
        {"var m = {\"k\": 1}; var n = m; n.k = 5; m.k", Kind::Int, "5"},
        {"var m = {\"k\": 1}; m[\"j\"] = 2; m.j", Kind::Int, "2"},
        {"var a = [null, null]; a.length", Kind::Int, "2"},
        {"var a = []; a[2] = 1; a", Kind::Array, "[null,null,1]"},
        {"var a = [[0]]; a[0][0] = 7; a[0]", Kind::Array, "[7]"},
        {"var m = {1: \"a\"}; m[2] = \"b\"; m[2] + m[1]", Kind::String, "ba"},
        {"var m = {}; m.x = 3; m[\"x\"]", Kind::Int, "3"},
        {"[1, 2].push(3, 4)", Kind::Int, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Dynamic v;
        ASSERT_NO_THROW(v = run(c.script));
        EXPECT_EQ(v.kind(), c.kind) << v.toString();
        EXPECT_EQ(v.toString(), c.text);
    }
}

// The two lists start with equal contents but are separate arrays. That makes list == other false
// while list == list is true: the script compares lists by identity, not element by element.
TEST(TolvexLanguage, ValuesCrossWithoutCopies) {
    Interpreter in;
    Dynamic list = Dynamic::array({1});
    Dynamic other = Dynamic::array({1});
    in.setVar("list", list);
    in.setVar("other", other);
    run(in, "list.push(null)\nkept = list\nsame = list == list\ndiffer = list == other");
    // A size of 2 shows that the script pushed into the very list held here, and that a pushed
    // null counts as an element.
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(list.get(1).isNull());
    EXPECT_TRUE(Dynamic::identical(in.getVar("kept"), list));
    EXPECT_EQ(in.getVar("same").toString(), "true");
    EXPECT_EQ(in.getVar("differ").toString(), "false");
}

// The error is the whole message with its line prefix, compared exactly, so rewording a message in
// the language means changing its row here as well.
struct ErrorCase {
    const char* script;
    const char* error;
};

TEST(TolvexLanguage, ErrorsNameTheirLine) {
    // In the map key rows the minus sign is read apart from the number. -2147483649 is one below
    // the lowest Int and is refused, and the message therefore names 2147483649 without the sign.
    const ErrorCase cases[] = {
        // Syntax.
        {"x = 1\ny = )", "line 2: expected an expression, found ')'"},
        {"a = 1\n\nb = \"open", "line 3: text not closed before the line end"},
        {"a = \"two\nlines\"", "line 1: text not closed before the line end"},
        {"\n\n\n#", "line 4: unexpected '#'"},
        {"x = \x01", "line 1: unexpected byte 0x01"},
        {"if (true) {\n  x = 1\n", "line 3: expected '}' to close the block, found the end of the script"},
        {"a = 1 2", "line 1: expected ';' or a line end after the statement, found the number 2"},
        {"a = \"\\q\"", "line 1: unknown escape \\q in a text; use \\\" \\\\ or \\n"},
        {"\n1 = 2", "line 2: only a name, a.b or a[i] can be assigned to"},
        {"f() = 2", "line 1: only a name, a.b or a[i] can be assigned to"},
        {"else x", "line 1: 'else' without an 'if' before it"},
        {"var 5 = 1", "line 1: expected a name after 'var', found the number 5"},
        {"var while = 1", "line 1: expected a name after 'var', found 'while'"},
        {"var x 1", "line 1: expected '=' after the name of a var, found the number 1"},
        {"if true x = 1", "line 1: expected '(' after 'if', found 'true'"},
        {"while (1 x = 1", "line 1: expected ')' after the condition, found 'x'"},
        {"m = {1: 2, \"a\": 3}", "line 1: a map's keys are all texts or all whole numbers"},
        {"m = {1.5: 2}", "line 1: expected a text or a whole number as a map key, found the number 1.5"},
        {"m = {-\"a\": 2}", "line 1: expected a text or a whole number as a map key, found a text"},
        {"m = {-2147483649: 2}", "line 1: expected a text or a whole number as a map key, found the number 2147483649"},
        {"m = {\"a\" 2}", "line 1: expected ':' after a map key, found the number 2"},
        {"f(1 2)", "line 1: expected ',' between arguments, found the number 2"},
        {"[1 2]", "line 1: expected ',' between list items, found the number 2"},
        {"a.5", "line 1: expected a name after '.', found the number 5"},
        {"x = 12abc", "line 1: a number runs into a name at '12a'"},
        {"x = (1", "line 1: expected ')' to close the parenthesis, found the end of the script"},
        {"x = 1 +", "line 1: expected an expression, found the end of the script"},
        // Run time: the line of the statement running.
        {"a = 1\nb = nope", "line 2: unknown name 'nope'"},
        {"x = null\n\nx.y = 1", "line 3: cannot set 'y' of null"},
        {"x = null\nx.y", "line 2: cannot read 'y' of null"},
        {"x = null\nx.f()", "line 2: cannot call 'f' of null"},
        {"n = 5\nn()", "line 2: 5 is not a function"},
        {"a = []\na[-1] = 0", "line 2: list index -1 is not a whole number from 0"},
        {"a = []\na[0.5] = 0", "line 2: list index 0.5 is not a whole number from 0"},
        {"a = []\na[\"k\"] = 0", "line 2: list index \"k\" is not a whole number from 0"},
        {"m = {1: 0}\nm[\"k\"] = 0", "line 2: int-map key \"k\" is not a whole number"},
        {"a = 5\na.b", "line 2: cannot read 'b' of 5"},
        {"a = 5\na[0] = 1", "line 2: cannot set an index of 5"},
        {"a = true\na[0]", "line 2: cannot index true"},
        {"x = 1\n{\n  while (true) {\n    if (true)\n      q.z()\n  }\n}", "line 5: unknown name 'q'"},
        {"i = 0\nwhile (i < 3 && nope) i = i + 1", "line 2: unknown name 'nope'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // An empty text on the left in a failure means that the script ran to its end without an
        // error.
        EXPECT_EQ(errorOf(c.script), c.error);
    }
}

TEST(TolvexLanguage, LibraryErrorsGetTheLineToo) {
    // The list's growth bound and a call on a number come from the value layer.
    const std::string grow = errorOf("a = []\na[100000000] = 1");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the message begins with the prefix. The wording after it is left open.
    EXPECT_EQ(grow.rfind("line 2: ", 0), 0u) << grow;
    const std::string call = errorOf("x = 1\n\nx.f()");
    EXPECT_EQ(call.rfind("line 3: ", 0), 0u) << call;
}

TEST(TolvexLanguage, WhatRanBeforeAnErrorStays) {
    Interpreter in;
    // The first statement has run, the second throws and the third is never reached; the checks
    // below look at one name from each side of the failure.
    EXPECT_EQ(errorOf(in, "ran = 1\nnope\nafter = 1"), "line 2: unknown name 'nope'");
    EXPECT_EQ(in.getVar("ran").toString(), "1");
    EXPECT_FALSE(in.hasVar("after"));
    // The current line goes back to 0 even when execute is left by an exception.
    EXPECT_EQ(in.line(), 0);
    // The interpreter stays usable.
    run(in, "ran = ran + 1");
    EXPECT_EQ(in.getVar("ran").toString(), "2");
}

// A plain assignment to a new name creates a variable of the interpreter, which the next run can
// read; var creates one that ends with its run. While the script's own shadowed exists it hides
// the outer one, so shadowed = 6 changes the var and getVar still finds the 1 set from outside.
TEST(TolvexLanguage, NamesPersistButVarsDoNot) {
    Interpreter in;
    in.setVar("shadowed", 1);
    run(in, "count = 1\nvar local = 2\nvar shadowed = 5\nshadowed = 6");
    run(in, "count = count + 1");
    EXPECT_EQ(in.getVar("count").toString(), "2");
    EXPECT_EQ(in.getVar("shadowed").toString(), "1");
    EXPECT_FALSE(in.hasVar("local"));
    EXPECT_EQ(errorOf(in, "local"), "line 1: unknown name 'local'");
}

// The label stands in for the script in failure messages, since the scripts run to thousands of
// characters.
struct NestCase {
    const char* what;
    std::string script;
    const char* error;  // null: parses
};

// Two bounds are at work. Constructs placed inside one another count towards 200, and so do else
// ifs, each sitting in the else of the one before. Chains such as 1 + 1 + 1 do not nest in the
// text but still deepen the expression, and they count towards 1000. Statements that follow each
// other add to neither, so 5,000 of them pass.
TEST(TolvexLanguage, NestingIsBoundedBeforeTheStackIs) {
    const char* nesting = "line 1: nesting deeper than 200 levels; split the script with var";
    const char* height = "line 1: expression deeper than 1000 levels; split it with var";
    // The unclosed parentheses must report the nesting and not a missing ')', which shows that the
    // bound acts on the way down. The long chains on a and f must report the depth and not an
    // unknown name, so they are stopped before anything runs.
    const NestCase cases[] = {
        {"10,000 parentheses", repeat("(", 10000) + "1" + repeat(")", 10000), nesting},
        {"10,000 open parentheses", repeat("(", 10000), nesting},
        {"10,000 lists", repeat("[", 10000) + repeat("]", 10000), nesting},
        {"10,000 maps", "x = " + repeat("{\"k\": ", 10000) + "1" + repeat("}", 10000), nesting},
        {"10,000 blocks", repeat("{", 10000) + repeat("}", 10000), nesting},
        {"10,000 ifs", repeat("if (true) ", 10000) + "x = 1", nesting},
        {"10,000 else ifs", "if (false) x = 1" + repeat(" else if (false) x = 1", 10000), nesting},
        {"10,000 nots", repeat("!", 10000) + "true", nesting},
        {"10,000 minus signs", repeat("- ", 10000) + "1", nesting},
        {"10,000 calls in calls", repeat("f(", 10000) + repeat(")", 10000), nesting},
        {"5,000 additions", "1" + repeat(" + 1", 5000), height},
        {"5,000 members", "a" + repeat(".b", 5000), height},
        {"5,000 indices", "a" + repeat("[0]", 5000), height},
        {"5,000 calls", "f" + repeat("()", 5000), height},
        {"150 parentheses", repeat("(", 150) + "1" + repeat(")", 150), nullptr},
        {"900 additions", "1" + repeat(" + 1", 900), nullptr},
        {"5,000 statements", repeat("x = 1\n", 5000), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A null pointer cannot be compared with a std::string, so the rows that must pass are
        // held to an empty text instead.
        if (c.error) {
            EXPECT_EQ(errorOf(c.script), c.error);
        } else {
            EXPECT_EQ(errorOf(c.script), "");
        }
    }
}

// Parsing covers the whole text before execute is given anything, so the valid first line has no
// effect when the second is faulty.
TEST(TolvexLanguage, ASyntaxErrorRunsNothing) {
    Interpreter in;
    Parser parser;
    EXPECT_THROW(parser.parse("ran = 1\n)"), ScriptError);
    EXPECT_FALSE(in.hasVar("ran"));
}

TEST(TolvexLanguage, LimitsStopLoopsAndHugeTexts) {
    Interpreter in;
    // The first number bounds the steps of a run, the second the bytes of a text.
    in.setLimits({100, 1000});
    EXPECT_EQ(errorOf(in, "i = 0\nwhile (true) i = i + 1"), "line 2: stopped after 100 steps");
    // Only a loose lower bound, because how many rounds fit in 100 steps depends on how the steps
    // are counted.
    EXPECT_GT(in.getVar("i").getInt(), 10);
    // The first script used up its 100 steps, so this one can get as far as the text limit only if
    // each run counts anew. The text doubles from 10 bytes through 20, 40, 80, 160, 320 and 640;
    // the next doubling would make 1280.
    EXPECT_EQ(errorOf(in, "s = \"xxxxxxxxxx\"\nwhile (true) s = s + s"),
              "line 2: a text of 1280 bytes is over the limit of 1000");
    // The join that went over the limit threw before the assignment, so s keeps its last allowed
    // value.
    EXPECT_EQ(in.getVar("s").getString().size(), 640u);
}

}  // namespace
