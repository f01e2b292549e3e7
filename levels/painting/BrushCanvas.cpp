#include "levels/painting/BrushCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>

#include "engine/core/director.h"
#include "engine/render/gl_renderer.h"

using engine::Vec2;
using engine::Vertex;

namespace {
// cos and sin of every whole angle, clockwise positive as the engine turns nodes.
struct TurnTable {
    std::array<float, 360> cosine{}, sine{};
    TurnTable() {
        for (int a = 0; a < 360; ++a) {
            const double r = a * M_PI / 180.0;
            cosine[size_t(a)] = float(std::cos(r));
            sine[size_t(a)] = float(std::sin(r));
        }
    }
};
const TurnTable& turns() {
    static const TurnTable table;
    return table;
}

engine::Size windowSize() { return engine::Director::instance().getWinSize(); }
}  // namespace

BrushCanvas* BrushCanvas::create(const std::string& tipPicture, float tipScale) {
    return make<BrushCanvas>(tipPicture, tipScale);
}

BrushCanvas::BrushCanvas(std::string tipPicture, float tipScale)
    : RenderTarget(int(windowSize().width), int(windowSize().height), Format::RGBA8, DepthStencil::None),
      tipName_(std::move(tipPicture)),
      tipScale_(tipScale) {}

bool BrushCanvas::init() {
    if (!RenderTarget::init()) return false;
    const engine::Size win = windowSize();
    setPosition(win.width / 2, win.height / 2);
    tip_ = engine::PictureCache::instance().load(tipName_);
    tipSize_ = {float(tip_->width()), float(tip_->height())};
    // Half the turned tip's diagonal, and a point to spare: a run's quad holds all of its dots.
    reach_ = int(std::ceil(0.5f * tipScale_ * std::hypot(tipSize_.width, tipSize_.height))) + 1;
    ensureRuns();
    return true;
}

bool BrushCanvas::ensureRuns() {
    if (runs_) return true;
    if (!renderer()) return false;
    // Side by side by length, one row per variant, with a transparent gap of two points so that
    // filtering never reaches a neighbour.
    const int side = 2 * reach_, gap = 2;
    int width = 0;
    for (int length : kRunLengths) width += side + length - 1 + gap;
    const int height = kVariants * (side + gap);
    runs_ = engine::RenderTarget::create(width, height);

    // The runs' own turns: a generator of their own, so that the game's rand() is not touched.
    std::minstd_rand turnsOf(20240601u);
    std::vector<Vertex> quads;
    const float hw = tipSize_.width / 2 * tipScale_, hh = tipSize_.height / 2 * tipScale_;
    const float xs[4] = {-hw, hw, -hw, hw}, ys[4] = {-hh, -hh, hh, hh};
    const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
    float left = 0;
    for (int l = 0; l < kLengths; ++l) {
        for (int v = 0; v < kVariants; ++v) {
            Region& region = regions_[l][v];
            region = {left, float(v * (side + gap))};
            for (int i = 0; i < kRunLengths[l]; ++i) {
                const int angle = int(turnsOf() % 360);
                const float cs = turns().cosine[size_t(angle)], sn = turns().sine[size_t(angle)];
                const Vec2 at{region.left + float(reach_ + i), region.bottom + float(reach_)};
                for (int c = 0; c < 4; ++c) {
                    Vertex q;
                    q.x = at.x + xs[c] * cs + ys[c] * sn;
                    q.y = at.y - xs[c] * sn + ys[c] * cs;
                    q.u = us[c];
                    q.v = vs[c];
                    quads.push_back(q);
                }
            }
        }
        left += float(side + kRunLengths[l] - 1 + gap);
    }
    runs_->beginWithClear(0, 0, 0, 0);
    if (engine::GlRenderer* gl = renderer())
        gl->drawQuads(tip_.get(), engine::BlendFunc::premultiplied(), quads.data(), quads.size() / 4);
    runs_->end();
    return true;
}

int BrushCanvas::paintMove(Vec2 previous, Vec2 current, const Ink& ink) {
    const float d = current.distance(previous);
    if (!(d > 1)) return 0;
    stroke_.clear();
    const int n = int(d);
    const Vec2 along = (previous - current) / d;
    // A dot whose centre is farther than its reach outside the canvas cannot touch it. Along a
    // straight line the dots that can are one unbroken stretch.
    const float reach = float(reach_);
    const float w = float(pixelWidth()), h = float(pixelHeight());
    int first = -1, last = -1;
    for (int k = 0; k < n; ++k) {
        const Vec2 at = current + (previous - current) * (float(k) / d);
        const int angle = std::rand() % 360;
        if (at.x < -reach || at.y < -reach || at.x > w + reach || at.y > h + reach) continue;
        if (first < 0) first = k;
        last = k;
        stroke_.push_back({at, angle});
    }
    if (first < 0 || !ensureRuns()) return int(stroke_.size());
    // The stretch as runs, longest first, in the order the dots are laid.
    for (int k = first, i = 0; k <= last;) {
        const int left = last - k + 1;
        int l = 0;
        while (kRunLengths[l] > left) ++l;
        queueRun(current, along, k, l, stroke_[size_t(i)].angle % kVariants, ink);
        k += kRunLengths[l];
        i += kRunLengths[l];
    }
    // Without a renderer drawing the scene every frame nothing would come to draw the queue.
    if (!engine::Director::instance().getRenderer()) flushStrokes();
    return int(stroke_.size());
}

