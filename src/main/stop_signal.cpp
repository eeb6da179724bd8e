// The stop signals: a flag the frame loop reads, then the default action for the next one.
#include "main/stop_signal.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace kivo {
namespace {

volatile std::sig_atomic_t caught = 0;

void OnStopSignal(int signal) {
    caught = signal;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
}

}  // namespace

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

int StopSignal() {
    return caught;
}

}  // namespace kivo
