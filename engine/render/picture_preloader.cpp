#include "engine/render/picture_preloader.h"

#include <sched.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/core/log.h"

namespace engine::detail {

PicturePreloader& PicturePreloader::instance() {
    // Never destroyed, so that code running while the process exits still finds it; the
    // workers are joined at exit all the same.
    static PicturePreloader* preloader = new PicturePreloader;
    static struct JoinAtExit {
        ~JoinAtExit() { preloader->stop(); }
    } joinAtExit;
    return *preloader;
}

unsigned PicturePreloader::workerCount() {
    unsigned cores = std::thread::hardware_concurrency();
#ifdef __linux__
    // The cores this process may run on (taskset, containers), not all the machine has.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = unsigned(CPU_COUNT(&set));
#endif
    return std::min(4u, std::max(1u, cores > 1 ? cores - 1 : 1u));
}

void PicturePreloader::enqueue(const std::string& name, const std::string& fullPath) {
    {
        std::lock_guard lock(mutex_);
        if (!pending_.try_emplace(fullPath, State::Queued).second) return;
        queue_.push_back({name, fullPath, generation_});
        if (workers_.empty()) startWorkers();
    }
    jobAdded_.notify_one();
}

// Called with the lock held. A pool that cannot start leaves its jobs queued: take() then
// decodes them on the caller's thread, as a synchronous load would.
void PicturePreloader::startWorkers() {
    const unsigned count = workerCount();
    try {
        for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
    } catch (const std::system_error& e) {
        log::warning(std::string("picture preloading: cannot start a worker thread: ") + e.what());
    }
}

void PicturePreloader::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        jobAdded_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        pending_[job.fullPath] = State::Running;
        ++running_;
        const PictureDecoder decoder = decoder_;
        lock.unlock();

        DecodedPicture result;
        result.name = job.name;
        result.fullPath = job.fullPath;
        result.ok = decoder ? decoder(job.fullPath, result.image, result.error)
                            : png::decodeFile(job.fullPath, result.image, result.error);

        lock.lock();
        --running_;
        if (job.generation == generation_) {
            pending_[job.fullPath] = State::Finished;
            finished_.push_back(std::move(result));
        }
        jobEnded_.notify_all();
    }
}

bool PicturePreloader::isPending(const std::string& fullPath) const {
    std::lock_guard lock(mutex_);
    return pending_.count(fullPath) > 0;
}

bool PicturePreloader::take(const std::string& fullPath, DecodedPicture& out) {
    std::unique_lock lock(mutex_);
    auto state = pending_.find(fullPath);
    if (state == pending_.end()) return false;

    if (state->second == State::Queued) {
        // No worker has it yet: decoding it here is no slower than waiting for one to reach it.
        auto job = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.fullPath == fullPath; });
        if (job == queue_.end()) {
            pending_.erase(state);
            return false;
        }
        std::string name = job->name;
        queue_.erase(job);
        pending_.erase(state);
        lock.unlock();
        out = DecodedPicture{};
        out.name = std::move(name);
        out.fullPath = fullPath;
        out.ok = decode(fullPath, out.image, out.error);
        return true;
    }

    const uint64_t generation = generation_;
    jobEnded_.wait(lock, [&] {
        auto it = pending_.find(fullPath);
        return generation_ != generation || it == pending_.end() || it->second == State::Finished;
    });
    if (generation_ != generation) return false;
    auto done = std::find_if(finished_.begin(), finished_.end(), [&](const DecodedPicture& d) { return d.fullPath == fullPath; });
    if (done == finished_.end()) return false;
    out = std::move(*done);
    finished_.erase(done);
    pending_.erase(fullPath);
    return true;
}

std::vector<DecodedPicture> PicturePreloader::takeFinished() {
    std::vector<DecodedPicture> taken;
    std::lock_guard lock(mutex_);
    taken.swap(finished_);
    for (const DecodedPicture& d : taken) pending_.erase(d.fullPath);
    return taken;
}

void PicturePreloader::discardAll() {
    std::lock_guard lock(mutex_);
    ++generation_;
    queue_.clear();
    pending_.clear();
    finished_.clear();
    jobEnded_.notify_all();
}

void PicturePreloader::stop() {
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

bool PicturePreloader::decode(const std::string& fullPath, Image& out, std::string& error) const {
    PictureDecoder decoder;
    {
        std::lock_guard lock(mutex_);
        decoder = decoder_;
    }
    return decoder ? decoder(fullPath, out, error) : png::decodeFile(fullPath, out, error);
}

void PicturePreloader::setDecoder(PictureDecoder decoder) {
    std::lock_guard lock(mutex_);
    decoder_ = std::move(decoder);
}

bool PicturePreloader::waitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return jobEnded_.wait_for(lock, timeout, [this] { return queue_.empty() && running_ == 0; });
}

}  // namespace engine::detail
