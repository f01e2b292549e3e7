#pragma once
// GPU textures for pictures. Small pictures are packed into shared atlas pages (so that the
// sprites of a scene need few texture switches); larger ones get a texture of their own.
// Uploads happen on first use and again whenever the picture's version changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/atlas_packer.h"
#include "engine/render/picture.h"

namespace engine {

// Where a picture's pixels are: a texture, and the part of it that holds the picture as
// texture coordinate = origin + picture uv × extent (v = 0 at the picture's top row).
struct TextureView {
    unsigned texture = 0;
    float u0 = 0, v0 = 0, du = 1, dv = 1;
    int textureWidth = 1, textureHeight = 1;  // texels
    bool uniform = false;                     // every texel it shows is the same (white)
    bool opaque = false;                      // every texel it shows has alpha 255
};

class GlTextureStore;

// What a picture carries while it has pixels on the GPU.
class GlPictureState : public Picture::GpuState {
public:
    ~GlPictureState() override;

    std::weak_ptr<GlTextureStore> store;
    uint64_t storeId = 0;
    uint64_t version = 0;
    TextureView view;
    int page = -1;                  // atlas page, or -1 for a texture of its own
    int width = 0, height = 0;      // pixels uploaded (without atlas padding)
    int slotX = 0, slotY = 0;       // inner top-left corner in the atlas page
    bool ownsTexture = false;
};

class GlTextureStore : public std::enable_shared_from_this<GlTextureStore> {
public:
    struct Options {
        bool atlas = true;
        // 4 MB a page: a scene's small pictures fill a few, where pages of 2048 stood mostly empty.
        int pageSize = 1024;
        // Pictures up to this size (both sides) go into atlas pages.
        int maxAtlasSide = 256;
    };
    // Needs the GL context current for its whole life.
    static std::shared_ptr<GlTextureStore> create(const Options& options);
    ~GlTextureStore();

    // The texture that shows `picture`, uploading it if needed. False when there is nothing
    // to show (no pixels, or a GPU-only picture that belongs to another context).
    bool resolve(Picture* picture, TextureView& out);
    // A white texel for colour-only quads: inside the atlas page `bound` when that texture is
    // one (so the quad joins the current batch), else in the first page.
    TextureView white(unsigned bound);
    // Makes `texture` (created elsewhere, e.g. a render target's colour buffer, rows bottom-up)
    // the picture's GPU pixels; the picture's state owns and finally deletes it.
    void adopt(Picture* picture, unsigned texture);

    // Called before a texture or atlas slot is overwritten or given up, so that pending
    // draws that still use the old pixels go out first.
    void setBeforeChange(std::function<void()> fn) { beforeChange_ = std::move(fn); }
    // Draws texture `source` (width × height, rows as uploaded) unchanged into `page` (a
    // pageSize² texture, attached by the copier to framebuffer `fbo`) at x, y. With one set,
    // atlas uploads never write into a page that frames in flight may still sample.
    using PageCopier = std::function<void(unsigned source, int width, int height, unsigned fbo, unsigned page,
                                          int pageSize, int x, int y)>;
    void setPageCopier(PageCopier fn) { copier_ = std::move(fn); }

    // Texture unit 0's binding goes through here so that redundant binds are skipped.
    void bindForDraw(unsigned texture);
    // Forget the cached binding (after someone else touched GL state).
    void invalidateBinding() { bound_ = ~0u; }
    uint64_t drawBinds() const { return drawBinds_; }
    // Binds for uploads and setup; not counted as draw binds.
    void bindForUpload(unsigned texture);

    uint64_t id() const { return id_; }
    size_t pageCount() const {
        size_t n = 0;
        for (const Page& page : pages_) n += page.texture != 0;
        return n;
    }
    uint64_t uploads() const { return uploads_; }
    bool isAtlasPage(unsigned texture) const;

private:
    friend class GlPictureState;
    explicit GlTextureStore(const Options& options);
    struct Page {
        unsigned texture = 0;
        int size = 0;
        AtlasPacker packer;
        int live = 0;
        TextureView white;
    };
    void release(GlPictureState& state);
    bool uploadToAtlas(Picture* picture, GlPictureState& state);
    void uploadOwn(Picture* picture, GlPictureState& state);
    int addPage(int size);
    void reserveWhite(Page& page);
    void copyIntoPage(unsigned page, int x, int y, int width, int height, const uint8_t* pixels);
    void changing() {
        if (beforeChange_) beforeChange_();
    }

    Options options_;
    uint64_t id_;
    std::vector<Page> pages_;
    std::vector<uint8_t> scratch_;
    std::vector<unsigned> ownTextures_;  // textures of single pictures still alive
    std::function<void()> beforeChange_;
    PageCopier copier_;
    unsigned copyFbo_ = 0;
    unsigned bound_ = ~0u;
    int maxTextureSize_ = 0;
    uint64_t uploads_ = 0;
    uint64_t drawBinds_ = 0;
};

}  // namespace engine
