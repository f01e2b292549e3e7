#pragma once
// One monkey session, played in this process: the game launched headless exactly as
// `tandelo --headless --script` launches it, the player's gestures written to the script file
// line by line (each before it runs, so that the file replays a crash) and run through the
// driver's runner. Log warnings and errors are reported on stderr as they appear, with the line
// that led to them, and so is a scene that keeps input off for 45 s of game time:
//   monkey finding: SCRIPT:LINE: log error: MESSAGE
//   monkey finding: SCRIPT:LINE: stuck: input has been off for 45 s in SCENE
// When the session ends, stdout gets "monkey played: SECONDS" and "monkey reached: CLASS ...".
#include <cstdint>
#include <string>

namespace tandelo::monkey {

struct SessionOptions {
    int level = 0;          // the house the player heads for (0: none)
    uint32_t seed = 1;      // the game's seed and the player's
    double seconds = 60;    // game time to play
    std::string script;     // the script file to write
    std::string writable;   // the game's writable folder (fresh for each session)
    std::string content;    // empty: the content folder beside the binary
    // A scenario played before the random hands, line by line into the session's script, so
    // that sessions can start deep in a level that chance alone would not get through (the
    // classroom's four cleaning stages). Empty: none. With `openingUntil`, only the lines
    // before the first that contains it.
    std::string opening;
    std::string openingUntil;
};

// Returns 0 when the session played to its end (or the game ended itself), 1 when a command
// failed, or the runner's status for a signal (130, 143).
int playSession(const SessionOptions& options);

}  // namespace tandelo::monkey
