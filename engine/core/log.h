#pragma once
// One log for the whole process. Warnings and errors go to stderr and are kept in memory so
// that headless dumps can show them.
#include <string>
#include <vector>

namespace engine::log {

enum class Level { Debug, Info, Warning, Error };

void write(Level level, const std::string& message);
inline void debug(const std::string& m) { write(Level::Debug, m); }
inline void info(const std::string& m) { write(Level::Info, m); }
inline void warning(const std::string& m) { write(Level::Warning, m); }
inline void error(const std::string& m) { write(Level::Error, m); }

// A content file that cannot be used. `message` names the file and says what is wrong with it;
// it is logged as an error once per run for each `file` (its full path), however often the file
// is tried again and by however many loaders, so that a broken file gives one line and nothing
// follows it. fileUsable() forgets the file once it loads again (a picture the game rewrites),
// so that it is reported again if it breaks later.
void fileError(const std::string& file, const std::string& message);
void fileUsable(const std::string& file);
// True while `file` has been reported and not loaded since.
bool fileReported(const std::string& file);

struct Entry {
    Level level;
    std::string message;
};
// Warnings and errors written so far (kept for dumps and tests).
const std::vector<Entry>& problems();
// Forgets the warnings and errors, and which files were reported (tests start afresh).
void clearProblems();
// Silences stderr output (tests that provoke errors on purpose); entries are still kept.
void setQuiet(bool quiet);

}  // namespace engine::log
