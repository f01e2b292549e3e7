/*
 * Writes log lines to stderr, or to logcat on Android, and keeps warnings and errors in memory. A
 * file error first passes through a set of paths, so a repeat is dropped until fileUsable() or
 * clearProblems() removes the path. Both stores are static locals built on first use, so static
 * initialisers elsewhere can already log.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <unordered_set>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine::log {
namespace {
std::vector<Entry>& store() {
    static std::vector<Entry> entries;
    return entries;
}
std::unordered_set<std::string>& reportedFiles() {
    static std::unordered_set<std::string> files;
    return files;
}
bool quiet = false;
const char* label(Level level) {
    switch (level) {
        case Level::Debug: return "debug";
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    return "?";
}
}  // namespace

void write(Level level, const std::string& message) {
    if (level >= Level::Warning) store().push_back({level, message});
    // Comes after the store, so silenced entries are still kept; debug and info lines are printed
    // even in quiet mode.
    if (quiet && level >= Level::Warning) return;
#ifdef __ANDROID__
    // An app's stderr goes nowhere: the system log (logcat) is where its lines are read.
    const int priority = level == Level::Debug   ? ANDROID_LOG_DEBUG
                         : level == Level::Info  ? ANDROID_LOG_INFO
                         : level == Level::Warning ? ANDROID_LOG_WARN
                                                   : ANDROID_LOG_ERROR;
    __android_log_write(priority, "tandelo", message.c_str());
#else
    std::fprintf(stderr, "[tandelo %s] %s\n", label(level), message.c_str());
#endif
}

void fileError(const std::string& file, const std::string& message) {
    // insert() reports true only for a path not yet in the set.
    if (reportedFiles().insert(file).second) error(message);
}

void fileUsable(const std::string& file) {
    if (!reportedFiles().empty()) reportedFiles().erase(file);
}

bool fileReported(const std::string& file) { return reportedFiles().count(file) > 0; }

// A reference to the live list: later writes and clearProblems() change what the caller sees.
const std::vector<Entry>& problems() { return store(); }
void clearProblems() {
    store().clear();
    reportedFiles().clear();
}
void setQuiet(bool q) { quiet = q; }

}  // namespace engine::log
