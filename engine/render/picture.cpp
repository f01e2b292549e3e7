#include "engine/render/picture.h"

#include <utility>

namespace engine {

RefPtr<Picture> Picture::fromImage(Image image, std::string path, bool placeholder) {
    auto picture = RefPtr<Picture>::adopt(new Picture);
    picture->width_ = image.width;
    picture->height_ = image.height;
    picture->image_ = std::move(image);
    picture->path_ = std::move(path);
    picture->placeholder_ = placeholder;
    return picture;
}

RefPtr<Picture> Picture::gpuOnly(int width, int height, std::string path) {
    auto picture = RefPtr<Picture>::adopt(new Picture);
    picture->width_ = width;
    picture->height_ = height;
    picture->path_ = std::move(path);
    picture->bottomUp_ = true;
    return picture;
}

std::string Picture::fileName() const {
    const size_t slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

const Image& Picture::image() const {
    if (released_) {
        std::string error;
        Image again;
        // A file that changed size or cannot be read any more gives no pixels: nothing to draw.
        if (png::decodeFile(path_, again, error) && again.width == width_ && again.height == height_)
            image_ = std::move(again);
        released_ = false;
    }
    return image_;
}

bool Picture::releasePixels() {
    if (!readFromFile_ || released_ || !image_.valid()) return false;
    image_ = Image{};
    released_ = true;
    return true;
}

void Picture::setImage(Image image) {
    readFromFile_ = false;
    released_ = false;
    width_ = image.width;
    height_ = image.height;
    image_ = std::move(image);
    // CPU pixels are always stored top row first, whatever the picture held before.
    bottomUp_ = false;
    ++version_;
}

}  // namespace engine
