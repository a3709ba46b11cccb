// An expression of the remote-script language as the Parser builds it and the Interpreter
// walks it, with the operators it may apply.
#pragma once

#include "platform/core/Dynamic.h"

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

}  // namespace com::quorbel::utils::tolvex
