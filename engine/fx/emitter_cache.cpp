#include "engine/fx/emitter_cache.h"

#include "engine/render/picture.h"

namespace engine {

EmitterCache& EmitterCache::instance() {
    // Never destroyed (nodes released while the process exits may still reach it); the worker
    // is joined at exit all the same.
    static EmitterCache* cache = new EmitterCache;
    static struct JoinAtExit {
        ~JoinAtExit() { cache->stopPreloading(); }
    } joinAtExit;
    return *cache;
}

bool EmitterCache::load(const std::string& nameOrPath, EmitterConfig& out, std::string& error) {
    if (nameOrPath.empty() || paths::leavesFolder(nameOrPath)) return loadEmitterConfig(nameOrPath, out, error);
    const std::string path = paths::resolve(nameOrPath);
    if (auto it = entries_.find(path); it != entries_.end()) {
        out = it->second;
        return true;
    }
    detail::AheadLoader<EmitterConfig>::Done ahead;
    // A failure read ahead is read again here, so that its line names the file as this caller did.
    if (loader_.take(path, ahead) && ahead.ok) out = std::move(ahead.value);
    else if (!loadEmitterConfig(nameOrPath, out, error)) return false;
    entries_[path] = out;
    return true;
}

void EmitterCache::preloadAsync(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name.empty() || paths::leavesFolder(name)) continue;
        const std::string path = paths::resolve(name);
        if (entries_.count(path)) continue;
        // A full path only: the worker must not touch the content index.
        loader_.enqueue(name, path, [path](EmitterConfig& out, std::string& error) {
            return loadEmitterConfig(path, out, error);
        });
    }
}

void EmitterCache::emptyAll() {
    entries_.clear();
    loader_.discardAll();
}

}  // namespace engine
