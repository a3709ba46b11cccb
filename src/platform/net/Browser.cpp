/*
 * Checks a web address, then starts the configured opener program with it as a single argument. A
 * double fork detaches the opener from the caller, who waits only for the short-lived middle
 * process. The program name is shared between threads and is read and replaced under a mutex.
 */
#include "platform/net/Browser.h"

#include "platform/io/IoLog.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::net {

namespace {

std::mutex& commandMutex() {
    static std::mutex m;
    return m;
}

std::string& command() {
    static std::string c = "xdg-open";
    return c;
}

}  // namespace

bool isBrowsableURL(std::string_view url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t hostAt;
    if (lower.rfind("https://", 0) == 0) {
        hostAt = 8;
    } else if (lower.rfind("http://", 0) == 0) {
        hostAt = 7;
    } else {
        return false;
    }
    if (hostAt >= url.size() || url[hostAt] == '/') return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

void setBrowserCommand(std::string program) {
    std::lock_guard lock(commandMutex());
    command() = std::move(program);
}

bool openURLInBrowser(const std::string& url) {
    if (!isBrowsableURL(url)) {
        io::ioLog("Refused to open \"" + url + "\" in the browser: only http and https addresses are opened");
        return false;
    }
    std::string program;
    {
        // Copied out so that the lock is not held across the fork.
        std::lock_guard lock(commandMutex());
        program = command();
    }
    // Everything the children need is prepared before fork: after it only async-signal-safe calls.
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = ::fork();
    if (child < 0) {
        io::ioLog("Cannot open \"" + url + "\" in the browser: fork failed");
        return false;
    }
    if (child == 0) {
        // The middle process exits at once, so the opener is re-parented and never left a zombie,
        // and the caller's wait below returns immediately.
        ::setsid();
        pid_t opener = ::fork();
        if (opener == 0) {
            // The opener gets an empty standard input, so it can't read what is meant for the
            // caller's terminal.
            int devnull = ::open("/dev/null", O_RDONLY);
            if (devnull >= 0) ::dup2(devnull, 0);
            ::execvp(argv[0], argv);
            ::_exit(127);
        }
        ::_exit(opener < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait; it is repeated so the middle process is still reaped. Its
    // exit code is 0 when the second fork succeeded and 1 when it failed.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform::net
