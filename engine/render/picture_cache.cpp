/*
 * Loads pictures by name and shares one object per full path until its entry is dropped, replaced
 * or found stale. A load tries the cached entries, then finished preloads, packed pictures and a
 * preload still under way, and last decodes the file itself; a failure is entered as a
 * placeholder. Entries from the writable folder carry a stamp of their file, so a later write
 * shows as a difference. The maps have no lock, so calls belong on the game thread.
 */
#include <sys/stat.h>

#include <unordered_set>

#include "engine/core/log.h"
#include "engine/render/picture.h"
#include "engine/render/picture_preloader.h"

namespace engine {
namespace {
// Magenta and white squares inside a dark frame: plainly "something is missing", and opaque so
// that hit tests on the sprite behave as with a real picture.
Image placeholderImage() {
    constexpr int size = PictureCache::kPlaceholderSize;
    constexpr int square = 8;
    constexpr int border = 2;
    Image image;
    image.width = size;
    image.height = size;
    image.pixels.resize(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* p = image.at(x, y);
            const bool frame = x < border || y < border || x >= size - border || y >= size - border;
            // Whole-number division gives the square: x = 10, y = 3 lies in square (1, 0), an odd
            // sum, so white; x = 10, y = 10 lies in (1, 1), an even sum, so magenta.
            const bool magenta = ((x / square) + (y / square)) % 2 == 0;
            if (frame) {
                p[0] = p[1] = p[2] = 0x20;
            } else if (magenta) {
                p[0] = 0xFF, p[1] = 0x00, p[2] = 0xFF;
            } else {
                p[0] = p[1] = p[2] = 0xFF;
            }
            p[3] = 0xFF;
        }
    }
    return image;
}

// The picture for a decode's outcome. A failure is cached like a real picture (as the
// placeholder); its line is written once per path and run, even when the cache lets go of the
// placeholder and the file is read again.
RefPtr<Picture> pictureFrom(detail::DecodedPicture& decoded) {
    if (decoded.ok) {
        log::fileUsable(decoded.fullPath);
        RefPtr<Picture> picture = Picture::fromImage(std::move(decoded.image), decoded.fullPath);
        // Lets releasePixels give up the CPU copy, since image() can decode the file again.
        // Placeholders stay unmarked: their pixels came from no file.
        picture->markReadFromFile();
        return picture;
    }
    log::fileError(decoded.fullPath, "picture '" + decoded.name + "' (" + decoded.fullPath + "): " + decoded.error);
    return Picture::fromImage(placeholderImage(), decoded.fullPath, true);
}

detail::PicturePreloader& preloader() { return detail::PicturePreloader::instance(); }

// A file that cannot be examined gives all zeros, so one deleted after its read also compares as
// changed.
PictureCache::FileStamp stampOf(const std::string& fullPath) {
    struct stat info {};
    if (::stat(fullPath.c_str(), &info) != 0) return {};
    return {uint64_t(info.st_ino), uint64_t(info.st_mtim.tv_sec) * 1000000000u + uint64_t(info.st_mtim.tv_nsec),
            uint64_t(info.st_size)};
}
}  // namespace

PictureCache& PictureCache::instance() {
    static PictureCache cache;
    return cache;
}

