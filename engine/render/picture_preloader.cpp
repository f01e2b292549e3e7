#include "engine/render/picture_preloader.h"

#include <sched.h>

#include <algorithm>
#include <thread>
#include <utility>

namespace engine::detail {
namespace {
// Set while take() runs a queued decode on its caller's thread: that picture is wanted now, so
// packing it only to unpack it at once would be wasted.
thread_local bool decodingForALoad = false;

template <class Done>
DecodedPicture fromDone(Done& done) {
    return {std::move(done.name), std::move(done.key), std::move(done.value.image), std::move(done.value.packed),
            std::move(done.error), done.ok};
}
}  // namespace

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

void PicturePreloader::enqueue(const std::string& name, const std::string& fullPath, Keep keep) {
    loader_.enqueue(name, fullPath, [this, fullPath, keep](Pixels& out, std::string& error) {
        if (!decode(fullPath, out.image, error)) return false;
        if (keep == Keep::Packed && !decodingForALoad && packing::pack(out.image, out.packed)) out.image = {};
        return true;
    });
}

bool PicturePreloader::take(const std::string& fullPath, DecodedPicture& out) {
    AheadLoader<Pixels>::Done done;
    decodingForALoad = true;
    const bool taken = loader_.take(fullPath, done);
    decodingForALoad = false;
    if (!taken) return false;
    out = fromDone(done);
    return true;
}

std::vector<DecodedPicture> PicturePreloader::takeFinished() {
    std::vector<DecodedPicture> taken;
    for (AheadLoader<Pixels>::Done& done : loader_.takeFinished()) taken.push_back(fromDone(done));
    return taken;
}

bool PicturePreloader::decode(const std::string& fullPath, Image& out, std::string& error) const {
    PictureDecoder decoder;
    {
        std::lock_guard lock(decoderMutex_);
        decoder = decoder_;
    }
    return decoder ? decoder(fullPath, out, error) : png::decodeFile(fullPath, out, error);
}

void PicturePreloader::setDecoder(PictureDecoder decoder) {
    std::lock_guard lock(decoderMutex_);
    decoder_ = std::move(decoder);
}

}  // namespace engine::detail
