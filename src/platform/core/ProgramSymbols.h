// The program's own function names, read from its symbol table (.symtab of /proc/self/exe) the
// first time a call stack is printed. The program exports no symbols (the loader would look each
// one up at every start), so the loader's dladdr names only the shared libraries' frames; the
// printed stack asks here for the program's. Called by Process::formatStack.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::core {

class ProgramSymbols {
public:
    struct Found {
        std::string_view name;  // as stored: mangled for C++ functions
        std::uintptr_t offset;  // of the address from the function's start
    };

    // The function of the running program that holds `address`; nullopt for an address outside
    // the program's functions, or when the program carries no symbol table (stripped) or its file
    // cannot be read. Any thread; the table is read once.
    static std::optional<Found> find(const void* address);
};

}  // namespace platform::core
