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

void Picture::setImage(Image image) {
    width_ = image.width;
    height_ = image.height;
    image_ = std::move(image);
    // CPU pixels are always stored top row first, whatever the picture held before.
    bottomUp_ = false;
    ++version_;
}

}  // namespace engine
