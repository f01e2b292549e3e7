#pragma once
// Pictures on the CPU side: decoded pixels, the cache keyed by full path, and the
// placeholder shown for a missing or broken file.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/packed_image.h"

namespace engine {

// RGBA8 pixels with premultiplied alpha. Row 0 is the top row, as in image files.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    bool valid() const { return width > 0 && height > 0 && pixels.size() == size_t(width) * height * 4; }
    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

// A picture that sprites can show. The renderer attaches its GPU texture through `gpu`.
class Picture : public Ref {
public:
    // Renderer-owned GPU state (a texture, an atlas slot, ...).
    struct GpuState {
        virtual ~GpuState() = default;
    };

    // Takes the pixels over; `path` is the full path it was read from (or a made-up key).
    static RefPtr<Picture> fromImage(Image image, std::string path, bool placeholder = false);
    // A picture that only exists on the GPU (render targets); `bottomUp` rows as GL stores them.
    static RefPtr<Picture> gpuOnly(int width, int height, std::string path);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& path() const { return path_; }
    // File name without folders, as shown in dumps ("MainScreen_Bg.png").
    std::string fileName() const;
    bool isPlaceholder() const { return placeholder_; }
    // GPU-only pictures have rows bottom-up (GL's order) and no CPU pixels.
    bool isBottomUp() const { return bottomUp_; }

    // The pixels. Those of a picture read from a file may have been given up once on the GPU
    // (releasePixels): then the file is read again, here, on the game thread.
    const Image& image() const;
    // Replace the pixels (same or new size); bumps the version so the renderer re-uploads.
    void setImage(Image image);
    // The cache marks pictures it read from a file: their pixels can be read again.
    void markReadFromFile() { readFromFile_ = true; }
    // Gives up the CPU pixels of a picture read from a file (the renderer does it once they are
    // on the GPU, halving what a picture costs). False, and the pixels kept, for any other.
    bool releasePixels();
    bool pixelsReleased() const { return released_; }
    uint64_t version() const { return version_; }

    std::unique_ptr<GpuState> gpu;

private:
    Picture() = default;
    mutable Image image_;
    bool readFromFile_ = false;
    mutable bool released_ = false;
    std::string path_;
    int width_ = 0, height_ = 0;
    bool placeholder_ = false;
    bool bottomUp_ = false;
    uint64_t version_ = 1;
};

// Content and writable folders, and how names are turned into full paths.
namespace paths {
void setContentFolder(const std::string& folder);
const std::string& contentFolder();
void setWritableFolder(const std::string& folder);  // created when missing
const std::string& writableFolder();
// A full path is returned unchanged. A bare or relative name is looked up in the content
// folder (also in its sub-folders, by file name), then in the writable folder. When nothing
// is found the content-folder path is returned, so the caller's error names the file.
std::string resolve(const std::string& nameOrPath);
// Forget the index of content sub-folders (after content is regenerated, in tests).
void rescanContent();
// True for a relative name with a ".." component: such a name must not be opened, since it
// could reach files outside the folders. resolve() finds nothing for it; loaders refuse it.
bool leavesFolder(const std::string& name);
}  // namespace paths

class PictureCache {
public:
    static PictureCache& instance();

