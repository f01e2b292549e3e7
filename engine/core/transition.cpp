/*
 * Draws a scene change as a pure function of progress t, keeping no state between calls. Each kind
 * visits the outgoing or incoming scene, or both, under a chosen transform, and fillRect supplies
 * the black layers as untextured quads. Either scene may be null and is then skipped.
 */
#include "engine/core/transition.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/core/renderer.h"

namespace engine {

void fillRect(Renderer& renderer, const Rect& r, Color4F c, BlendFunc blend) {
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    Vertex q[4];
    const Vec2 corners[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    for (int i = 0; i < 4; ++i) {
        q[i].x = corners[i].x;
        q[i].y = corners[i].y;
        // Premultiplied to match the default blend: white at alpha 0.5 gives 128 in all four
        // channels.
        q[i].r = byte(c.r * c.a);
        q[i].g = byte(c.g * c.a);
        q[i].b = byte(c.b * c.a);
        q[i].a = byte(c.a);
    }
    renderer.drawQuads(nullptr, blend, q, 1);
}

void TransitionScene::drawTransition(Renderer& renderer, Scene* out, float t) const {
    const Size win = Director::instance().getWinSize();
    const Rect screen{0, 0, win.width, win.height};
    Scene* in = in_.get();
    switch (kind_) {
        case Kind::FadeBlack: {
            Scene* shown = t < 0.5f ? out : in;
            if (shown) shown->visit(renderer, Affine::identity());
            // Black peaks at t = 0.5, exactly where the scenes swap, so the cut is hidden; t =
            // 0.25 and t = 0.75 both give 0.5.
            const float black = t < 0.5f ? t * 2 : (1 - t) * 2;
            fillRect(renderer, screen, {0, 0, 0, black});
            break;
        }
        case Kind::CrossFade: {
            if (out) out->visit(renderer, Affine::identity());
            // Grouping fades the incoming scene as one image, so its overlapping nodes don't show
            // through each other.
            renderer.beginGroup();
            if (in) in->visit(renderer, Affine::identity());
            renderer.endGroup(t);
            break;
        }
        case Kind::ZoomFlipX: {
            // The shrunken scene leaves part of the screen uncovered, so black goes down first.
            fillRect(renderer, screen, {0, 0, 0, 1});
            const bool firstHalf = t < 0.5f;
            Scene* shown = firstHalf ? out : in;
            const float half = firstHalf ? t * 2 : (1 - t) * 2;  // 0 at the ends, 1 edge-on
            // At t = 0.25, half is 0.5, turn about 0.71 and zoom 0.75, so the width scales to
            // about 0.53 and the height to 0.75.
            const float turn = std::cos(half * 3.14159265f / 2);
            const float zoom = 1 - 0.5f * half;
            // Read right to left: move the screen centre to the origin, scale, move it back.
            const Affine about = Affine::translation(win.width / 2, win.height / 2) *
                                 Affine::scaling(turn * zoom, zoom) *
                                 Affine::translation(-win.width / 2, -win.height / 2);
            if (shown) shown->visit(renderer, about);
            break;
        }
    }
}

}  // namespace engine
