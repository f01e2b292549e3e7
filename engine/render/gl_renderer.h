#pragma once
// The GLES 3.0 renderer behind engine::Renderer, for the window and for headless runs alike.
//
// Quads are collected into batches: consecutive quads that share a texture and a blend go out
// in one draw call. Batches wait until something needs the pixels or changes what the GPU
// sees (another target, a clip phase, a texture upload, the end of the frame); then all their
// vertices go up in one buffer upload and the draw calls follow, one per batch. Pictures are uploaded on first use (small ones packed into atlas pages,
// see gl_textures.h), colour is premultiplied, and each draw may bring its own blend factors.
// Points are mapped onto the framebuffer by an orthographic projection: the window's whole
// design area is stretched over the whole framebuffer (exact fit); an off-screen target maps
// one point to one pixel.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/renderer.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/gl_textures.h"

namespace engine {

class GlRenderer : public Renderer {
public:
    struct Options {
        GlTextureStore::Options textures;
    };
    // Needs a current GLES 3 context, which must outlive the renderer. Check ok() after.
    explicit GlRenderer(const Options& options);
    GlRenderer() : GlRenderer(Options{}) {}
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // The most recently created renderer still alive (render targets draw through it).
    static GlRenderer* current();

    // --- frames ---
    // Starts drawing the window: framebuffer `fbo` of pixelWidth × pixelHeight shows the
    // design area `points`; its colour cleared to `clear`. Resets the counters.
    void beginFrame(int pixelWidth, int pixelHeight, Size points, unsigned fbo = 0, Color4F clear = {0, 0, 0, 1});
    // Sends what is still batched.
    void endFrame() { flush(); }
    // Puts pictures that entered the picture cache on the GPU before their first draw, until
    // `budgetMs` is spent (at least one when any waits): a scene made later draws its first frame
    // without uploading them. Returns how many went up.
    size_t uploadAhead(double budgetMs);
    void flush();
    // Batches waiting to be sent (each becomes one draw call).
    size_t pendingBatches() const { return runs_.size(); }

    // --- Renderer ---
    void drawQuads(Picture* picture, BlendFunc blend, const Vertex* vertices, size_t quadCount) override;
    void beginClipStencil(float alphaThreshold) override;
    void beginClipContent() override;
    void endClip() override;
    void beginGroup() override;
    void endGroup(float opacity) override;
    uint64_t drawCallsThisFrame() const override { return drawCalls_; }
    uint64_t textureBindsThisFrame() const { return textures_->drawBinds() - bindsAtFrameStart_; }

    // --- off-screen targets ---
    struct Target {
        unsigned fbo = 0;
        int width = 0, height = 0;    // pixels, and points (one point per pixel)
        bool hasStencil = false;
        // Gives the target a stencil buffer when clipping needs one; true when it has one.
        std::function<bool()> addStencil;
    };
    // Draws go into `target` until popTarget(); clipping state is the target's own.
    void pushTarget(Target target);
    void popTarget();
    size_t targetDepth() const { return targets_.size(); }
    // The current target's pixels (flushed first): premultiplied RGBA, top row first.
    Image readPixels(int x, int y, int width, int height);
    Image readPixels();
    // The whole current target into `out` (width × height × 4 bytes) as GL keeps it: rows
    // bottom-up.
    void readPixelsBottomUp(uint8_t* out);

    // Clears the current target (colour, and depth / stencil when asked), whatever the clip
    // state; pending draws go out first.
    void clearTarget(Color4F color, bool depthAndStencil = false, float depth = 1.0f, int stencil = 0);

    GlTextureStore& textures() { return *textures_; }
    std::weak_ptr<GlTextureStore> textureStore() const { return textures_; }
    // Call after other code changed GL state behind the renderer's back.
    void invalidateState();

private:
    struct TargetState {
        Target target;
        float pointsWidth = 0, pointsHeight = 0;
        // One entry per open clip level: whether it really clips (a stencil was there).
        std::vector<bool> clips;
        int stencilBits = 0;  // bits of clipping in use
        bool writingMask = false;
        float threshold = 0;
    };
    struct GroupBuffer {
        unsigned fbo = 0, texture = 0, depthStencil = 0;
        int width = 0, height = 0;
        bool inUse = false;
    };

    void applyTarget();
    void applyClipState();
    void setProgram(const gl::QuadProgram& program);
    void append(const TextureView& view, BlendFunc blend, const Vertex* vertices, size_t quadCount);
    GroupBuffer& acquireGroup(int width, int height);
    TargetState& top() { return targets_.back(); }

    bool ok_ = false;
    std::string error_;
    std::shared_ptr<GlTextureStore> textures_;
    gl::QuadProgram quadProgram_, plainProgram_, clipProgram_;
    bool clipPass_ = false;  // the mask of a clip is being drawn
    const gl::QuadProgram* program_ = nullptr;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    unsigned linearSampler_ = 0, nearestSampler_ = 0;
    int boundSampler_ = -1;  // 0 linear, 1 nearest, -1 unknown

    // One draw call's worth of consecutive quads.
    struct Run {
        unsigned texture;
        BlendFunc blend;
        bool white;  // every vertex opaque white: drawn with the plain program
        bool exact;  // every quad maps texels one to one onto whole pixels: nearest sampling
        size_t firstQuad, quadCount;
    };
    bool pixelExact(const TextureView& view, const Vertex* quad) const;
    std::vector<Vertex> vertices_;  // of all pending runs
    std::vector<Run> runs_;
    bool blendKnown_ = false;
    BlendFunc appliedBlend_;

    std::vector<TargetState> targets_;
    std::vector<std::unique_ptr<GroupBuffer>> groups_;
    std::vector<GroupBuffer*> openGroups_;
    bool warnedNoStencil_ = false;

    uint64_t drawCalls_ = 0;
    uint64_t bindsAtFrameStart_ = 0;
};

}  // namespace engine
