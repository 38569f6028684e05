/*
 * Latches SIGINT and SIGTERM into one flag, which stays set until Clear so that a loop can poll
 * it.
 */
#include "engine/window/quit_signal.h"

#include <csignal>

namespace engine {

namespace {

// This type may be written from a signal handler and read by the code it interrupts.
volatile std::sig_atomic_t raised = 0;
bool installed = false;

extern "C" void OnQuitSignal(int) {
    raised = 1;
}

}  // namespace

void QuitSignal::Install() {
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignal::Raised() {
    return raised != 0;
}

void QuitSignal::Clear() {
    raised = 0;
}

}  // namespace engine
