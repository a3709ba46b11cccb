#include "platform/app/QuitSignals.h"

#include <csignal>
#include <unistd.h>

namespace platform::app {

namespace {

constexpr int SIGNALS[] = {SIGTERM, SIGINT};

// Written by the handlers, so only lock-free atomics of the signal's own kind.
volatile std::sig_atomic_t receivedSignal = 0;
bool installed = false;
struct sigaction previous[2];
struct sigaction previousAlarm;

// Dies of the signal the user sent, with its default action: the exit status says what ended it.
void endOf(int sig) {
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void onAlarm(int) {
    if (receivedSignal != 0) endOf(receivedSignal);
}

void onQuit(int sig) {
    if (receivedSignal != 0) endOf(sig);
    receivedSignal = sig;
    struct sigaction alarmAction {};
    alarmAction.sa_handler = onAlarm;
    sigemptyset(&alarmAction.sa_mask);
    ::sigaction(SIGALRM, &alarmAction, nullptr);
    ::alarm(QuitSignals::GRACE_SECONDS);
}

}  // namespace

void QuitSignals::install() {
    if (installed) return;
    receivedSignal = 0;
    struct sigaction action {};
    action.sa_handler = onQuit;
    sigemptyset(&action.sa_mask);
    // Sleeps and reads go on after the handler; the loop looks at the flag each frame.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) ::sigaction(SIGNALS[i], &action, &previous[i]);
    ::sigaction(SIGALRM, nullptr, &previousAlarm);
    installed = true;
}

void QuitSignals::uninstall() {
    if (!installed) return;
    ::alarm(0);
    for (int i = 0; i < 2; ++i) ::sigaction(SIGNALS[i], &previous[i], nullptr);
    ::sigaction(SIGALRM, &previousAlarm, nullptr);
    receivedSignal = 0;
    installed = false;
}

int QuitSignals::received() { return receivedSignal; }

void QuitSignals::noticed() {
    if (receivedSignal != 0) ::alarm(0);
}

}  // namespace platform::app
