#pragma once
// Loading ahead of need on a few worker threads, for any kind of content (pictures, skeletons,
// particle files, sounds). Each job is keyed (a full path, usually) and carries the work that
// loads it; the workers touch nothing but this queue and what the work reads, so the caches the
// results go to stay on the game thread, which takes the results back.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine::detail {

template <class T>
class AheadLoader {
public:
    // The outcome of one job.
    struct Done {
        std::string name;  // as it was asked for, for the log line of a failure
        std::string key;
        T value{};
        std::string error;  // why it failed; empty when `ok`
        bool ok = false;
    };
    // Loads into `out`; false with `error` set when it cannot. Runs on a worker, or on the
    // game thread when take() finds the job not started yet.
    using Work = std::function<bool(T& out, std::string& error)>;

    // `maxWorkers` threads at most, started with the first job.
    explicit AheadLoader(unsigned maxWorkers) : maxWorkers_(std::max(1u, maxWorkers)) {}
    ~AheadLoader() { stop(); }
    AheadLoader(const AheadLoader&) = delete;
    AheadLoader& operator=(const AheadLoader&) = delete;

    // Queues `work` under `key`. Does nothing when the key is already queued, being loaded, or
    // loaded and not yet taken.
    void enqueue(const std::string& name, const std::string& key, Work work) {
        {
            std::lock_guard lock(mutex_);
            if (!pending_.try_emplace(key, State::Queued).second) return;
            queue_.push_back({name, key, std::move(work), generation_});
            if (workers_.empty()) startWorkers();
        }
        jobAdded_.notify_one();
    }

    bool isPending(const std::string& key) const {
        std::lock_guard lock(mutex_);
        return pending_.count(key) > 0;
    }

    // For a pending key: waits for its job, or runs it on this thread when no worker has started
    // it yet, so nothing is loaded twice. Takes it off the lists and returns true; false (and
    // `out` untouched) when the key is not pending.
    bool take(const std::string& key, Done& out) {
        std::unique_lock lock(mutex_);
        auto state = pending_.find(key);
        if (state == pending_.end()) return false;
        if (state->second == State::Queued) {
            // No worker has it yet: doing it here is no slower than waiting for one to reach it.
            auto job = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.key == key; });
            if (job == queue_.end()) {
                pending_.erase(state);
                return false;
            }
            Job mine = std::move(*job);
            queue_.erase(job);
            pending_.erase(state);
            lock.unlock();
            out = run(mine);
            return true;
        }
        const uint64_t generation = generation_;
        jobEnded_.wait(lock, [&] {
            auto it = pending_.find(key);
            return generation_ != generation || it == pending_.end() || it->second == State::Finished;
        });
        if (generation_ != generation) return false;
        auto done = std::find_if(finished_.begin(), finished_.end(), [&](const Done& d) { return d.key == key; });
        if (done == finished_.end()) return false;
        out = std::move(*done);
        finished_.erase(done);
        pending_.erase(key);
        return true;
    }

    // The jobs finished since the last call, in the order they finished.
    std::vector<Done> takeFinished() {
        std::vector<Done> taken;
        std::lock_guard lock(mutex_);
        taken.swap(finished_);
        for (const Done& d : taken) pending_.erase(d.key);
        return taken;
    }

    // Forgets queued and finished work; jobs in flight run to their end and are thrown away
    // (they may have read a file from before the caller's change).
    void discardAll() {
        std::lock_guard lock(mutex_);
        ++generation_;
        queue_.clear();
        pending_.clear();
        finished_.clear();
        jobEnded_.notify_all();
    }

    // discardAll, then waits for the jobs in flight and joins the workers. The next enqueue
    // starts them again.
    void stop() {
        discardAll();
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            workers.swap(workers_);
        }
        jobAdded_.notify_all();
        jobEnded_.notify_all();
        for (std::thread& t : workers) t.join();
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }

    // Waits until nothing is queued or in flight; false on timeout.
    bool waitUntilIdle(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return jobEnded_.wait_for(lock, timeout, [this] { return queue_.empty() && running_ == 0; });
    }

private:
    enum class State { Queued, Running, Finished };
    struct Job {
        std::string name, key;
        Work work;
        uint64_t generation;
    };

    static Done run(Job& job) {
        Done done;
        done.name = job.name;
        done.key = job.key;
        done.ok = job.work && job.work(done.value, done.error);
        return done;
    }

    // Called with the lock held. A pool that cannot start leaves its jobs queued: take() then
    // runs them on the caller's thread, as a load without preloading would.
    void startWorkers() {
        try {
            for (unsigned i = 0; i < maxWorkers_; ++i) workers_.emplace_back([this] { work(); });
        } catch (const std::system_error& e) {
            log::warning(std::string("loading ahead: cannot start a worker thread: ") + e.what());
        }
    }

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            jobAdded_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            pending_[job.key] = State::Running;
            ++running_;
            lock.unlock();
            Done done = run(job);
            lock.lock();
            --running_;
            if (job.generation == generation_) {
                pending_[job.key] = State::Finished;
                finished_.push_back(std::move(done));
            }
            jobEnded_.notify_all();
        }
    }

    const unsigned maxWorkers_;
    mutable std::mutex mutex_;
    std::condition_variable jobAdded_;  // workers wait for work or the stop
    std::condition_variable jobEnded_;  // take() and waitUntilIdle() wait for jobs to end
    std::deque<Job> queue_;
    std::unordered_map<std::string, State> pending_;  // current generation only
    std::vector<Done> finished_;
    uint64_t generation_ = 0;  // bumped by discardAll: results of older jobs are dropped
    unsigned running_ = 0;     // jobs in flight, of any generation
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace engine::detail
