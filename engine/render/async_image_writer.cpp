#include "engine/render/async_image_writer.h"

#include <chrono>

#include "engine/core/director.h"
#include "engine/core/log.h"

namespace engine {
namespace {
double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

AsyncImageWriter& AsyncImageWriter::instance() {
    static AsyncImageWriter writer;
    return writer;
}

AsyncImageWriter::AsyncImageWriter() { worker_ = std::thread([this] { run(); }); }

AsyncImageWriter::~AsyncImageWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void AsyncImageWriter::submit(Image image, std::string fullPath, Callback done) {
    enqueue({std::move(image), std::move(fullPath), std::move(done), {}});
}

void AsyncImageWriter::fail(std::string fullPath, std::string error, Callback done) {
    if (error.empty()) error = "failed";
    enqueue({{}, std::move(fullPath), std::move(done), std::move(error)});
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
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        Result result{false, job.path, job.presetError, std::move(job.done)};
        Timing timing;
        if (result.error.empty()) {
            const auto start = std::chrono::steady_clock::now();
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
        if (result.ok) timing_ = timing;
        if (deterministic_) {
            finished_.push_back(std::move(result));
        } else {
            auto shared = std::make_shared<Result>(std::move(result));
            Director::instance().runOnGameThread([this, shared] { deliver(std::move(*shared)); });
        }
        if (--busy_ == 0) idle_.notify_all();
    }
}

void AsyncImageWriter::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return busy_ == 0; });
}

void AsyncImageWriter::onFrameEnd() {
    if (deterministic_) waitIdle();
    std::vector<Result> results;
    {
        std::lock_guard lock(mutex_);
        results.swap(finished_);
    }
    for (Result& r : results) {
        auto shared = std::make_shared<Result>(std::move(r));
        Director::instance().runOnGameThread([this, shared] { deliver(std::move(*shared)); });
    }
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
