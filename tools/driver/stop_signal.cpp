#include "tools/driver/stop_signal.h"

#include <csignal>

namespace tandelo::driver {
namespace {

volatile std::sig_atomic_t caught = 0;

void onStopSignal(int signal) { caught = signal; }

struct sigaction previousInt, previousTerm;

}  // namespace

StopOnSignals::StopOnSignals() {
    caught = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // A second Ctrl-C gets the default action back: it ends the process even inside a frame
    // that never finishes.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

StopOnSignals::~StopOnSignals() {
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
}

int stopSignal() { return caught; }
void clearStopSignal() { caught = 0; }
void requestStop(int signal) { caught = signal; }

const char* signalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        default: return "a signal";
    }
}

}  // namespace tandelo::driver
