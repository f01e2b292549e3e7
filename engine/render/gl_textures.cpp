#include "engine/render/gl_textures.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/gpu_memory.h"

namespace engine {
namespace {
// Atlas slots carry a one-pixel border that repeats the picture's edge, so that linear
// filtering at a sprite's edge never picks up a neighbour's pixels.
constexpr int kPadding = 1;
constexpr int kWhiteBlock = 4;

std::atomic<uint64_t> nextStoreId{1};

// Every pixel fully covers what lies under it: the renderer then draws the picture without
// blending, which a software rasteriser does at a fraction of the cost (and can drop what the
// picture hides).
bool allOpaque(const Image& image) {
    const uint8_t* p = image.pixels.data();
    const uint8_t* end = p + image.pixels.size();
    uint8_t all = 255;
    for (p += 3; p < end; p += 4) all &= *p;
    return all == 255;
}

void setSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
}  // namespace

GlPictureState::~GlPictureState() {
    if (auto s = store.lock()) s->release(*this);
}

std::shared_ptr<GlTextureStore> GlTextureStore::create(const Options& options) {
    return std::shared_ptr<GlTextureStore>(new GlTextureStore(options));
}

GlTextureStore::GlTextureStore(const Options& options) : options_(options), id_(nextStoreId++) {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    if (maxTextureSize_ <= 0) maxTextureSize_ = 2048;
    options_.pageSize = std::clamp(options_.pageSize, 64, maxTextureSize_);
    options_.maxAtlasSide = std::min(options_.maxAtlasSide, options_.pageSize / 2);
}

GlTextureStore::~GlTextureStore() {
    if (copyFbo_) glDeleteFramebuffers(1, &copyFbo_);
    for (Page& page : pages_)
        if (page.texture) gpu_memory::deleteTexture(page.texture);
    for (unsigned texture : ownTextures_) gpu_memory::deleteTexture(texture);
}

void GlTextureStore::bindForDraw(unsigned texture) {
    if (bound_ == texture) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    bound_ = texture;
    ++drawBinds_;
}

void GlTextureStore::bindForUpload(unsigned texture) {
    if (bound_ == texture) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    bound_ = texture;
}

bool GlTextureStore::isAtlasPage(unsigned texture) const {
    if (texture == 0) return false;
    for (const Page& page : pages_)
        if (page.texture == texture) return true;
    return false;
}

bool GlTextureStore::resolve(Picture* picture, TextureView& out) {
    auto* state = dynamic_cast<GlPictureState*>(picture->gpu.get());
    if (state && state->storeId == id_ && state->version == picture->version()) {
        out = state->view;
        return true;
    }
    const Image& image = picture->image();
    if (!image.valid()) return false;
    if (image.width > maxTextureSize_ || image.height > maxTextureSize_) {
        if (!state || state->storeId != id_ || state->version != picture->version())
            log::error("picture '" + picture->fileName() + "' is larger than the biggest texture (" +
                       std::to_string(maxTextureSize_) + " pixels)");
        return false;
    }
    if (!state || state->storeId != id_) {
        auto fresh = std::make_unique<GlPictureState>();
        fresh->store = weak_from_this();
        fresh->storeId = id_;
        state = fresh.get();
        picture->gpu = std::move(fresh);
    }
    changing();
    const bool small = options_.atlas && image.width <= options_.maxAtlasSide && image.height <= options_.maxAtlasSide;
    const bool sameSize = state->width == image.width && state->height == image.height;
    if (small && state->page >= 0 && sameSize) {
        // Same slot, new pixels: uploadToAtlas rewrites them with their border.
    } else if (!small && state->page < 0 && state->ownsTexture && sameSize && state->view.dv > 0) {
        bindForUpload(state->view.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        image.pixels.data());
        state->view.opaque = allOpaque(image);
        state->version = picture->version();
        ++uploads_;
        picture->releasePixels();
        out = state->view;
        return true;
    } else {
        release(*state);
    }
    if (small && uploadToAtlas(picture, *state)) {
        // placed (or rewritten in place)
    } else {
        uploadOwn(picture, *state);
    }
    state->view.opaque = allOpaque(picture->image());
    state->version = picture->version();
    ++uploads_;
    // On the GPU now: a picture read from a file gives its CPU copy up (read again if needed).
    picture->releasePixels();
    out = state->view;
    return true;
}

bool GlTextureStore::uploadToAtlas(Picture* picture, GlPictureState& state) {
    const Image& image = picture->image();
    const int w = image.width, h = image.height;
    const int sw = w + 2 * kPadding, sh = h + 2 * kPadding;
    if (state.page < 0) {
        AtlasPacker::Slot slot;
        int chosen = -1;
        for (int i = int(pages_.size()) - 1; i >= 0 && chosen < 0; --i)
            if (pages_[size_t(i)].texture && pages_[size_t(i)].packer.place(sw, sh, slot)) chosen = i;
        if (chosen < 0) {
            chosen = addPage(options_.pageSize);
            if (!pages_[size_t(chosen)].packer.place(sw, sh, slot)) return false;
        }
        Page& page = pages_[size_t(chosen)];
        ++page.live;
        state.page = chosen;
        state.width = w;
        state.height = h;
        state.slotX = slot.x + kPadding;
        state.slotY = slot.y + kPadding;
        const float size = float(page.size);
        state.view = {page.texture, state.slotX / size, state.slotY / size, w / size, h / size, page.size, page.size};
    }
    // The picture with its edge pixels repeated once all around.
    scratch_.resize(size_t(sw) * sh * 4);
    for (int y = 0; y < sh; ++y) {
        const int srcY = std::clamp(y - kPadding, 0, h - 1);
        uint8_t* row = &scratch_[size_t(y) * sw * 4];
        std::memcpy(row + kPadding * 4, image.at(0, srcY), size_t(w) * 4);
        std::memcpy(row, image.at(0, srcY), 4);
        std::memcpy(row + size_t(sw - 1) * 4, image.at(w - 1, srcY), 4);
    }
    copyIntoPage(pages_[size_t(state.page)].texture, state.slotX - kPadding, state.slotY - kPadding, sw, sh,
                 scratch_.data());
    return true;
}

// Writing into a page that frames still in flight sample would make the driver wait for them
// to finish. So the pixels go into a fresh texture of their own, which nothing uses yet, and the
// owner draws it into the page, in order with the other draws: the CPU never waits.
void GlTextureStore::copyIntoPage(unsigned page, int x, int y, int width, int height, const uint8_t* pixels) {
    if (!copier_) {
        bindForUpload(page);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        return;
    }
    GLuint staging = 0;
    glGenTextures(1, &staging);
    bindForUpload(staging);
    gpu_memory::storeTexture(staging, width, height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (!copyFbo_) glGenFramebuffers(1, &copyFbo_);
    copier_(staging, width, height, copyFbo_, page, options_.pageSize, x, y);
    // The driver keeps the staging texture until the copy is done.
    if (bound_ == staging) bound_ = ~0u;
    gpu_memory::deleteTexture(staging);
}

void GlTextureStore::uploadOwn(Picture* picture, GlPictureState& state) {
    const Image& image = picture->image();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    bindForUpload(texture);
    setSampling();
    gpu_memory::storeTexture(texture, image.width, image.height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    image.pixels.data());
    ownTextures_.push_back(texture);
    state.page = -1;
    state.ownsTexture = true;
    state.width = image.width;
    state.height = image.height;
    state.view = {texture, 0, 0, 1, 1, image.width, image.height};
}

void GlTextureStore::adopt(Picture* picture, unsigned texture) {
    auto state = std::make_unique<GlPictureState>();
    state->store = weak_from_this();
    state->storeId = id_;
    state->version = picture->version();
    state->ownsTexture = true;
    state->width = picture->width();
    state->height = picture->height();
    // GL keeps rows bottom-up: the picture's top row is at t = 1.
    state->view = {texture, 0, 1, 1, -1, picture->width(), picture->height()};
    ownTextures_.push_back(texture);
    picture->gpu = std::move(state);
}

void GlTextureStore::release(GlPictureState& state) {
    if (state.page >= 0 && size_t(state.page) < pages_.size()) {
        changing();
        Page& page = pages_[size_t(state.page)];
        // An empty page starts over. The first keeps its texture (it has the white texel the
        // colour-only quads use); the others give theirs up, so that a scene with many pictures
        // leaves no pages behind for the scenes after it.
        if (--page.live == 0) {
            page.packer.reset();
            if (state.page == 0) {
                reserveWhite(page);
            } else {
                if (bound_ == page.texture) bound_ = ~0u;
                gpu_memory::deleteTexture(page.texture);
                page.texture = 0;
            }
        }
    } else if (state.ownsTexture) {
        changing();
        const unsigned texture = state.view.texture;
        auto it = std::find(ownTextures_.begin(), ownTextures_.end(), texture);
        if (it != ownTextures_.end()) ownTextures_.erase(it);
        if (bound_ == texture) bound_ = ~0u;
        gpu_memory::deleteTexture(texture);
    }
    state.page = -1;
    state.ownsTexture = false;
    state.width = state.height = 0;
    state.view = {};
    state.version = 0;
}

int GlTextureStore::addPage(int size) {
    // A page given up earlier keeps its place, so that the numbers of the others stay as they are.
    size_t index = 0;
    while (index < pages_.size() && pages_[index].texture) ++index;
    Page fresh{0, size, AtlasPacker(size, size), 0, {}};
    if (index == pages_.size()) pages_.push_back(std::move(fresh));
    else pages_[index] = std::move(fresh);
    Page& page = pages_[index];
    glGenTextures(1, &page.texture);
    bindForUpload(page.texture);
    setSampling();
    gpu_memory::storeTexture(page.texture, size, size);
    reserveWhite(page);
    return int(index);
}

void GlTextureStore::reserveWhite(Page& page) {
    AtlasPacker::Slot slot;
    page.packer.place(kWhiteBlock, kWhiteBlock, slot);
    const std::vector<uint8_t> white(kWhiteBlock * kWhiteBlock * 4, 255);
    bindForUpload(page.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x, slot.y, kWhiteBlock, kWhiteBlock, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    const float size = float(page.size);
    page.white = {page.texture, (slot.x + kWhiteBlock / 2.0f) / size, (slot.y + kWhiteBlock / 2.0f) / size, 0, 0,
                  page.size, page.size, true, true};
}

TextureView GlTextureStore::white(unsigned bound) {
    for (const Page& page : pages_)
        if (page.texture && page.texture == bound) return page.white;
    // Without atlas packing the white texel gets a small page of its own.
    if (pages_.empty()) addPage(options_.atlas ? options_.pageSize : 16);
    return pages_.front().white;
}

}  // namespace engine
