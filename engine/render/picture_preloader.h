#pragma once
// Decoding pictures ahead of use on a few worker threads. The picture cache hands it full paths
// and takes the decoded images back on the game thread; the workers touch nothing but this
// queue and the file they read, so pictures (whose reference counts are not atomic), the cache
// and the log stay on the game thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/render/picture.h"

namespace engine::detail {

// The outcome of one decode.
struct DecodedPicture {
    std::string name;      // as it was asked for, for the log line of a failure
    std::string fullPath;  // the cache key
    Image image;
    std::string error;  // why it failed; empty when `ok`
    bool ok = false;
};

// Reads one picture file; png::decodeFile unless a test puts its own.
using PictureDecoder = std::function<bool(const std::string& fullPath, Image& out, std::string& error)>;

class PicturePreloader {
public:
    static PicturePreloader& instance();

    // Queues a decode of `fullPath`, starting the workers on first use. Does nothing when the
    // path is already queued, being decoded or decoded and not yet taken.
    void enqueue(const std::string& name, const std::string& fullPath);
    bool isPending(const std::string& fullPath) const;
    // For a pending path: waits for its decode, or does it on this thread when no worker has
    // started it yet, so a file is never decoded twice. Takes it off the lists and returns
    // true; false (and `out` untouched) when the path is not pending.
    bool take(const std::string& fullPath, DecodedPicture& out);
    // The decodes finished since the last call, in the order they finished.
    std::vector<DecodedPicture> takeFinished();
    // Forgets queued and finished work; decodes in flight run to their end and are thrown away
    // (they may have read a file from before the caller's change).
    void discardAll();
    // discardAll, then waits for the decodes in flight and joins the workers. The next enqueue
    // starts them again.
    void stop();

    // The decoding used by the workers and by the cache's own loads (so tests see every read).
    bool decode(const std::string& fullPath, Image& out, std::string& error) const;
    // Tests only, while nothing is queued or in flight; null puts png::decodeFile back.
    void setDecoder(PictureDecoder decoder);
    // Tests: waits until nothing is queued or being decoded; false on timeout.
    bool waitUntilIdle(std::chrono::milliseconds timeout);
    // min(4, max(1, usable cores - 1)): the game thread keeps a core of its own.
    static unsigned workerCount();

private:
    PicturePreloader() = default;
    enum class State { Queued, Running, Finished };
    struct Job {
        std::string name, fullPath;
        uint64_t generation;
    };

    void startWorkers();
    void work();

    mutable std::mutex mutex_;
    std::condition_variable jobAdded_;    // workers wait for work or the stop
    std::condition_variable jobEnded_;    // take() and waitUntilIdle() wait for decodes to end
    std::deque<Job> queue_;
    std::unordered_map<std::string, State> pending_;  // current generation only
    std::vector<DecodedPicture> finished_;
    uint64_t generation_ = 0;  // bumped by discardAll: results of older jobs are dropped
    unsigned running_ = 0;     // decodes in flight, of any generation
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    PictureDecoder decoder_;
};

}  // namespace engine::detail
