/*
 * Queues jobs for one worker thread and brings their results back to the game thread. submit() and
 * fail() go through enqueue(); run() takes the jobs in order, encodes and writes each picture, and
 * passes a Result on, either straight to the director or, in deterministic mode, into finished_
 * for onFrameEnd() to collect. prepareStorage() queues a job that has no result and only fills
 * spare_, the small pool from which blankImage() takes pixel storage. The mutex guards the queues,
 * the pool and busy_, whose fall to zero is what waitIdle() waits for.
 */
#include "engine/render/async_image_writer.h"

#include <chrono>
#include <cstring>

#include "engine/core/director.h"
#include "engine/core/log.h"

namespace engine {
namespace {
constexpr size_t kSpareBuffers = 2;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Swaps rows from both ends towards the middle. With height 5, rows 0 and 4 and then 1 and 3
// change places, and row 2 stays.
void turnUpright(Image& image) {
    const size_t stride = size_t(image.width) * 4;
    std::vector<uint8_t> row(stride);
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(row.data(), image.at(0, top), stride);
        std::memcpy(image.at(0, top), image.at(0, bottom), stride);
        std::memcpy(image.at(0, bottom), row.data(), stride);
    }
}
}  // namespace

AsyncImageWriter& AsyncImageWriter::instance() {
    static AsyncImageWriter writer;
    return writer;
}

AsyncImageWriter::AsyncImageWriter() { worker_ = std::thread([this] { run(); }); }

AsyncImageWriter::~AsyncImageWriter() {
    {
        // Set under the mutex so that the worker cannot miss it between testing its condition and
        // going to sleep. run() returns only once the queue is empty, so pictures already queued
        // are still written before the join ends.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void AsyncImageWriter::submit(Image image, std::string fullPath, Callback done, bool bottomUp) {
    enqueue({std::move(image), std::move(fullPath), std::move(done), {}, bottomUp});
}

Image AsyncImageWriter::blankImage(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    const size_t bytes = size_t(width) * height * 4;
    {
        std::lock_guard lock(mutex_);
        // Matches by byte count alone: storage of a 100 × 50 picture also serves one of 50 × 100,
        // both 20000 bytes.
        for (auto it = spare_.begin(); it != spare_.end(); ++it)
            if (it->size() == bytes) {
                image.pixels = std::move(*it);
                spare_.erase(it);
                return image;
            }
    }
    image.pixels.resize(bytes);
    return image;
}

void AsyncImageWriter::prepareStorage(int width, int height) {
    if (width <= 0 || height <= 0) return;
    Job job;
    // Queued here and not through enqueue(): nothing is reported for this job, so it needs no
    // frame-end hook. It still counts in busy_, so waitIdle() covers it.
    job.prepareBytes = size_t(width) * height * 4;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        ++busy_;
    }
    wake_.notify_one();
}

void AsyncImageWriter::fail(std::string fullPath, std::string error, Callback done) {
    // An empty error marks a job that is to be written, so a failure must carry some text.
    if (error.empty()) error = "failed";
    enqueue({{}, std::move(fullPath), std::move(done), std::move(error), false});
}

void AsyncImageWriter::enqueue(Job job) {
    // Called on the game thread: make sure the frame-end hook is in place.
    if (hookToken_.use_count() < 2)
        Director::instance().addFrameEndHook([this, token = hookToken_] { onFrameEnd(); });
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        ++busy_;
    }
    wake_.notify_one();
}

void AsyncImageWriter::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, nothing left
            // Moved out of the queue so that encoding and writing run without the lock, and the
            // game thread can go on queueing.
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        if (job.prepareBytes) {
            {
                std::lock_guard lock(mutex_);
                bool have = false;
                for (const auto& s : spare_) have = have || s.size() == job.prepareBytes;
                // Zero makes the vector below empty, and then nothing is added. Only this thread
                // adds to spare_, so the limit checked here still holds at the push.
                if (have || spare_.size() >= kSpareBuffers) job.prepareBytes = 0;
            }
            // Zero-filled here, so the pages are touched on this thread, not the game's.
            std::vector<uint8_t> storage(job.prepareBytes);
            std::lock_guard lock(mutex_);
            if (!storage.empty()) spare_.push_back(std::move(storage));
            if (--busy_ == 0) idle_.notify_all();
            continue;
        }
        // The path is copied because the write below still needs it; the callback can be moved.
        Result result{false, job.path, job.presetError, std::move(job.done)};
        Timing timing;
        if (result.error.empty()) {
            const auto start = std::chrono::steady_clock::now();
            if (job.bottomUp) turnUpright(job.image);
            std::vector<uint8_t> bytes;
            if (png::encode(job.image, bytes, result.error)) {
                timing.encodeMs = millisecondsSince(start);
                timing.bytes = bytes.size();
                const auto writeStart = std::chrono::steady_clock::now();
                result.ok = png::writeFileAtomic(job.path, bytes, result.error);
                timing.writeMs = millisecondsSince(writeStart);
            }
        }
        std::lock_guard lock(mutex_);
        // A failed save leaves the timing of the last good one in place.
        if (result.ok) timing_ = timing;
        if (!job.image.pixels.empty() && spare_.size() < kSpareBuffers) spare_.push_back(std::move(job.image.pixels));
        if (deterministic_) {
            finished_.push_back(std::move(result));
        } else {
            // Shared because a lambda's captures are const by default: through the pointer the
            // task can still move the result out.
            auto shared = std::make_shared<Result>(std::move(result));
            Director::instance().runOnGameThread([this, shared] { deliver(std::move(*shared)); });
        }
        // Lowered under the same lock that stored or handed over the result, so whoever returns
        // from waitIdle() finds the results in place.
        if (--busy_ == 0) idle_.notify_all();
    }
}

void AsyncImageWriter::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return busy_ == 0; });
}

void AsyncImageWriter::onFrameEnd() {
    if (!deterministic_) {
        // Held while the mode was on: they report now, the others report as they finish.
        std::vector<Result> results;
        {
            std::lock_guard lock(mutex_);
            results.swap(finished_);
        }
        for (Result& r : results) {
            auto shared = std::make_shared<Result>(std::move(r));
            Director::instance().runOnGameThread([this, shared] { deliver(std::move(*shared)); });
        }
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (busy_ == 0 && finished_.empty()) return;
    }
    // The writes of this frame report at the start of the next one. The frame does not wait for
    // them: the task that delivers them does, unless whoever steps the frames waited in between.
    Director::instance().runOnGameThread([this] {
        // Waits before taking the lock, as the worker needs the mutex to finish. The results are
        // then swapped out, so callbacks run unlocked and may submit again.
        waitIdle();
        std::vector<Result> results;
        {
            std::lock_guard lock(mutex_);
            results.swap(finished_);
        }
        for (Result& r : results) deliver(std::move(r));
    });
}

void AsyncImageWriter::deliver(Result result) {
    if (result.ok) log::debug("saved picture " + result.path);
    else log::error("saving picture '" + result.path + "' failed: " + result.error);
    if (result.done) result.done(result.ok, result.path);
}

AsyncImageWriter::Timing AsyncImageWriter::lastTiming() {
    std::lock_guard lock(mutex_);
    return timing_;
}

}  // namespace engine
