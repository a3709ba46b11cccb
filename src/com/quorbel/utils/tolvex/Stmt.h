// A statement of the remote-script language as the Parser builds it and the Interpreter runs it.
#pragma once

#include "com/quorbel/utils/tolvex/Expr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::utils::tolvex {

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

}  // namespace com::quorbel::utils::tolvex
