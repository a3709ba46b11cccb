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

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::utils::tolvex {

enum class Op : std::uint8_t {
    Neg, Not,
    Mul, Div, Mod, Add, Sub,
    Lt, Le, Gt, Ge, Eq, Ne,
    And, Or,
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    enum class Kind : std::uint8_t { Literal, Name, Member, Index, Call, Unary, Binary, List, Map };
    Kind kind = Kind::Literal;
    Op op = Op::Add;
    int line = 0;
    int height = 1;
    platform::core::Dynamic value;  // Literal
    std::string name;               // Name, Member
    // Member: [target]; Index: [target, index]; Call: [callee, args...]; Unary: [operand];
    // Binary: [left, right]; List: items; Map: values (keys in `keys`).
    std::vector<ExprPtr> kids;
    std::vector<platform::core::Dynamic> keys;  // Map: all strings or all ints, in order
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;

struct Stmt {
    enum class Kind : std::uint8_t { Var, Assign, If, While, Block, Expression };
    Kind kind = Kind::Expression;
    int line = 0;
    std::string name;    // Var
    ExprPtr target;      // Assign: a Name, Member or Index expression
    ExprPtr value;       // Var, Assign, Expression; If and While: the condition
    StmtPtr then;        // If, While (the body)
    StmtPtr otherwise;   // If; may be null
    std::vector<StmtPtr> body;  // Block
};

struct Program {
    std::vector<StmtPtr> statements;
};

class Parser : public platform::core::Object {
public:
    static constexpr int MAX_NESTING = 200;
    static constexpr int MAX_HEIGHT = 1000;

    // The whole text as one program. A syntax error raises a text platform::core::ScriptError
    // "line N: ..." naming what was found and what was expected.
    std::shared_ptr<Program> parse(const std::string& text) const;
};

}  // namespace com::quorbel::utils::tolvex
