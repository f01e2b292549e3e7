#pragma once
// A soak: monkey sessions of every level asked for, each in a child process of its own (so that
// a crash, a hang or a sanitizer report ends only that session and is caught), a few at a time,
// until every level has had its minutes of game time. Each finding is reported with the seed
// and the script that replays it; a crash is replayed once through the game binary to show that
// the script brings it back.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace tandelo::monkey {

struct SoakOptions {
    std::vector<int> levels;          // 1..8
    double minutes = 1;               // game time per level
    double sessionMinutes = 5;        // game time per session at most
    uint32_t seed = 1;                // sessions use seed + 1000 * level + session number
    int jobs = 4;                     // sessions at once
    double hangSeconds = 180;         // wall-clock seconds without a new script line: a hang
    std::string out;                  // folder for scripts, logs and the report
    std::string self;                 // this program, run as "play" in each child
    std::string binary;               // the game binary that replays crashes ("" to skip)
    std::string content;              // passed to the sessions (empty: beside the binary)
    // Every second session of each level starts with this opening (see SessionOptions); the
    // others start from the title as a child would.
    std::string opening, openingUntil;
};

// Runs the soak and writes out/report.txt (also to `summary`). Returns 0 when every session was
// clean, 1 when any crashed, hung, drew a sanitizer report or logged a warning or an error.
int soak(const SoakOptions& options, std::ostream& summary);

}  // namespace tandelo::monkey
