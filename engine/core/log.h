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

struct Entry {
    Level level;
    std::string message;
};
// Warnings and errors written so far (kept for dumps and tests).
const std::vector<Entry>& problems();
void clearProblems();
// Silences stderr output (tests that provoke errors on purpose); entries are still kept.
void setQuiet(bool quiet);

}  // namespace engine::log
