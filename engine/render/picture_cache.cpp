#include "engine/core/log.h"
#include "engine/render/picture.h"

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
}  // namespace

PictureCache& PictureCache::instance() {
    static PictureCache cache;
    return cache;
}

RefPtr<Picture> PictureCache::load(const std::string& nameOrPath) {
    const std::string fullPath = paths::resolve(nameOrPath);
    auto cached = entries_.find(fullPath);
    if (cached != entries_.end()) return cached->second;

    Image image;
    std::string error;
    bool loaded = false;
    if (paths::leavesFolder(nameOrPath))
        error = "the name leaves the content and writable folders";
    else
        loaded = png::decodeFile(fullPath, image, error);

    RefPtr<Picture> picture;
    if (loaded) {
        picture = Picture::fromImage(std::move(image), fullPath);
    } else {
        // Cached like a real picture, so the error is logged once per path.
        log::error("picture '" + nameOrPath + "' (" + fullPath + "): " + error);
        picture = Picture::fromImage(placeholderImage(), fullPath, true);
    }
    entries_[fullPath] = picture;
    return picture;
}

Picture* PictureCache::find(const std::string& fullPath) const {
    auto it = entries_.find(fullPath);
    return it == entries_.end() ? nullptr : it->second.get();
}

void PictureCache::insert(const RefPtr<Picture>& picture) {
    if (picture) entries_[picture->path()] = picture;
}

void PictureCache::emptyAll() { entries_.clear(); }

void PictureCache::dropUnused() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second->referenceCount() == 1)
            it = entries_.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
