#include "levels/painting/BrushCanvas.h"

#include <array>
#include <cmath>
#include <cstdlib>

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
    return true;
}

int BrushCanvas::paintMove(Vec2 previous, Vec2 current, const Ink& ink) {
    const float d = current.distance(previous);
    if (!(d > 1)) return 0;
    stroke_.clear();
    const int n = int(d);
    // Half the tip's diagonal: a dot whose centre is farther than this outside the canvas
    // cannot touch it.
    const float reach = 0.5f * tipScale_ * std::hypot(tipSize_.width, tipSize_.height);
    const float w = float(pixelWidth()), h = float(pixelHeight());
    for (int k = 0; k < n; ++k) {
        const Vec2 at = current + (previous - current) * (float(k) / d);
        const int angle = std::rand() % 360;
        if (at.x < -reach || at.y < -reach || at.x > w + reach || at.y > h + reach) continue;
        stroke_.push_back({at, angle});
        queueDot(at, angle, ink);
    }
    // Without a renderer drawing the scene every frame nothing would come to draw the queue.
    if (!engine::Director::instance().getRenderer()) flushStrokes();
    return int(stroke_.size());
}

void BrushCanvas::queueDot(Vec2 at, int angle, const Ink& ink) {
    // translate(at) · rotate(angle) · scale(tipScale) · translate(−size / 2), as a sprite of
    // the tip with the centre anchor would be placed.
    const float cs = turns().cosine[size_t(angle)] * tipScale_, sn = turns().sine[size_t(angle)] * tipScale_;
    const float hw = tipSize_.width / 2, hh = tipSize_.height / 2;
    const engine::Color3B c = ink.kind == Ink::Kind::Tinted ? ink.colour : engine::Color3B::white();
    QueuedDot dot;
    dot.blend = ink.kind == Ink::Kind::Eraser ? engine::BlendFunc::erase() : engine::BlendFunc::premultiplied();
    // Corners bl, br, tl, tr; v = 0 is the picture's top row.
    const float xs[4] = {-hw, hw, -hw, hw}, ys[4] = {-hh, -hh, hh, hh};
    const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        Vertex& v = dot.corners[i];
        // Clockwise turn with y up: x' = x cos + y sin, y' = −x sin + y cos.
        v.x = at.x + xs[i] * cs + ys[i] * sn;
        v.y = at.y - xs[i] * sn + ys[i] * cs;
        v.u = us[i];
        v.v = vs[i];
        v.r = c.r;
        v.g = c.g;
        v.b = c.b;
        v.a = 255;
    }
    queued_.push_back(dot);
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
    // Consecutive dots of one blend go out together: one batch for a frame's strokes.
    for (size_t first = 0; first < queued_.size();) {
        size_t last = first;
        batch_.clear();
        while (last < queued_.size() && queued_[last].blend == queued_[first].blend) {
            batch_.insert(batch_.end(), std::begin(queued_[last].corners), std::end(queued_[last].corners));
            ++last;
        }
        if (gl) gl->drawQuads(tip_.get(), queued_[first].blend, batch_.data(), last - first);
        first = last;
    }
    queued_.clear();
}

void BrushCanvas::clearCanvas() {
    queued_.clear();
    clear(0, 0, 0, 0);
}

void BrushCanvas::visit(engine::Renderer& renderer, const engine::Affine& parentWorld, float parentOpacity) {
    flushStrokes();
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
    target->saveToFile(fileName, [alive = std::weak_ptr<int>(alive_), done = std::move(done)](bool ok, const std::string& path) {
        if (!alive.expired() && done) done(ok, path);
    });
}
