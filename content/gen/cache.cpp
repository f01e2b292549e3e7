/*
 * Keeps one small key file per output file and compares it with the key of the current run to tell
 * whether the output can stay. A writer takes a temporary path, fills it, publishes it and only
 * then records the key. Recording first could leave an old output marked as current if the run
 * stopped in between.
 */
#include "content/gen/cache.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace content {

std::string hashText(const std::string& text) {
    // Unsigned bytes keep values above 127 from being sign-extended, and the product wraps at 64
    // bits.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

OutputCache::OutputCache(std::filesystem::path outDir)
    : outDir_(std::move(outDir)), keyDir_(outDir_ / ".keys"), tmpDir_(outDir_ / ".tmp") {
    std::filesystem::create_directories(keyDir_);
    std::filesystem::create_directories(tmpDir_);
}

bool OutputCache::upToDate(const std::string& file, const std::string& key) const {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(outDir_ / file, ec)) return false;
    // A missing key file leaves `stored` empty, so any non-empty key counts as changed.
    std::ifstream in(keyDir_ / (file + ".key"));
    std::string stored;
    std::getline(in, stored);
    return stored == key;
}

void OutputCache::record(const std::string& file, const std::string& key) const {
    auto tmp = temporary(file, ".key");
    {
        std::ofstream out(tmp);
        out << key << "\n";
    }
    std::filesystem::rename(tmp, keyDir_ / (file + ".key"));
}

void OutputCache::forget(const std::string& file) const {
    std::error_code ec;
    std::filesystem::remove(keyDir_ / (file + ".key"), ec);
}

std::filesystem::path OutputCache::temporary(const std::string& file, const std::string& suffix) const {
    // The process id separates parallel runs and the atomic counter separates threads within one.
    static std::atomic<unsigned> counter{0};
    std::string ext = std::filesystem::path(file).extension().string();
    return tmpDir_ / ("t" + std::to_string(getpid()) + "_" + std::to_string(counter++) + (suffix.empty() ? ext : suffix));
}

void OutputCache::publish(const std::filesystem::path& temporary, const std::string& file) const {
    std::filesystem::rename(temporary, outDir_ / file);
}

std::vector<std::string> OutputCache::knownFiles() const {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(keyDir_, ec)) {
        std::string name = item.path().filename().string();
        // "a.png.key" gives "a.png"; a bare ".key" is left out.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".key") == 0) files.push_back(name.substr(0, name.size() - 4));
    }
    return files;
}

}  // namespace content
