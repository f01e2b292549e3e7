#pragma once
// Skips work whose inputs did not change. Each output file has a key (a hash of everything
// that makes it: its manifest entry, the recipe version and, for pictures, the generator);
// the key is kept beside the content in a hidden folder and compared on the next run.
#include <filesystem>
#include <string>
#include <vector>

namespace content {

std::string hashText(const std::string& text);  // 16 hex digits

class OutputCache {
public:
    explicit OutputCache(std::filesystem::path outDir);

    bool upToDate(const std::string& file, const std::string& key) const;
    void record(const std::string& file, const std::string& key) const;
    void forget(const std::string& file) const;

    // A fresh temporary path in the output folder, for writing a file before renaming it
    // into place (so that a file is there whole or not at all).
    std::filesystem::path temporary(const std::string& file, const std::string& suffix = "") const;
    // Moves a finished temporary into place as `file`.
    void publish(const std::filesystem::path& temporary, const std::string& file) const;

    // Files this cache made before (they have a key), for removing stale ones.
    std::vector<std::string> knownFiles() const;

    const std::filesystem::path& outDir() const { return outDir_; }

private:
    std::filesystem::path outDir_, keyDir_, tmpDir_;
};

}  // namespace content
