/*
 * Hands out parsed skeletons under a key built from JSON path, atlas path and scale, so equal
 * requests share one object. load() looks in the entries first, then takes what the loader has
 * read ahead, and otherwise parses on the spot. preloadAsync() only queues jobs; a result reaches
 * the entries when a later load() asks for the same key. The jobs work on copies of their paths
 * and leave the entries alone, as these have no lock.
 */
#include "engine/skeleton/skeleton_cache.h"

#include <algorithm>
#include <cstdio>

#include "engine/render/picture.h"

namespace engine {

SkeletonCache& SkeletonCache::instance() {
    // Never destroyed (nodes released while the process exits may still reach it); the worker
    // is joined at exit all the same.
    static SkeletonCache* cache = new SkeletonCache;
    static struct JoinAtExit {
        ~JoinAtExit() { cache->stopPreloading(); }
    } joinAtExit;
    return *cache;
}

// Nine significant digits tell any two different finite floats apart, so scales that differ in the
// last bit get separate entries; a scale of 1 is written as "1".
std::string SkeletonCache::keyOf(const std::string& jsonPath, const std::string& atlasPath, float scale) {
    char scaleText[32];
    std::snprintf(scaleText, sizeof scaleText, "%.9g", double(scale));
    return jsonPath + '\n' + atlasPath + '\n' + scaleText;
}

std::shared_ptr<const SkeletonData> SkeletonCache::load(const std::string& jsonFile, const std::string& atlasFile,
                                                        float scale, std::string& error) {
    const bool safe = !paths::leavesFolder(jsonFile) && !paths::leavesFolder(atlasFile);
    const std::string jsonPath = safe ? paths::resolve(jsonFile) : jsonFile;
    const std::string key = keyOf(jsonPath, safe ? paths::resolve(atlasFile) : atlasFile, scale);
    if (auto it = entries_.find(key); it != entries_.end()) return it->second.data;
    detail::AheadLoader<Data>::Done ahead;
    Data data;
    // A failure read ahead is read again here, so that its line names the files as this caller did.
    if (safe && loader_.take(key, ahead) && ahead.ok) data = std::move(ahead.value);
    else data = SkeletonData::load(jsonFile, atlasFile, scale, error);
    if (data) entries_[key] = {jsonPath, data};
    return data;
}

void SkeletonCache::preloadAsync(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [jsonFile, atlasFile] : files) {
        if (jsonFile.empty() || atlasFile.empty() || paths::leavesFolder(jsonFile) || paths::leavesFolder(atlasFile))
            continue;
        const std::string jsonPath = paths::resolve(jsonFile), atlasPath = paths::resolve(atlasFile);
        // The key holds scale 1, so a load() at 0.5 does not match this job and parses for itself.
        const std::string key = keyOf(jsonPath, atlasPath, 1.0f);
        if (entries_.count(key)) continue;
        // Full paths only: the workers must not touch the content index.
        loader_.enqueue(jsonFile, key, [jsonPath, atlasPath](Data& out, std::string& error) {
            out = SkeletonData::load(jsonPath, atlasPath, 1.0f, error);
            return out != nullptr;
        });
    }
}

void SkeletonCache::dropUnused(const std::vector<std::string>& keepJsonFiles) {
    std::vector<std::string> keep;
    for (const std::string& name : keepJsonFiles)
        if (!paths::leavesFolder(name)) keep.push_back(paths::resolve(name));
    std::erase_if(entries_, [&](const auto& item) {
        const Entry& e = item.second;
        // A count of 1 is the cache's own reference. Keeping goes by JSON path alone, so each
        // atlas and scale variant of a kept file stays.
        return e.data.use_count() == 1 && std::find(keep.begin(), keep.end(), e.jsonPath) == keep.end();
    });
}

void SkeletonCache::emptyAll() {
    entries_.clear();
    loader_.discardAll();
}

}  // namespace engine
