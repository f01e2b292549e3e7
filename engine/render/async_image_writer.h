#pragma once
// Saves pictures as PNG files without stalling the frame: encoding and the atomic write run on
// a worker thread, and the completion is handed back to the game thread through the director.
//
// In deterministic mode (headless runs) the completion always runs at the start of the frame
// after the request: that frame waits for the write first, unless the caller stepping the frames
// waited for it in between (waitIdle), as the headless driver does, outside any frame.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/picture.h"

namespace engine {

class AsyncImageWriter {
public:
    using Callback = std::function<void(bool ok, const std::string& fullPath)>;

    static AsyncImageWriter& instance();
    ~AsyncImageWriter();

    // Encodes `image` (premultiplied, top row first) as PNG with straight alpha and writes it to
    // `fullPath` through a temporary file. `done` runs on the game thread; a failure is logged
    // there and reported with ok = false, and whatever was at `fullPath` stays as it was.
    // `bottomUp`: the rows arrive in GL's order and are turned upright on the worker.
    void submit(Image image, std::string fullPath, Callback done, bool bottomUp = false);
    // An image of w × h to fill and submit, with storage left over from earlier saves when
    // there is some (fresh memory costs page faults on the game thread). Pixels undefined.
    Image blankImage(int width, int height);
    // Makes storage for a later save of w × h on the worker, so that even the first save of a
    // target takes no fresh memory on the game thread. Does nothing when some is already there.
    void prepareStorage(int width, int height);
    // Reports a failure the same way, in the same frame a write would have completed.
    void fail(std::string fullPath, std::string error, Callback done);

    void setDeterministic(bool on) { deterministic_ = on; }
    bool deterministic() const { return deterministic_; }
    // Blocks until every submitted write has finished.
    void waitIdle();

    struct Timing {
        double encodeMs = 0, writeMs = 0;
        size_t bytes = 0;
    };
    // Of the last finished write.
    Timing lastTiming();

private:
    AsyncImageWriter();
    struct Job {
        Image image;
        std::string path;
        Callback done;
        std::string presetError;  // set: fail without writing
        bool bottomUp = false;
        size_t prepareBytes = 0;  // set: only make spare storage of this size
    };
    struct Result {
        bool ok;
        std::string path, error;
        Callback done;
    };
    void enqueue(Job job);
    void run();
    void deliver(Result result);
    void onFrameEnd();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    std::vector<Result> finished_;  // deterministic mode: held until the frame ends
    std::vector<std::vector<uint8_t>> spare_;  // pixel storage of finished jobs, for reuse
    size_t busy_ = 0;               // jobs queued or being worked on
    bool stop_ = false;
    bool deterministic_ = false;
    Timing timing_;
    // Shared with the director's frame-end hook: when the director drops its hooks
    // (Director::reset) the count falls back to one and the hook is added again.
    std::shared_ptr<int> hookToken_ = std::make_shared<int>(0);
    std::thread worker_;
};

}  // namespace engine
