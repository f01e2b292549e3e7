/*
 * Gives a node a texture of its own to draw into and shows that texture through a child sprite.
 * init() builds the picture and sprite, while ensureGl() makes the texture and framebuffer once a
 * renderer exists, so the methods that need them call it first. Drawing works by pushing the
 * framebuffer onto the renderer's targets in begin() and popping it in end(), with drawing_
 * recording which state holds. Reads and saves push it briefly themselves when no drawing is open.
 * GL names are valid for one texture store only, so they are remade when that store has gone.
 */
#include "engine/render/render_target.h"

#include <GLES3/gl3.h>

#include <atomic>

#include "engine/core/log.h"
#include "engine/render/gpu_memory.h"
#include "engine/render/async_image_writer.h"
#include "engine/render/gl_renderer.h"

namespace engine {
namespace {
std::atomic<unsigned> targetCount{0};

// A file name for the writable folder: no folders, nothing that climbs out of it.
bool plainFileName(const std::string& name) {
    // An embedded NUL is refused because a C string call would cut the name short there.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}
}  // namespace

RenderTarget* RenderTarget::create(int width, int height, Format format, DepthStencil depthStencil) {
    return make<RenderTarget>(width, height, format, depthStencil);
}

// The format is not stored, as RGBA8 is the only one.
RenderTarget::RenderTarget(int width, int height, Format, DepthStencil depthStencil)
    : width_(width), height_(height), depthStencil_(depthStencil) {}

RenderTarget::~RenderTarget() {
    // An open drawing must be popped before its framebuffer is deleted; the pushed entry also
    // holds a callback to this object.
    if (drawing_) end();
    releaseGl();
}

bool RenderTarget::init() {
    if (width_ <= 0 || height_ <= 0) {
        log::error("render target of " + std::to_string(width_) + " x " + std::to_string(height_) + " pixels");
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({float(width_), float(height_)});
    // The counter gives each target's picture a different name, such as RenderTarget#1 and then
    // RenderTarget#2.
    picture_ = Picture::gpuOnly(width_, height_, "RenderTarget#" + std::to_string(++targetCount));
    sprite_ = Sprite::createWithPicture(picture_.get());
    // The middle of the content: a 200 x 100 target puts its sprite at (100, 50).
    sprite_->setPosition(width_ / 2.0f, height_ / 2.0f);
    addChild(sprite_);
    // The result may be ignored: without a renderer, begin(), readPixels() and saveToFile() try
    // again later.
    ensureGl();
    // Targets are saved whole: have the storage for that ready before the first save.
    AsyncImageWriter::instance().prepareStorage(width_, height_);
    return true;
}

GlRenderer* RenderTarget::renderer() const {
    GlRenderer* r = GlRenderer::current();
    return r && r->ok() ? r : nullptr;
}

bool RenderTarget::ensureGl() {
    GlRenderer* r = renderer();
    if (!r) return false;
    // Both checks matter: the id must match the current renderer's store, and that store must
    // still be alive.
    if (fbo_ && storeId_ == r->textures().id() && !store_.expired()) return true;
    // GL objects of a renderer that is gone went with its context.
    fbo_ = depthStencilBuffer_ = 0;
    r->flush();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    r->textures().bindForUpload(texture);
    // GL's default minifying filter samples mipmaps; this one needs only the base level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gpu_memory::storeTexture(texture, width_, height_);
    r->textures().adopt(picture_.get(), texture);
    glGenFramebuffers(1, &fbo_);
    storeId_ = r->textures().id();
    store_ = r->textureStore();
    // The attachments below apply to the bound framebuffer, so the push comes first. No
    // depth-stencil buffer exists yet, hence false and no callback.
    r->pushTarget({fbo_, width_, height_, false, nullptr});
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (depthStencil_ == DepthStencil::Depth24Stencil8) addStencil();
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        log::error("render target " + std::to_string(width_) + " x " + std::to_string(height_) +
                   " is incomplete (status " + std::to_string(status) + ")");
    // New texture storage has undefined content, so it is cleared to transparent. Content drawn
    // under an earlier renderer is not restored.
    r->clearTarget({0, 0, 0, 0}, depthStencilBuffer_ != 0);
    r->popTarget();
    return true;
}

// Runs from ensureGl() or through the callback given in begin(), so a target created without depth
// and stencil can still gain them.
bool RenderTarget::addStencil() {
    if (depthStencilBuffer_) return true;
    // Called with this target's framebuffer bound.
    glGenRenderbuffers(1, &depthStencilBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencilBuffer_);
    gpu_memory::storeDepthStencil(depthStencilBuffer_, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencilBuffer_);
    return true;
}

void RenderTarget::releaseGl() {
    // Once the store is gone, these numbers could name other objects in a newer context, so
    // nothing is deleted.
    if (!fbo_ || !store_.lock()) return;
    glDeleteFramebuffers(1, &fbo_);
    if (depthStencilBuffer_) gpu_memory::deleteRenderbuffer(depthStencilBuffer_);
    fbo_ = depthStencilBuffer_ = 0;
}

// --- drawing ---

void RenderTarget::begin() {
    if (drawing_) {
        log::warning("render target: begin() while already drawing into it");
        return;
    }
    // Set even if no GL objects can be made, so a nested begin() is still noticed and end() still
    // closes the pair.
    drawing_ = true;
    if (!ensureGl()) return;
    renderer()->pushTarget({fbo_, width_, height_, depthStencilBuffer_ != 0, [this] { return addStencil(); }});
}

void RenderTarget::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (GlRenderer* gl = renderer(); gl && fbo_) gl->clearTarget({r, g, b, a});
}

void RenderTarget::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    begin();
    // Depth and stencil are cleared only when a buffer for them exists by now.
    if (GlRenderer* gl = renderer(); gl && fbo_) gl->clearTarget({r, g, b, a}, depthStencilBuffer_ != 0, depth, stencil);
}

void RenderTarget::clear(float r, float g, float b, float a) {
    if (drawing_) {
        if (GlRenderer* gl = renderer(); gl && fbo_) gl->clearTarget({r, g, b, a});
        return;
    }
    beginWithClear(r, g, b, a);
    end();
}

void RenderTarget::visitNode(Node* node) {
    if (!node) return;
    // Only a drawing opened here is closed here; a caller's open one stays open.
    const bool own = !drawing_;
    if (own) begin();
    if (GlRenderer* gl = renderer(); gl && fbo_) node->visit(*gl, Affine::identity(), 1.0f);
    if (own) end();
}

void RenderTarget::end() {
    if (!drawing_) return;
    drawing_ = false;
    if (GlRenderer* gl = renderer(); gl && fbo_) gl->popTarget();
}

void RenderTarget::flushNow() {
    if (GlRenderer* gl = renderer()) {
        gl->flush();
        // Submits the commands to the driver without waiting for them to finish.
        glFlush();
    }
}

// --- content ---

Image RenderTarget::readPixels() {
    if (!ensureGl()) return {};
    GlRenderer* gl = renderer();
    if (drawing_) return gl->readPixels();
    gl->pushTarget({fbo_, width_, height_, depthStencilBuffer_ != 0, nullptr});
    Image image = gl->readPixels();
    gl->popTarget();
    return image;
}

RefPtr<Picture> RenderTarget::copyToPicture(const std::string& path) {
    Image image = readPixels();
    // Without a renderer the image is empty, and the caller gets a null picture.
    if (!image.valid()) return {};
    return Picture::fromImage(std::move(image), path);
}

bool RenderTarget::saveToFile(const std::string& fileName, SaveCallback done) {
    AsyncImageWriter& writer = AsyncImageWriter::instance();
    const std::string& folder = paths::writableFolder();
    const std::string fullPath = folder.empty() ? fileName : folder + "/" + fileName;
    if (!plainFileName(fileName)) {
        writer.fail(fullPath, "not a plain file name", std::move(done));
        return false;
    }
    if (folder.empty()) {
        writer.fail(fullPath, "no writable folder is set", std::move(done));
        return false;
    }
    if (!ensureGl()) {
        writer.fail(fullPath, "no renderer to read the target's pixels", std::move(done));
        return false;
    }
    // The game thread only copies the pixels out; the worker turns them upright and encodes.
    Image image = writer.blankImage(width_, height_);
    GlRenderer* gl = renderer();
    // While drawing, the target is already pushed; otherwise it is pushed just for the read.
    if (!drawing_) gl->pushTarget({fbo_, width_, height_, depthStencilBuffer_ != 0, nullptr});
    gl->readPixelsBottomUp(image.pixels.data());
    if (!drawing_) gl->popTarget();
    // True means the save was handed over, not that the file is written; later failures reach only
    // the callback.
    writer.submit(std::move(image), fullPath, std::move(done), true);
    return true;
}

}  // namespace engine
