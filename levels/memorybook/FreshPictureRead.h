#pragma once
// Reads a picture file the game has just written, on a worker thread and past the picture
// cache: the box that shows it is its only holder, and a file that cannot be read comes back
// as nothing (so the box keeps its older picture) rather than as the cache's placeholder.
//
// The owner polls on the game thread (once a frame is plenty). Dropping the read, or the owner
// going away, lets the worker finish on its own; its result is then thrown away.
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/render/picture.h"

class FreshPictureRead {
public:
    FreshPictureRead() = default;
    // Starts reading `fullPath`; a read still under way is dropped.
    explicit FreshPictureRead(const std::string& fullPath);

    bool started() const { return job_ != nullptr; }
    // True once the read is over: `picture` is what was read, or null when the file could not
    // be read (logged once, with the reason). With `wait` it waits for the worker to finish.
    bool finished(engine::RefPtr<engine::Picture>& picture, bool wait = false);

private:
    struct Job;
    std::shared_ptr<Job> job_;
};
