#pragma once
// Decoding pictures ahead of use on a few worker threads (an AheadLoader of images). The picture
// cache hands it full paths and takes the decoded images back on the game thread; pictures
// (whose reference counts are not atomic), the cache and the log stay on the game thread.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/ahead_loader.h"
#include "engine/render/packed_image.h"
#include "engine/render/picture.h"

namespace engine::detail {

// The outcome of one decode.
struct DecodedPicture {
    std::string name;      // as it was asked for, for the log line of a failure
    std::string fullPath;  // the cache key
    Image image;
    PackedImage packed;  // instead of `image`, for a decode asked for packed
    std::string error;   // why it failed; empty when `ok`
    bool ok = false;
};

// Reads one picture file; png::decodeFile unless a test puts its own.
using PictureDecoder = std::function<bool(const std::string& fullPath, Image& out, std::string& error)>;

class PicturePreloader {
public:
    static PicturePreloader& instance();

    // Queues a decode of `fullPath`, starting the workers on first use. Does nothing when the
    // path is already queued, being decoded or decoded and not yet taken. Packed: the worker
    // packs what it decoded (the image stays unpacked if packing fails).
    enum class Keep { Decoded, Packed };
    void enqueue(const std::string& name, const std::string& fullPath, Keep keep = Keep::Decoded);
    bool isPending(const std::string& fullPath) const { return loader_.isPending(fullPath); }
    // For a pending path: waits for its decode, or does it on this thread when no worker has
    // started it yet, so a file is never decoded twice. Takes it off the lists and returns
    // true; false (and `out` untouched) when the path is not pending.
    bool take(const std::string& fullPath, DecodedPicture& out);
    // The decodes finished since the last call, in the order they finished.
    std::vector<DecodedPicture> takeFinished();
    // Forgets queued and finished work; decodes in flight run to their end and are thrown away
    // (they may have read a file from before the caller's change).
    void discardAll() { loader_.discardAll(); }
    // discardAll, then waits for the decodes in flight and joins the workers. The next enqueue
    // starts them again.
    void stop() { loader_.stop(); }

    // The decoding used by the workers and by the cache's own loads (so tests see every read).
    bool decode(const std::string& fullPath, Image& out, std::string& error) const;
    // Tests only, while nothing is queued or in flight; null puts png::decodeFile back.
    void setDecoder(PictureDecoder decoder);
    // Tests: waits until nothing is queued or being decoded; false on timeout.
    bool waitUntilIdle(std::chrono::milliseconds timeout) { return loader_.waitUntilIdle(timeout); }
    // min(4, max(1, usable cores - 1)): the game thread keeps a core of its own.
    static unsigned workerCount();

private:
    PicturePreloader() : loader_(workerCount()) {}

    struct Pixels {
        Image image;
        PackedImage packed;
    };
    AheadLoader<Pixels> loader_;
    mutable std::mutex decoderMutex_;
    PictureDecoder decoder_;
};

}  // namespace engine::detail
