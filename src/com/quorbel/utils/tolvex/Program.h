// A whole remote script as the Parser gives it: its statements in order, for the Interpreter.
#pragma once

#include "com/quorbel/utils/tolvex/Stmt.h"

#include <vector>

namespace com::quorbel::utils::tolvex {

struct Program {
    std::vector<StmtPtr> statements;
};

}  // namespace com::quorbel::utils::tolvex