RefPtr<Picture> PictureCache::load(const std::string& nameOrPath) {
    const std::string fullPath = paths::resolve(nameOrPath);
    // A stale entry also counts as a miss here; entering the new picture below replaces it.
    if (Picture* cached = find(fullPath)) return cached;
    collectPreloaded();
    if (Picture* collected = find(fullPath)) return collected;
    if (RefPtr<Picture> unpacked = unpackEntry(nameOrPath, fullPath)) return unpacked;

    detail::DecodedPicture decoded;
    FileStamp before;
    if (paths::leavesFolder(nameOrPath)) {
        decoded.error = "the name leaves the content and writable folders";
    } else {
        // A decode asked for before the file last changed read an older version: read again.
        auto preloadStamp = preloadStamps_.find(fullPath);
        // Only writable files get a preload stamp, so a preload of a content file counts as
        // current.
        const bool preloadIsCurrent = preloadStamp == preloadStamps_.end() || !isWritable(fullPath) ||
                                      preloadStamp->second == stampOf(fullPath);
        if (preloadStamp != preloadStamps_.end()) {
            before = preloadStamp->second;
            preloadStamps_.erase(preloadStamp);
        }
        // take stands first so that it runs even for an outdated preload, whose result is then
        // passed over.
        bool taken = preloader().take(fullPath, decoded) && preloadIsCurrent;
        // A packed preload still on its way when the picture was asked for.
        if (taken && decoded.ok && !decoded.packed.empty())
            taken = packing::unpack(decoded.packed, decoded.image, decoded.error);
        if (!taken) {
            // The stamp comes before the decode. If the file is written meanwhile, the stamp is
            // the older one and the next find sees a change; a stamp taken afterwards would hide
            // that write.
            before = isWritable(fullPath) ? stampOf(fullPath) : FileStamp{};
            // Clears what an outdated or damaged preload left behind, its error text included.
            decoded = {};
            decoded.ok = preloader().decode(fullPath, decoded.image, decoded.error);
        }
    }
    // The line names the file as this caller asked for it, whoever decoded it.
    decoded.name = nameOrPath;
    decoded.fullPath = fullPath;
    RefPtr<Picture> picture = pictureFrom(decoded);
    enter(picture, before);
    return picture;
}

void PictureCache::preloadAsync(const std::vector<std::string>& names) { preload(names, false); }

void PictureCache::preloadPackedAsync(const std::vector<std::string>& names) { preload(names, true); }

void PictureCache::preload(const std::vector<std::string>& names, bool packed) {
    using Keep = detail::PicturePreloader::Keep;
    for (const std::string& name : names) {
        if (name.empty() || paths::leavesFolder(name)) continue;
        const std::string fullPath = paths::resolve(name);
        if (find(fullPath) || preloader().isPending(fullPath)) continue;
        // Already read ahead and packed: a load unpacks it, unless its file has changed since.
        auto kept = packed_.find(fullPath);
        if (kept != packed_.end()) {
            if (isCurrent(kept->second, fullPath)) continue;
            packed_.erase(kept);
        }
        // find has already missed, so an entry still here is stale. Left in place, it would make
        // collectPreloaded throw the new decode away.
        entries_.erase(fullPath);
        // Must come before enqueue, so that a write during the decode shows as a change.
        if (isWritable(fullPath)) preloadStamps_[fullPath] = stampOf(fullPath);
        preloader().enqueue(name, fullPath, packed ? Keep::Packed : Keep::Decoded);
    }
}

RefPtr<Picture> PictureCache::unpackEntry(const std::string& name, const std::string& fullPath) {
    auto kept = packed_.find(fullPath);
    if (kept == packed_.end()) return {};
    // Taken out before the checks, so an outdated or damaged entry goes too and the load turns to
    // the file.
    Packed entry = std::move(kept->second);
    packed_.erase(kept);
    if (!isCurrent(entry, fullPath)) return {};
    detail::DecodedPicture decoded;
    decoded.name = name;
    decoded.fullPath = fullPath;
    decoded.ok = packing::unpack(entry.pixels, decoded.image, decoded.error);
    if (!decoded.ok) return {};
    RefPtr<Picture> picture = pictureFrom(decoded);
    // The old stamp goes along, not a new one, because the pixels date from that read.
    enter(picture, entry.stamp);
    return picture;
}

bool PictureCache::isCurrent(const Packed& entry, const std::string& fullPath) const {
    return !isWritable(fullPath) || entry.stamp == stampOf(fullPath);
}

size_t PictureCache::packedBytes() const {
    size_t bytes = 0;
    for (const auto& [path, entry] : packed_) bytes += entry.pixels.bytes.size();
    return bytes;
}

