#pragma once
// Ctrl-C and SIGTERM during a headless run: the handler only notes the signal, and the runner
// stops at the next frame, so that the run ends cleanly (frame figures written, the game torn
// down) and says where it stopped.
namespace tandelo::driver {

// While one of these lives, SIGINT and SIGTERM are noted instead of ending the process. A
// second signal of either kind ends it at once (the handler is reset after the first), so a
// run stuck inside one frame can still be interrupted.
class StopOnSignals {
public:
    StopOnSignals();
    ~StopOnSignals();
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;
};

// The signal that asked the run to stop (SIGINT, SIGTERM), or 0.
int stopSignal();
// Forgets a noted signal (a new run starts).
void clearStopSignal();
// Notes `signal` as if it had arrived (tests).
void requestStop(int signal);

// What a shell reports for a process ended by `signal`: 128 + the signal (130, 143).
inline int statusForSignal(int signal) { return 128 + signal; }
// "SIGINT" or "SIGTERM" (the only signals noted).
const char* signalName(int signal);

}  // namespace tandelo::driver
