/*
 * Decodes a PNG on a detached thread into a job shared with the reader; the done flag, guarded by
 * the mutex, hands the result over, and the polling call turns it into a picture.
 */
#include "levels/memorybook/FreshPictureRead.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/log.h"

struct FreshPictureRead::Job {
    std::string path;
    engine::Image image;
    std::string error;
    bool ok = false;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

FreshPictureRead::FreshPictureRead(const std::string& fullPath) : job_(std::make_shared<Job>()) {
    job_->path = fullPath;
    // The worker keeps the job alive for as long as it needs it.
    std::thread([job = job_] {
        // Decoding fills locals before the lock is taken, so a poll without wait isn't held up by
        // the file work.
        engine::Image image;
        std::string error;
        const bool ok = engine::png::decodeFile(job->path, image, error);
        std::lock_guard lock(job->mutex);
        job->image = std::move(image);
        job->error = std::move(error);
        job->ok = ok;
        job->done = true;
        job->ended.notify_all();
    }).detach();
}

bool FreshPictureRead::finished(engine::RefPtr<engine::Picture>& picture, bool wait) {
    if (!job_) return false;
    {
        std::unique_lock lock(job_->mutex);
        if (wait) job_->ended.wait(lock, [this] { return job_->done; });
        if (!job_->done) return false;
    }
    // No lock is needed here: the worker changes no field after setting done.
    if (job_->ok) {
        picture = engine::Picture::fromImage(std::move(job_->image), job_->path);
    } else {
        picture = {};
        engine::log::error("picture '" + job_->path + "' could not be read back: " + job_->error);
    }
    // Each result is delivered once; later calls return false.
    job_.reset();
    return true;
}
