#include "engine/core/log.h"

#include <cstdio>

namespace engine::log {
namespace {
std::vector<Entry>& store() {
    static std::vector<Entry> entries;
    return entries;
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
    if (!quiet || level < Level::Warning) std::fprintf(stderr, "[tandelo %s] %s\n", label(level), message.c_str());
}

const std::vector<Entry>& problems() { return store(); }
void clearProblems() { store().clear(); }
void setQuiet(bool q) { quiet = q; }

}  // namespace engine::log