void PictureCache::collectPreloaded() {
    for (detail::DecodedPicture& decoded : preloader().takeFinished()) {
        auto stamp = preloadStamps_.find(decoded.fullPath);
        // A content file has no stamp; enter and isCurrent ignore the zero one it gets here.
        const FileStamp before = stamp == preloadStamps_.end() ? FileStamp{} : stamp->second;
        if (stamp != preloadStamps_.end()) preloadStamps_.erase(stamp);
        // A picture put in meanwhile (insert) is newer than the file read.
        if (entries_.count(decoded.fullPath) != 0) continue;
        if (decoded.ok && !decoded.packed.empty())
            packed_[decoded.fullPath] = {std::move(decoded.packed), before};
        else
            enter(pictureFrom(decoded), before);
    }
}

void PictureCache::stopPreloading() {
    preloader().stop();
    packed_.clear();
}

// The pointer is borrowed: a caller that keeps it needs its own reference, or dropUnused may free
// the picture. An entry with a stamp costs a file check on each call.
Picture* PictureCache::find(const std::string& fullPath) const {
    auto it = entries_.find(fullPath);
    if (it == entries_.end() || isStale(fullPath)) return nullptr;
    return it->second.get();
}

// With the folder "/save", "/save/a.png" passes and "/saved/a.png" does not, because of the slash
// check.
bool PictureCache::isWritable(const std::string& fullPath) const {
    const std::string& folder = paths::writableFolder();
    return !folder.empty() && fullPath.size() > folder.size() && fullPath.compare(0, folder.size(), folder) == 0 &&
           fullPath[folder.size()] == '/';
}

bool PictureCache::isStale(const std::string& fullPath) const {
    auto stamp = stamps_.find(fullPath);
    return stamp != stamps_.end() && stamp->second != stampOf(fullPath);
}

// `before` must describe the file as it was before the pixels were read. A path outside the
// writable folder loses any stamp left from when that folder was set differently, or find would go
// on comparing it.
void PictureCache::enter(const RefPtr<Picture>& picture, const FileStamp& before) {
    const std::string& fullPath = picture->path();
    entries_[fullPath] = picture;
    if (isWritable(fullPath))
        stamps_[fullPath] = before;
    else
        stamps_.erase(fullPath);
    entered(picture);
}

// Unlike enter, this does not queue the picture for takeEntered.
void PictureCache::insert(const RefPtr<Picture>& picture) {
    if (!picture) return;
    entries_[picture->path()] = picture;
    // Put in by the caller, not read from the file: it stands until the file changes.
    if (isWritable(picture->path()))
        stamps_[picture->path()] = stampOf(picture->path());
    else
        stamps_.erase(picture->path());
}

// Queues the path, not the picture: a reference held here would make dropUnused see the picture as
// in use.
void PictureCache::entered(const RefPtr<Picture>& picture) {
    if (!picture->isPlaceholder()) entered_.push_back(picture->path());
}

std::vector<RefPtr<Picture>> PictureCache::takeEntered(size_t max) {
    std::vector<RefPtr<Picture>> taken;
    while (!entered_.empty() && taken.size() < max) {
        // A path whose entry is gone or stale leaves the queue without counting towards `max`. A
        // path queued twice can give the same picture twice.
        if (Picture* p = find(entered_.front())) taken.emplace_back(p);
        entered_.pop_front();
    }
    return taken;
}

void PictureCache::emptyAll() {
    entries_.clear();
    stamps_.clear();
    preloadStamps_.clear();
    entered_.clear();
    packed_.clear();
    preloader().discardAll();
}

void PictureCache::dropUnused(const std::vector<std::string>& keep) {
    std::unordered_set<std::string> kept;
    for (const std::string& name : keep)
        if (!paths::leavesFolder(name)) kept.insert(paths::resolve(name));
    // A reference count of 1 is the cache's own. erase returns the next entry, so the loop steps
    // on by itself only past entries it keeps.
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A placeholder stays: it stands for a failure logged once per path.
        if (it->second->referenceCount() == 1 && !it->second->isPlaceholder() && !kept.count(it->first)) {
            // Has to precede the erase, which destroys the key that `it->first` refers to.
            stamps_.erase(it->first);
            it = entries_.erase(it);
        } else
            ++it;
    }
    // Nothing outside can hold a packed entry, so `keep` alone decides.
    std::erase_if(packed_, [&](const auto& entry) { return !kept.count(entry.first); });
}

}  // namespace engine
