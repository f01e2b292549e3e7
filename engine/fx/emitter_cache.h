#pragma once
// Parsed emitter files by path, read ahead of need on a worker thread, so that an emitter made
// in a busy frame parses nothing.
#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ahead_loader.h"
#include "engine/fx/emitter_config.h"

namespace engine {

class EmitterCache {
public:
    static EmitterCache& instance();

    // loadEmitterConfig through the cache: cached, read ahead, or read now. Failures are not
    // cached, so each try logs its own line.
    bool load(const std::string& nameOrPath, EmitterConfig& out, std::string& error);
    // Starts reading these files on a worker thread. Names resolve now, on the game thread;
    // those cached or on their way already are skipped.
    void preloadAsync(const std::vector<std::string>& names);
    // Drops every entry and what is read ahead (files changed, tests).
    void emptyAll();
    void stopPreloading() { loader_.stop(); }
    size_t size() const { return entries_.size(); }
    // Tests: waits until nothing is read ahead any more; false on timeout.
    bool waitUntilIdle(std::chrono::milliseconds timeout) { return loader_.waitUntilIdle(timeout); }

private:
    EmitterCache() : loader_(1) {}
    std::unordered_map<std::string, EmitterConfig> entries_;
    detail::AheadLoader<EmitterConfig> loader_;
};

}  // namespace engine
