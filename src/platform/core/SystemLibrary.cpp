/*
 * Opens a library at run time and looks up its entry points, keeping the first failure as text.
 */
#include "platform/core/SystemLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace platform::core {

// RTLD_NOW resolves the library's own undefined symbols here, so a missing one fails the open
// rather than a later call.
SystemLibrary::SystemLibrary(const char* name, const std::string& loadAdvice, std::string bindAdvice)
    : name(name), bindAdvice(std::move(bindAdvice)), handle(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle) {
        const char* why = dlerror();
        failure = std::string("cannot load ") + name + " (" + (why ? why : "not found") + ")" + loadAdvice;
    }
}

void* SystemLibrary::find(const char* symbol) {
    if (!handle) return nullptr;
    void* address = dlsym(handle, symbol);
    if (!address && failure.empty()) failure = std::string(name) + " has no " + symbol + bindAdvice;
    return address;
}

}  // namespace platform::core