void BrushCanvas::queueRun(Vec2 start, Vec2 along, int k0, int lengthIndex, int variant, const Ink& ink) {
    const Region& region = regions_[lengthIndex][variant];
    const float length = float(kRunLengths[lengthIndex] - 1), r = float(reach_);
    const float runsWidth = float(runs_->pixelWidth()), runsHeight = float(runs_->pixelHeight());
    const Vec2 across{-along.y, along.x};
    const engine::Color3B c = ink.kind == Ink::Kind::Tinted ? ink.colour : engine::Color3B::white();
    QueuedQuad quad;
    quad.blend = ink.kind == Ink::Kind::Eraser ? engine::BlendFunc::erase() : engine::BlendFunc::premultiplied();
    // (s, t): points along the chain from dot k0 and across it; corners bl, br, tl, tr.
    const float ss[4] = {-r, length + r, -r, length + r}, ts[4] = {-r, -r, r, r};
    for (int i = 0; i < 4; ++i) {
        Vertex& v = quad.corners[i];
        const Vec2 at = start + along * (float(k0) + ss[i]) + across * ts[i];
        v.x = at.x;
        v.y = at.y;
        // The runs' picture has v = 0 at its top row.
        v.u = (region.left + r + ss[i]) / runsWidth;
        v.v = 1 - (region.bottom + r + ts[i]) / runsHeight;
        v.r = c.r;
        v.g = c.g;
        v.b = c.b;
        v.a = 255;
    }
    queued_.push_back(quad);
    if (ink.kind == Ink::Kind::Eraser) return;  // it only takes paint away
    for (const Vertex& v : quad.corners) {
        paintedLow_ = {std::min(paintedLow_.x, v.x), std::min(paintedLow_.y, v.y)};
        paintedHigh_ = {std::max(paintedHigh_.x, v.x), std::max(paintedHigh_.y, v.y)};
    }
}

void BrushCanvas::flushStrokes() {
    if (queued_.empty()) return;
    if (!renderer()) {
        queued_.clear();
        return;
    }
    const bool own = !isDrawing();
    if (own) begin();
    drawQueued();
    if (own) end();
}

void BrushCanvas::drawQueued() {
    engine::GlRenderer* gl = renderer();
    // Consecutive quads of one blend go out together: one batch for a frame's strokes.
    for (size_t first = 0; first < queued_.size();) {
        size_t last = first;
        batch_.clear();
        while (last < queued_.size() && queued_[last].blend == queued_[first].blend) {
            batch_.insert(batch_.end(), std::begin(queued_[last].corners), std::end(queued_[last].corners));
            ++last;
        }
        if (gl) gl->drawQuads(runs_->getPicture(), queued_[first].blend, batch_.data(), last - first);
        first = last;
    }
    queued_.clear();
}

void BrushCanvas::clearCanvas() {
    queued_.clear();
    clear(0, 0, 0, 0);
    paintedLow_ = {kNothing, kNothing};
    paintedHigh_ = {-kNothing, -kNothing};
}

void BrushCanvas::visit(engine::Renderer& renderer, const engine::Affine& parentWorld, float parentOpacity) {
    flushStrokes();
    // Only the part strokes have covered is shown (the rest is transparent): on a software
    // renderer a window-sized blend costs about as much as everything else on the sheet.
    const float w = float(pixelWidth()), h = float(pixelHeight());
    const float x0 = std::max(0.0f, std::floor(paintedLow_.x)), y0 = std::max(0.0f, std::floor(paintedLow_.y));
    const float x1 = std::min(w, std::ceil(paintedHigh_.x)), y1 = std::min(h, std::ceil(paintedHigh_.y));
    if (!isVisible() || x1 <= x0 || y1 <= y0) return;
    engine::Sprite* shown = getSprite();
    shown->setTextureRect({x0, h - y1, x1 - x0, y1 - y0});  // picture rows from the top
    shown->setPosition((x0 + x1) / 2, (y0 + y1) / 2);
    RenderTarget::visit(renderer, parentWorld, parentOpacity);
}

// --- snapshots ---

void BrushCanvas::snapshotInto(engine::RenderTarget* target, std::initializer_list<engine::Node*> drawn,
                               std::initializer_list<engine::Node*> leftOut) {
    if (!target) return;
    std::vector<bool> wasVisible;
    for (engine::Node* node : leftOut) {
        wasVisible.push_back(node && node->isVisible());
        if (node) node->setVisible(false);
    }
    target->beginWithClear(0, 0, 0, 0);
    for (engine::Node* node : drawn) target->visitNode(node);
    target->end();
    size_t i = 0;
    for (engine::Node* node : leftOut) {
        if (node) node->setVisible(wasVisible[i]);
        ++i;
    }
}

engine::RenderTarget* BrushCanvas::snapshot(std::initializer_list<engine::Node*> drawn,
                                            std::initializer_list<engine::Node*> leftOut) {
    const engine::Size win = windowSize();
    engine::RenderTarget* target = engine::RenderTarget::create(int(win.width), int(win.height));
    snapshotInto(target, drawn, leftOut);
    return target;
}

void BrushCanvas::saveSnapshot(engine::RenderTarget* target, const std::string& fileName, SaveCallback done) {
    if (!target) return;
    // The snapshot's drawing has only just been sent: its pixels are read at the start of the
    // next frame, once the frame that drew it has gone out, so that this frame never waits for
    // the drawing to finish. The target is kept until then, whatever happens to its scene.
    engine::RefPtr<engine::RenderTarget> keep(target);
    engine::Director::instance().runOnGameThread(
        [keep, fileName, alive = std::weak_ptr<int>(alive_), done = std::move(done)]() mutable {
            keep->saveToFile(fileName, [alive, done = std::move(done)](bool ok, const std::string& path) {
                if (!alive.expired() && done) done(ok, path);
            });
        });
}
