#pragma once
// Parsed skeletons by file, read ahead of need on a worker thread. Skeleton nodes take their
// data from here, so a scene made after its skeletons were read ahead parses nothing, and
// several nodes of one skeleton share one parse.
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ahead_loader.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

class SkeletonCache {
public:
    static SkeletonCache& instance();

    // The data of a skeleton JSON file and its atlas (content names or full paths) at `scale`:
    // cached, read ahead, or read now. Null with `error` set when a file is missing or broken;
    // failures are not cached, so each try logs its own line.
    std::shared_ptr<const SkeletonData> load(const std::string& jsonFile, const std::string& atlasFile, float scale,
                                             std::string& error);
    // Starts reading these skeletons (JSON file, atlas file) at scale 1 on a worker thread.
    // Names resolve now, on the game thread; those cached or on their way already are skipped.
    void preloadAsync(const std::vector<std::pair<std::string, std::string>>& files);
    // Drops the skeletons no node holds, except those of these JSON files (content names).
    void dropUnused(const std::vector<std::string>& keepJsonFiles = {});
    // Drops every entry and what is read ahead (files changed, tests).
    void emptyAll();
    // Waits for the reads in flight and stops the worker (the next preload starts it again).
    void stopPreloading() { loader_.stop(); }
    size_t size() const { return entries_.size(); }
    // Tests: waits until nothing is read ahead any more; false on timeout.
    bool waitUntilIdle(std::chrono::milliseconds timeout) { return loader_.waitUntilIdle(timeout); }

private:
    SkeletonCache() : loader_(1) {}
    using Data = std::shared_ptr<const SkeletonData>;
    struct Entry {
        std::string jsonPath;
        Data data;
    };
    static std::string keyOf(const std::string& jsonPath, const std::string& atlasPath, float scale);

    std::unordered_map<std::string, Entry> entries_;
    detail::AheadLoader<Data> loader_;
};

}  // namespace engine
