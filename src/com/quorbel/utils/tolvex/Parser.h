// The remote-script language's parser: script text to a Program (a tree of statements and
// expressions) that the Interpreter runs. TolvexRunner owns one; the fuzz target drives it alone.
//
//   statements   split by ";" or line ends: `var n = e`, `a = e`, `a.b = e`, `a[i] = e`,
//                `if (c) s else s`, `while (c) s`, `{ ... }`, expressions
//   expressions  null true false, numbers (int when integral text that fits, else float),
//                "text" with \" \\ \n, [a, b], {"k": v} or {1: v}; postfix .name [i] f(a);
//                unary - !; * / %; + -; < <= > >=; == !=; &&; ||
//   nesting      deeper than MAX_NESTING is a syntax error, and so is an expression tree taller
//                than MAX_HEIGHT (a long operator chain): the tree is walked recursively
// Line ends inside (), [] and map braces are spaces, so long lists may span lines.
#pragma once

#include "com/quorbel/utils/tolvex/Program.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>

namespace com::quorbel::utils::tolvex {

class Parser : public platform::core::Object {
public:
    static constexpr int MAX_NESTING = 200;
    static constexpr int MAX_HEIGHT = 1000;

    // The whole text as one program. A syntax error raises a text platform::core::ScriptError
    // "line N: ..." naming what was found and what was expected.
    std::shared_ptr<Program> parse(const std::string& text) const;
};

}  // namespace com::quorbel::utils::tolvex
