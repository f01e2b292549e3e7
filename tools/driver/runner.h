#pragma once
// Runs a parsed scenario against the director at a fixed 1/60 s frame step.
#include <cstdint>
#include <iosfwd>

#include "tools/driver/hooks.h"
#include "tools/driver/script.h"

namespace tandelo::driver {

inline constexpr int kFramesPerSecond = 60;

// Exit statuses of a run.
inline constexpr int kStatusOk = 0;       // every line ran, or the game ended itself
inline constexpr int kStatusFailed = 1;   // an expectation failed or a command could not be done
inline constexpr int kStatusBadInput = 2; // bad script or bad options: nothing ran

// Frames a wait of `seconds` takes: ceil(seconds * 60) with a little slack, so 0.5 s is 30.
uint64_t framesFor(double seconds);

class Runner {
public:
    // Messages for the person running the script: progress on `out`, failures on `err`.
    Runner(Hooks hooks, std::ostream& out, std::ostream& err);

    // Runs every command in order. Stops at the first failure (status 1), when the game ends
    // itself (status 0; the lines after it are not run), or at the next frame once SIGINT or
    // SIGTERM is noted (stop_signal.h; status 130 or 143, with the line on `err`).
    int run(const Script& script);

    // The line of the command that was running when the game ended, or 0.
    int endedAtLine() const { return endedAt_; }

private:
    bool perform(const Command& cmd, std::string& failure);
    // Steps `count` frames, stopping early when the game ends.
    void frames(uint64_t count);
    void drag(const Command& cmd);
    bool expectGlobal(const Command& cmd, std::string& failure);
    bool windowKey(const Command& cmd, std::string& failure);
    bool expectWindow(const Command& cmd, std::string& failure);

    Hooks hooks_;
    std::ostream& out_;
    std::ostream& err_;
    int endedAt_ = 0;
};

}  // namespace tandelo::driver