    // Loads by content file name or full path. Never null: a missing or broken file logs one
    // line with its name and gives the placeholder picture (fixed size, see below). A picture of
    // the writable folder is never served stale: when its file changed since it was read (the
    // game writes those files again under the same names), this load reads it anew.
    // Pictures decoded by load() and preloadAsync() enter the cache on the calling (game) thread.
    RefPtr<Picture> load(const std::string& nameOrPath);
    // Starts decoding these pictures on a few worker threads, so that a later load() finds them
    // ready. Names resolve now, on the game thread; names already cached or already on their way
    // are skipped, names that leave the folders are refused (a load of one logs why). Finished
    // pictures enter the cache in collectPreloaded() or in the next load() that misses the
    // cache; a load() of a name still being decoded waits for that decode (or does it itself if
    // no worker has started it). A failed decode logs its one line when it enters the cache and
    // gives the placeholder, as a load would.
    void preloadAsync(const std::vector<std::string>& names);
    // The same for pictures a scene may show later (what one of its overlays opens): decoded
    // ahead, then kept packed outside the cache, so that they cost a small part of their decoded
    // size. The load that asks for one unpacks it (a fraction of a decode) and it enters the
    // cache then. A failed decode enters the cache at once, as the placeholder.
    void preloadPackedAsync(const std::vector<std::string>& names);
    // Pictures kept packed, and the bytes they take.
    size_t packedCount() const { return packed_.size(); }
    size_t packedBytes() const;
    // Moves finished preloads into the cache (or among the packed ones). The director calls it at
    // the start of every frame.
    void collectPreloaded();
    // Drops queued and finished preloads (the packed ones too), waits for the decodes in flight
    // and stops the worker threads (they start again with the next preloadAsync). The director's reset calls it.
    void stopPreloading();
    // Cached picture for a full path, or null (also when its writable-folder file has changed).
    Picture* find(const std::string& fullPath) const;
    // Puts a picture under its path (replacing an older entry).
    void insert(const RefPtr<Picture>& picture);
    // Drops every entry; sprites that hold a picture keep it, the next load reads the file anew.
    // Preloads go too, finished, packed or not: they may have read a file from before the change.
    void emptyAll();
    // Drops entries that nothing outside the cache holds, preloaded pictures not used yet among
    // them (a later load decodes them again), except those named in `keep` and placeholders
    // (a missing file logs its line once); packed pictures not named in `keep` go too. Preloads
    // not yet collected are kept.
    void dropUnused(const std::vector<std::string>& keep = {});
    size_t size() const { return entries_.size(); }
    // The pictures that entered the cache (loaded or read ahead) since the last call and are
    // still in it, oldest first, `max` at most: a renderer puts them on the GPU ahead of their
    // first draw.
    std::vector<RefPtr<Picture>> takeEntered(size_t max);

    static constexpr int kPlaceholderSize = 64;

    // What tells one version of a file from another: the inode (a finished write renames a new
    // file into place), the modification time and the size. All zero for a missing file.
    struct FileStamp {
        uint64_t inode = 0, modifiedNs = 0, size = 0;
        bool operator==(const FileStamp&) const = default;
    };

private:
    void entered(const RefPtr<Picture>& picture);
    bool isWritable(const std::string& fullPath) const;
    // True when the entry's file has changed since it was read (writable-folder entries only).
    bool isStale(const std::string& fullPath) const;
    // Puts a decoded picture under its path with the stamp its file had before the decode.
    void enter(const RefPtr<Picture>& picture, const FileStamp& before);
    void preload(const std::vector<std::string>& names, bool packed);
    // The packed picture of `fullPath`, unpacked, entered and taken off the packed ones; null
    // when there is none, or it is stale or damaged (the caller then reads the file).
    RefPtr<Picture> unpackEntry(const std::string& name, const std::string& fullPath);
    std::unordered_map<std::string, RefPtr<Picture>> entries_;
    // Writable-folder entries: the stamp their file had when it was read. Preloads: the stamp
    // taken when the decode was asked for, so that a write after it shows as a change.
    std::unordered_map<std::string, FileStamp> stamps_, preloadStamps_;
    std::deque<std::string> entered_;  // full paths, oldest first
    struct Packed {
        PackedImage pixels;
        FileStamp stamp;  // of the file when its decode was asked for
    };
    // False when the entry's file is in the writable folder and has changed since it was read.
    bool isCurrent(const Packed& entry, const std::string& fullPath) const;
    std::unordered_map<std::string, Packed> packed_;
};

// PNG files. Decoding gives premultiplied RGBA; encoding writes straight alpha.
namespace png {
// Returns false and sets `error` for a missing, unreadable or malformed file.
bool decodeFile(const std::string& path, Image& out, std::string& error);
bool decodeMemory(const uint8_t* data, size_t size, Image& out, std::string& error);
// Encodes premultiplied pixels to PNG bytes (un-premultiplying first). Fast zlib level.
bool encode(const Image& premultiplied, std::vector<uint8_t>& out, std::string& error);
// Writes atomically: a temporary file in the same folder, then rename over `path`.
// On failure the previous file at `path` is untouched and `error` says why.
bool writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
}  // namespace png

}  // namespace engine
