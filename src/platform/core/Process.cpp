#include "platform/core/Process.h"

#include "platform/core/Error.h"
#include "platform/core/ProgramSymbols.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <mutex>

namespace platform::core {

namespace {
constexpr int MAX_FRAMES = 64;

// backtrace_symbols gives "binary(mangled+0x1c) [0xaddr]"; make the name readable. It names only
// exported functions: the program's own (it exports none) come from its symbol table.
std::string describeFrame(const char* symbol, const void* frame) {
    std::string s = symbol;
    auto open = s.find('(');
    auto plus = s.find('+', open == std::string::npos ? 0 : open);
    auto close = s.find(')', open == std::string::npos ? 0 : open);
    std::string binary = open == std::string::npos ? s : s.substr(0, open);
    if (open == std::string::npos || close == std::string::npos) return s;
    std::string mangled = s.substr(open + 1, (plus != std::string::npos && plus < close ? plus : close) - open - 1);
    std::string offset = plus != std::string::npos && plus < close ? s.substr(plus, close - plus) : "";
    if (mangled.empty()) {
        if (auto own = ProgramSymbols::find(frame)) {
            mangled = own->name;
            char hex[24];
            std::snprintf(hex, sizeof hex, "+0x%zx", static_cast<std::size_t>(own->offset));
            offset = hex;
        }
    }
    std::string name = mangled;
    if (!mangled.empty()) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
        if (status == 0 && demangled) name = demangled;
        std::free(demangled);
    } else {
        name = "??";
    }
    // Appended, not " " + offset.substr(...): g++ 12 at -O3 warns a false -Wrestrict on that form.
    if (!offset.empty()) name.append(" ").append(offset, 0, 1).append(" ").append(offset, 1);
    return name + " [" + binary + "]";
}
}  // namespace

std::vector<void*> Process::captureStack(int skip) {
    void* buffer[MAX_FRAMES];
    int n = backtrace(buffer, MAX_FRAMES);
    int first = 1 + (skip > 0 ? skip : 0);  // this function itself
    if (first > n) first = n;
    return std::vector<void*>(buffer + first, buffer + n);
}

std::string Process::formatStack(const std::vector<void*>& frames) {
    if (frames.empty()) return {};
    char** symbols = backtrace_symbols(frames.data(), static_cast<int>(frames.size()));
    std::string out;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        out += '#';
        out += std::to_string(i);
        out += ' ';
        if (symbols) {
            out += describeFrame(symbols[i], frames[i]);
        } else {
            char addr[32];
            std::snprintf(addr, sizeof addr, "%p", frames[i]);
            out += addr;
        }
        out += '\n';
    }
    std::free(symbols);
    return out;
}

std::string Process::stackTrace(int skip) { return formatStack(captureStack(1 + (skip > 0 ? skip : 0))); }

std::string Process::escapedErrorReport(const std::exception& e) {
    std::string out;
    if (const auto* error = dynamic_cast<const Error*>(&e)) out = error->stackText();
    out += "Error : ";
    out += e.what();
    out += '\n';
    return out;
}

void Process::reportEscapedError(const std::exception& e) {
    std::fputs(escapedErrorReport(e).c_str(), stdout);
    std::fflush(stdout);
}

namespace {
std::function<void(int)>& exitHook() {
    static std::function<void(int)> hook;
    return hook;
}
}  // namespace

void Process::setExitHook(std::function<void(int status)> hook) { exitHook() = std::move(hook); }

void Process::exitGame(int status) {
    if (exitHook()) {
        // A copy: the hook may replace itself.
        auto hook = exitHook();
        hook(status);
    }
    exitNow(status);
}

void Process::exitNow(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(status);
}

std::int64_t Process::memoryBytes() {
    // The map load reads this between each of its steps: the file is opened once per process and
    // re-read from its start, where opening it each time cost more than the reading. A forked
    // child opens its own (the kept one names the parent).
    static std::mutex guard;
    static int fd = -1;
    static pid_t owner = 0;
    const std::lock_guard<std::mutex> hold(guard);
    const pid_t self = getpid();
    if (fd < 0 || owner != self) {
        if (fd >= 0 && owner != self) ::close(fd);
        fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
        owner = self;
        if (fd < 0) return 0;
    }
    char text[128];
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return 0;
    text[got] = '\0';
    long long size = 0, resident = 0;
    if (std::sscanf(text, "%lld %lld", &size, &resident) != 2 || resident < 0) return 0;
    long page = sysconf(_SC_PAGESIZE);
    return static_cast<std::int64_t>(resident) * (page > 0 ? page : 4096);
}

std::uint32_t Process::memoryFigure() {
    std::int64_t bytes = memoryBytes();
    if (bytes > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max())) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(bytes);
}

}  // namespace platform::core
