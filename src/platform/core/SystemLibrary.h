// A system library opened when first needed (dlopen), not linked, and its entry points bound by
// name: what a rarely used service costs the loader at every start is then paid by its first
// user. Called by the OpenGL presenter, the URL loader and the authoring tool's link.
#pragma once

#include <string>

namespace platform::core {

class SystemLibrary {
public:
    // Opens `name` (its soname, kept open for the program's life). Unopened, `failure` reads
    // "cannot load <name> (<the loader's reason>)" + `loadAdvice`.
    SystemLibrary(const char* name, const std::string& loadAdvice, std::string bindAdvice);

    // Binds `fn` to the entry point `symbol`; null when the library is not open or lacks it. The
    // first one missing sets `failure` to "<name> has no <symbol>" + the bind advice.
    template <class Fn>
    void bind(Fn& fn, const char* symbol) {
        fn = reinterpret_cast<Fn>(find(symbol));
    }
    bool usable() const { return failure.empty(); }

    std::string failure;

private:
    void* find(const char* symbol);

    const char* name;
    std::string bindAdvice;
    void* handle = nullptr;
};

}  // namespace platform::core
