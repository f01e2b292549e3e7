/*
 * Collects quads and draws them with OpenGL ES in as few calls as their order allows. append()
 * maps texture coordinates, stores the vertices and extends the last run or starts a new one;
 * flush() uploads the vertices and issues one draw call per run. Changes of target, clip state or
 * group flush first, because pending quads must be drawn under the state they were queued for. The
 * top of targets_ holds the current size, projection and clip levels, which applyTarget() and
 * applyClipState() set in GL again after a change. Groups draw into a buffer of their own, which
 * endGroup() lays over the outer target as one quad.
 */
#include "engine/render/gl_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/gpu_memory.h"

namespace engine {
namespace {
// Indices are 16-bit: the pending batches hold at most 16384 quads (65536 vertices).
constexpr size_t kMaxQuadsPerBatch = 16384;

// Drawn with blending off: an opaque quad under a blend that keeps nothing of what lies below
// an opaque source gives the same pixels either way.
constexpr BlendFunc kNoBlend{GL_ONE, GL_ZERO};
// In target pixels, not points: a 64 × 64 quad reaches the limit of 4096, a 63 × 64 one (4032)
// does not.
constexpr float kNoBlendMinPixels = 64 * 64;
// With a source alpha of 1 the second blend gives source × 1 + destination × 0, which is the
// source itself, so blending can be left out.
bool replacesWhenOpaque(BlendFunc blend) {
    return blend == BlendFunc::premultiplied() || blend == BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

// Never destroyed: a renderer held by another static may go after this list would have.
std::vector<GlRenderer*>& liveRenderers() {
    static auto* renderers = new std::vector<GlRenderer*>;
    return *renderers;
}
}  // namespace

// The renderer created last among those still alive, or null when there is none.
GlRenderer* GlRenderer::current() { return liveRenderers().empty() ? nullptr : liveRenderers().back(); }

GlRenderer::GlRenderer(const Options& options) {
    using gl::ProgramKind;
    // Stops at the first program that fails, so error_ tells of that one. ok_ then stays false,
    // and the drawing, target and clip methods do nothing.
    if (!gl::buildQuadProgram(quadProgram_, ProgramKind::Modulated, error_) ||
        !gl::buildQuadProgram(plainProgram_, ProgramKind::Plain, error_) ||
        !gl::buildQuadProgram(clipProgram_, ProgramKind::ClipPass, error_)) {
        log::error("renderer: " + error_);
        return;
    }
    textures_ = GlTextureStore::create(options.textures);
    // Pending runs name their textures, so the store gets a way to have them drawn before it
    // changes one.
    textures_->setBeforeChange([this] { flush(); });
    textures_->setPageCopier([this](unsigned source, int width, int height, unsigned fbo, unsigned page,
                                    int pageSize, int x, int y) { copyIntoPage(source, width, height, fbo, page, pageSize, x, y); });

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    std::vector<uint16_t> indices(kMaxQuadsPerBatch * 6);
    for (size_t q = 0; q < kMaxQuadsPerBatch; ++q) {
        // bl, br, tl, tr: two triangles bl-br-tl and tl-br-tr.
        const uint16_t base = uint16_t(q * 4);
        // Quad 1 has base 4 and gives 4, 5, 6, 6, 5, 7. The last quad has base 65532, so its
        // highest index is 65535, the largest that 16 bits hold.
        const uint16_t quad[6] = {base, uint16_t(base + 1), uint16_t(base + 2),
                                  uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3)};
        std::memcpy(&indices[q * 6], quad, sizeof quad);
    }
    // The vertex array bound above records this binding, so binding the array again brings the
    // indices back. It does not record GL_ARRAY_BUFFER, which invalidateState() therefore binds
    // separately.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    static_assert(sizeof(Vertex) == 20, "vertex layout is shared with the GPU");
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(gl::kTexCoord);
    glVertexAttribPointer(gl::kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(gl::kColor);
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(gl::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    vertices_.reserve(4096);
    // Sampler objects override the textures' own filtering. Nearest sampling costs a CPU
    // rasteriser far less than bilinear and gives the same pixels where texels land one to
    // one on pixel centres, which is where most sprites of a 1:1 window are drawn.
    for (auto [sampler, filter] : {std::pair{&linearSampler_, GL_LINEAR}, std::pair{&nearestSampler_, GL_NEAREST}}) {
        glGenSamplers(1, sampler);
        glSamplerParameteri(*sampler, GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(*sampler, GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Until the first frame, draws go to whatever framebuffer and viewport are set.
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    TargetState window;
    // Marked as having no stencil and no way to add one, so clipping has no effect on this target
    // until beginFrame() replaces it.
    window.target = {0, std::max(viewport[2], 1), std::max(viewport[3], 1), false, nullptr};
    window.pointsWidth = float(window.target.width);
    window.pointsHeight = float(window.target.height);
    targets_.push_back(window);
    // Must be set before invalidateState(), which returns at once without it.
    ok_ = true;
    liveRenderers().push_back(this);
    invalidateState();
}

GlRenderer::~GlRenderer() {
    auto& live = liveRenderers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // A constructor that failed made no buffers, samplers or texture store, so only the programs
    // are left to release.
    if (!ok_) {
        gl::destroyProgram(quadProgram_);
        gl::destroyProgram(plainProgram_);
        gl::destroyProgram(clipProgram_);
        return;
    }
    // Dropped, not drawn. With runs_ empty, a flush asked for while the store is torn down does
    // nothing.
    vertices_.clear();
    runs_.clear();
    textures_.reset();
    for (auto& g : groups_) {
        glDeleteFramebuffers(1, &g->fbo);
        gpu_memory::deleteTexture(g->texture);
        gpu_memory::deleteRenderbuffer(g->depthStencil);
    }
    glBindSampler(0, 0);
    glDeleteSamplers(1, &linearSampler_);
    glDeleteSamplers(1, &nearestSampler_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
    gl::destroyProgram(quadProgram_);
    gl::destroyProgram(plainProgram_);
    gl::destroyProgram(clipProgram_);
}

// Forgets what is remembered about GL's state and sets again what drawing relies on, for use after
// other code has made GL calls of its own. Pending quads are kept and get drawn under the restored
// state.
void GlRenderer::invalidateState() {
    if (!ok_) return;
    textures_->invalidateBinding();
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    blendKnown_ = false;
    // Matches neither 0 nor 1, the values a run's exact flag can take, so the next run binds its
    // sampler.
    boundSampler_ = -1;
    program_ = nullptr;
    applyTarget();
}

// --- frames ---

void GlRenderer::beginFrame(int pixelWidth, int pixelHeight, Size points, unsigned fbo, Color4F clear) {
    if (!ok_) return;
    // Quads still pending belong to the old target, so they are drawn before the stack is
    // replaced. Groups left open are given back for reuse.
    flush();
    for (auto& g : groups_) g->inUse = false;
    openGroups_.clear();
    TargetState window;
    window.target = {fbo, std::max(pixelWidth, 1), std::max(pixelHeight, 1), false, nullptr};
    // Points may differ from pixels: 1600 pixels for 800 points draws at scale 2. Without a size,
    // one point is one pixel.
    window.pointsWidth = points.width > 0 ? points.width : float(window.target.width);
    window.pointsHeight = points.height > 0 ? points.height : float(window.target.height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    GLint stencilBits = 0;
    // GL answers for the bound framebuffer, so this comes after the bind. Eight bits are asked for
    // because clipping uses one per level, up to eight.
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    window.target.hasStencil = stencilBits >= 8;
    // Also drops targets left pushed, and their clip levels. One entry stays at the bottom, as
    // popTarget() does not remove the last.
    targets_.assign(1, window);
    applyTarget();
    // The stencil is left alone: each clip level clears its own bit before it draws its mask,
    // and a frame that clips nothing never touches the stencil buffer.
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    // The clear obeys the colour mask, which a clip left open could have turned off; applyTarget()
    // has just turned it on again.
    glClear(GL_COLOR_BUFFER_BIT);
    drawCalls_ = 0;
    bindsAtFrameStart_ = textures_->drawBinds();
}

// Looks at the clock after each picture, so even a budget of 0 handles one, and the last may
// overrun the budget. A picture that fails to resolve is not counted.
size_t GlRenderer::uploadAhead(double budgetMs) {
    if (!ok_) return 0;
    const auto start = std::chrono::steady_clock::now();
    size_t uploaded = 0;
    for (;;) {
        std::vector<RefPtr<Picture>> next = PictureCache::instance().takeEntered(1);
        if (next.empty()) break;
        TextureView view;
        if (textures_->resolve(next.front().get(), view)) ++uploaded;
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs)
            break;
    }
    return uploaded;
}

void GlRenderer::flush() {
    if (runs_.empty()) return;
    // Gives the buffer new storage each time, so the driver need not wait for draws that still
    // read the old vertices. It relies on vbo_ being bound to GL_ARRAY_BUFFER.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    for (const Run& run : runs_) {
        // During a mask pass the clip program chosen by applyClipState() has to stay, whatever the
        // colours of the run.
        if (!clipPass_) setProgram(run.white ? plainProgram_ : quadProgram_);
        textures_->bindForDraw(run.texture);
        if (boundSampler_ != int(run.exact)) {
            glBindSampler(0, run.exact ? nearestSampler_ : linearSampler_);
            boundSampler_ = int(run.exact);
        }
        if (!blendKnown_ || appliedBlend_ != run.blend) {
            // kNoBlend is carried out by switching blending off, so the next run with another
            // blend has to switch it on again. Between two blending runs only the factors change.
            if (run.blend == kNoBlend) {
                glDisable(GL_BLEND);
            } else {
                if (!blendKnown_ || appliedBlend_ == kNoBlend) glEnable(GL_BLEND);
                glBlendFunc(run.blend.src, run.blend.dst);
            }
            appliedBlend_ = run.blend;
            blendKnown_ = true;
        }
        // The index buffer numbers quads from the start of the vertex buffer.
        const auto offset = reinterpret_cast<const void*>(run.firstQuad * 6 * sizeof(uint16_t));
        // A run that starts at quad 10 reads from byte 120 (10 × 6 indices × 2 bytes), where the
        // indices begin with vertex 40.
        glDrawElements(GL_TRIANGLES, GLsizei(run.quadCount * 6), GL_UNSIGNED_SHORT, offset);
        ++drawCalls_;
    }
    vertices_.clear();
    runs_.clear();
}

// --- drawing ---

void GlRenderer::drawQuads(Picture* picture, BlendFunc blend, const Vertex* vertices, size_t quadCount) {
    if (!ok_ || quadCount == 0) return;
    TextureView view;
    if (picture) {
        // Resolved before anything is appended, since the store may flush or copy on the way. A
        // picture that does not resolve is skipped without drawing.
        if (!textures_->resolve(picture, view)) return;
    } else {
        // The store is told which texture the last run uses: a white area on that same texture
        // lets these quads join the run.
        view = textures_->white(runs_.empty() ? 0 : runs_.back().texture);
    }
    append(view, blend, vertices, quadCount);
}

namespace {
// Allows an error of a thousandth, for coordinates that went through float transforms.
bool whole(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }
}  // namespace

// True when the quad is an axis-aligned rectangle on whole pixels that shows exactly as many
// texels as it covers pixels, each texel edge on a pixel edge (flips allowed).
bool GlRenderer::pixelExact(const TextureView& view, const Vertex* q) const {
    if (view.uniform) return true;
    const Vertex &bl = q[0], &br = q[1], &tl = q[2], &tr = q[3];
    // Compared exactly: a rotated or skewed quad fails here and gets linear sampling.
    if (bl.y != br.y || tl.y != tr.y || bl.x != tl.x || br.x != tr.x) return false;
    if (bl.u != tl.u || br.u != tr.u || bl.v != br.v || tl.v != tr.v) return false;
    const TargetState& t = targets_.back();
    const float sx = float(t.target.width) / t.pointsWidth, sy = float(t.target.height) / t.pointsHeight;
    const float x0 = bl.x * sx, x1 = br.x * sx, y0 = bl.y * sy, y1 = tl.y * sy;
    // append() has already mapped u and v to the whole texture, so the full texture size gives
    // texel positions: u = 0.25 of 1024 is texel 256.
    const float u0 = bl.u * float(view.textureWidth), u1 = br.u * float(view.textureWidth);
    const float v0 = bl.v * float(view.textureHeight), v1 = tl.v * float(view.textureHeight);
    if (!whole(x0) || !whole(x1) || !whole(y0) || !whole(y1) || !whole(u0) || !whole(u1) || !whole(v0) || !whole(v1))
        return false;
    // Whole edges are not enough: 32 texels stretched over 64 pixels pass the test above but fail
    // this one. Absolute lengths let flipped quads through.
    return std::fabs(std::fabs(x1 - x0) - std::fabs(u1 - u0)) < 1e-3f &&
           std::fabs(std::fabs(y1 - y0) - std::fabs(v1 - v0)) < 1e-3f;
}

float GlRenderer::pixelArea(const Vertex* q) const {
    const TargetState& t = targets_.back();
    const float sx = float(t.target.width) / t.pointsWidth, sy = float(t.target.height) / t.pointsHeight;
    // bl, br, tl: the quad is a parallelogram.
    const float ax = q[1].x - q[0].x, ay = q[1].y - q[0].y, bx = q[2].x - q[0].x, by = q[2].y - q[0].y;
    // The cross product of two sides is the area, rotated or not. A quad of 100 × 50 points at
    // scale 2 both ways covers 5000 × 4 = 20000 pixels.
    return std::fabs(ax * by - ay * bx) * sx * sy;
}

// Decides for each quad on its own which blend and sampler it gets, so one call can add to several
// runs.
void GlRenderer::append(const TextureView& view, BlendFunc pictureBlend, const Vertex* vertices, size_t quadCount) {
    const bool mayReplace = view.opaque && replacesWhenOpaque(pictureBlend);
    for (size_t q = 0; q < quadCount; ++q) {
        // One more quad would need vertex numbers beyond 16 bits. After the flush runs_ is empty,
        // and the quad starts a new run at 0.
        if (vertices_.size() >= kMaxQuadsPerBatch * 4) flush();
        const size_t first = vertices_.size();
        bool white = true;
        uint8_t alpha = 255;
        for (int i = 0; i < 4; ++i) {
            Vertex v = vertices[q * 4 + size_t(i)];
            white = white && (v.r & v.g & v.b & v.a) == 255;
            // The AND stays 255 only if all four corners are fully opaque; other values are not
            // used.
            alpha &= v.a;
            // Maps the picture's own 0..1 range to its part of the texture: with u0 = 0.5 and du =
            // 0.25, u = 1 becomes 0.75. A negative step flips the picture.
            v.u = view.u0 + v.u * view.du;
            v.v = view.v0 + v.v * view.dv;
            vertices_.push_back(v);
        }
        // Only quads big enough to matter: splitting a batch of small sprites costs more than
        // blending them.
        const BlendFunc blend =
            mayReplace && alpha == 255 && pixelArea(&vertices_[first]) >= kNoBlendMinPixels ? kNoBlend : pictureBlend;
        // A quad of one colour looks the same under either sampling: it joins the run as it is.
        const bool exact = view.uniform && !runs_.empty() ? runs_.back().exact : pixelExact(view, &vertices_[first]);
        // Only the last run is compared. Joining an earlier one with the same texture would draw
        // this quad beneath those queued in between.
        if (runs_.empty() || runs_.back().texture != view.texture || runs_.back().blend != blend ||
            runs_.back().exact != exact)
            runs_.push_back({view.texture, blend, true, exact, first / 4, 0});
        Run& run = runs_.back();
        // One tinted quad moves the whole run to quadProgram_. Colour alone does not split a run,
        // since a further draw call would be needed.
        run.white = run.white && white;
        ++run.quadCount;
    }
}

// --- targets ---

void GlRenderer::copyIntoPage(unsigned source, int width, int height, unsigned fbo, unsigned page, int pageSize,
                              int x, int y) {
    // Pending quads belong to the current target and must be drawn before the page's framebuffer
    // is bound.
    flush();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, page, 0);
    // The new target has no clip levels, so a copy made while clipping is open is not masked. Its
    // points are pixels.
    pushTarget({fbo, pageSize, pageSize, false, nullptr});
    // One texel per pixel, rows in upload order (v = 0 at row y), blending off: an exact copy.
    const float x0 = float(x), y0 = float(y), x1 = float(x + width), y1 = float(y + height);
    const Vertex quad[4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x0, y1, 0, 1}, {x1, y1, 1, 1}};
    append({source, 0, 0, 1, 1, width, height}, kNoBlend, quad, 1);
    // Its flush draws the copy into the page before the former target returns.
    popTarget();
}

void GlRenderer::setProgram(const gl::QuadProgram& program) {
    if (program_ == &program) return;
    glUseProgram(program.id);
    program_ = &program;
}

// Puts the top of the stack into GL: framebuffer, viewport, projection and clip state. Callers
// flush first, as quads still pending would otherwise land in this target.
void GlRenderer::applyTarget() {
    TargetState& t = top();
    glBindFramebuffer(GL_FRAMEBUFFER, t.target.fbo);
    glViewport(0, 0, t.target.width, t.target.height);
    // Maps points to GL's -1..1: with 800 points across, the scale is 0.0025, so x = 0 gives -1,
    // 400 gives 0 and 800 gives 1. y = 0 is the bottom edge.
    const float sx = 2.0f / t.pointsWidth, sy = 2.0f / t.pointsHeight;
    for (const gl::QuadProgram* p : {&quadProgram_, &plainProgram_, &clipProgram_}) {
        // A uniform is set on the program in use and stays with it, so all three get the new scale
        // now and flush() can switch freely.
        glUseProgram(p->id);
        glUniform4f(p->scaleOffset, sx, sy, -1.0f, -1.0f);
    }
    // The loop changed the program without setProgram(), so the remembered one is dropped before
    // applyClipState() may choose the clip program.
    program_ = nullptr;
    applyClipState();
}

void GlRenderer::pushTarget(Target target) {
    if (!ok_) return;
    flush();
    TargetState state;
    state.target = std::move(target);
    // At least 1, since applyTarget() divides by the size in points, which is taken from here.
    state.target.width = std::max(state.target.width, 1);
    state.target.height = std::max(state.target.height, 1);
    state.pointsWidth = float(state.target.width);
    state.pointsHeight = float(state.target.height);
    targets_.push_back(std::move(state));
    applyTarget();
}

void GlRenderer::popTarget() {
    // The bottom target stays, so top() has an entry to return.
    if (!ok_ || targets_.size() <= 1) return;
    flush();
    targets_.pop_back();
    applyTarget();
}

Image GlRenderer::readPixels() { return ok_ ? readPixels(0, 0, top().target.width, top().target.height) : Image{}; }

// `out` must hold width × height × 4 bytes of the current target. Rows come in GL's order, the
// bottom one first.
void GlRenderer::readPixelsBottomUp(uint8_t* out) {
    if (!ok_) return;
    flush();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, top().target.width, top().target.height, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

Image GlRenderer::readPixels(int x, int y, int width, int height) {
    Image image;
    if (!ok_ || width <= 0 || height <= 0) return image;
    flush();
    // y counts from the top, GL's rows from the bottom: in a target 600 high, 100 rows from y = 10
    // start at GL row 490.
    const int glY = top().target.height - y - height;
    std::vector<uint8_t> rows(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, glY, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    image.width = width;
    image.height = height;
    image.pixels.resize(rows.size());
    const size_t stride = size_t(width) * 4;
    for (int r = 0; r < height; ++r)
        std::memcpy(&image.pixels[size_t(r) * stride], &rows[size_t(height - 1 - r) * stride], stride);
    return image;
}

void GlRenderer::clearTarget(Color4F color, bool depthAndStencil, float depth, int stencil) {
    if (!ok_) return;
    flush();
    // A clear obeys the write masks, and clipping may have turned them off. They are opened here,
    // and applyClipState() sets the colour and stencil masks again afterwards.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(color.r, color.g, color.b, color.a);
    GLbitfield bits = GL_COLOR_BUFFER_BIT;
    if (depthAndStencil) {
        glStencilMask(0xff);
        glDepthMask(GL_TRUE);
        glClearDepthf(depth);
        glClearStencil(stencil);
        bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    glClear(bits);
    applyClipState();
}

// --- clipping ---
// Each open clip level owns one stencil bit. The mask pass sets the level's bit where the
// stencil node's fragments survive the alpha test and every outer level's bit is already set;
// content then draws only where all bits of the open levels are set.

void GlRenderer::applyClipState() {
    TargetState& t = top();
    const bool innermostReal = !t.clips.empty() && t.clips.back();
    const bool writing = t.writingMask && innermostReal;
    // A level that got no stencil bit still has a mask pass. Its stencil node is drawn with colour
    // off, so that it does not show up in the picture.
    const bool hidden = t.writingMask && !innermostReal;
    if (t.stencilBits == 0) {
        glDisable(GL_STENCIL_TEST);
    } else {
        glEnable(GL_STENCIL_TEST);
        const GLuint all = (1u << t.stencilBits) - 1;
        if (writing) {
            // With three levels open, all is 7: the test compares only the outer bits (mask 3),
            // and the write mask 4 lets just the third bit change. Fragments outside an outer clip
            // thus leave the new bit at 0.
            glStencilFunc(GL_EQUAL, GLint(all), all >> 1);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            glStencilMask(1u << (t.stencilBits - 1));
        } else {
            // Content of three levels needs all three bits set (value & 7 equal to 7) and leaves
            // the stencil as it is.
            glStencilFunc(GL_EQUAL, GLint(all), all);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            glStencilMask(0);
        }
    }
    const GLboolean colour = (writing || hidden) ? GL_FALSE : GL_TRUE;
    glColorMask(colour, colour, colour, colour);
    // Tells flush() to keep the clip program. It must be in use before its threshold is set, as a
    // uniform goes to the current program.
    clipPass_ = writing;
    if (writing) {
        setProgram(clipProgram_);
        glUniform1f(clipProgram_.alphaThreshold, t.threshold);
    }
}

void GlRenderer::beginClipStencil(float alphaThreshold) {
    if (!ok_) return;
    // Content queued before the clip must be drawn without the new level.
    flush();
    TargetState& t = top();
    bool real = true;
    if (t.stencilBits >= 8) {
        real = false;
        log::warning("clipping nested deeper than 8 levels: the inner levels do not clip");
    } else if (!t.target.hasStencil) {
        // A target may bring a function that adds a stencil buffer; it is called at the first clip
        // that needs it.
        if (t.target.addStencil && t.target.addStencil()) {
            t.target.hasStencil = true;
        } else {
            real = false;
            if (!warnedNoStencil_) log::warning("clipping needs a stencil buffer, which this target lacks");
            warnedNoStencil_ = true;
        }
    }
    // Pushed even when the level does not clip, so that the matching endClip() removes this entry
    // and not that of an outer level.
    t.clips.push_back(real);
    t.writingMask = true;
    if (real) {
        ++t.stencilBits;
        // A threshold of 1 or more tests no alpha: the stencil's whole quads make the mask.
        t.threshold = alphaThreshold >= 1.0f ? -1.0f : alphaThreshold;
        // The clear obeys the stencil mask, so the third level clears only bit value 4: an earlier
        // mask at this depth goes, and the outer levels stay. applyClipState() sets the mask for
        // drawing afterwards.
        glStencilMask(1u << (t.stencilBits - 1));
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    applyClipState();
}

void GlRenderer::beginClipContent() {
    if (!ok_) return;
    // Draws the stencil node's quads while the mask state is still on; after the switch they would
    // come out as visible content.
    flush();
    top().writingMask = false;
    applyClipState();
}

void GlRenderer::endClip() {
    if (!ok_) return;
    flush();
    TargetState& t = top();
    if (t.clips.empty()) return;
    // Only a level that clips gives a bit back. Its old mask may stay in the buffer: no test looks
    // at that bit until a new level takes and clears it.
    if (t.clips.back()) --t.stencilBits;
    t.clips.pop_back();
    t.writingMask = false;
    applyClipState();
}

// --- groups ---

GlRenderer::GroupBuffer& GlRenderer::acquireGroup(int width, int height) {
    // A buffer in use belongs to an open group, so a nested group of the same size gets another
    // one.
    for (auto& g : groups_)
        if (!g->inUse && g->width == width && g->height == height) {
            g->inUse = true;
            return *g;
        }
    // Idle buffers of another size (the window was resized) make room for the new one.
    std::erase_if(groups_, [this](const std::unique_ptr<GroupBuffer>& g) {
        if (g->inUse) return false;
        glDeleteFramebuffers(1, &g->fbo);
        gpu_memory::deleteTexture(g->texture);
        gpu_memory::deleteRenderbuffer(g->depthStencil);
        // GL may hand the deleted name out again; a remembered binding would then pass for the new
        // texture's.
        textures_->invalidateBinding();
        return true;
    });
    auto g = std::make_unique<GroupBuffer>();
    g->width = width;
    g->height = height;
    glGenTextures(1, &g->texture);
    textures_->bindForUpload(g->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gpu_memory::storeTexture(g->texture, width, height);
    glGenRenderbuffers(1, &g->depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, g->depthStencil);
    gpu_memory::storeDepthStencil(g->depthStencil, width, height);
    glGenFramebuffers(1, &g->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g->texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g->depthStencil);
    g->inUse = true;
    // Held through a pointer, so the addresses in openGroups_ stay valid when the vector grows or
    // loses entries.
    groups_.push_back(std::move(g));
    return *groups_.back();
}

void GlRenderer::beginGroup() {
    if (!ok_) return;
    flush();
    const TargetState& outer = top();
    // Copied because the push below may move the targets, after which `outer` no longer refers to
    // anything valid.
    const float pw = outer.pointsWidth, ph = outer.pointsHeight;
    GroupBuffer& g = acquireGroup(outer.target.width, outer.target.height);
    openGroups_.push_back(&g);
    TargetState state;
    // Starts without clip levels: the group's content is drawn unclipped, and the outer clip
    // applies when endGroup() draws the result.
    state.target = {g.fbo, g.width, g.height, true, nullptr};
    state.pointsWidth = pw;
    state.pointsHeight = ph;
    targets_.push_back(state);
    applyTarget();
    glClearColor(0, 0, 0, 0);
    // Transparent, so that the outer target shows through wherever the group draws nothing. It
    // follows applyTarget(), which turns colour writes on.
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::endGroup(float opacity) {
    if (!ok_ || openGroups_.empty()) return;
    flush();
    GroupBuffer* g = openGroups_.back();
    openGroups_.pop_back();
    targets_.pop_back();
    applyTarget();
    const TargetState& t = top();
    // Rounded to the nearest step: 0.5 gives 128. All four channels get this value because the
    // colours are premultiplied, so fading has to scale them along with alpha.
    const uint8_t a = uint8_t(std::clamp(opacity, 0.0f, 1.0f) * 255.0f + 0.5f);
    Vertex quad[4];
    const float xs[4] = {0, t.pointsWidth, 0, t.pointsWidth};
    const float ys[4] = {0, 0, t.pointsHeight, t.pointsHeight};
    const float us[4] = {0, 1, 0, 1};
    // The view below turns v around (1 - v), so the quad's bottom edge reads texture row 0, the
    // group's lowest.
    const float vs[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) quad[i] = {xs[i], ys[i], us[i], vs[i], a, a, a, a};
    // The group's texture holds rows bottom-up, like every render target.
    append({g->texture, 0, 1, 1, -1, g->width, g->height}, BlendFunc::premultiplied(), quad, 1);
    // Drawn before the buffer is released: the next group could take it and clear the texture
    // while this quad was still waiting.
    flush();
    g->inUse = false;
}

}  // namespace engine
