/*
 * Builds quads in two steps: tintedColor yields one premultiplied colour, which writeQuad copies
 * to all four transformed corners.
 */
#include "engine/ui/quad.h"

#include <algorithm>
#include <cmath>

namespace engine {

QuadColor tintedColor(Color4B color, Color3B tint, float opacity) {
    // Clamping keeps a within 0..1, so the rounded products below always fit in uint8_t.
    const float a = float(color.a) / 255.0f * std::clamp(opacity, 0.0f, 1.0f);
    auto channel = [a](uint8_t c, uint8_t t) {
        // Colour is scaled by a as well as tint: opaque white at opacity 0.5 gives 127.5, rounded
        // to 128, matching its alpha.
        return uint8_t(std::lround(float(c) * float(t) / 255.0f * a));
    };
    return {channel(color.r, tint.r), channel(color.g, tint.g), channel(color.b, tint.b),
            uint8_t(std::lround(a * 255.0f))};
}

void writeQuad(const Affine& world, const Rect& area, const Rect& uv, QuadColor color, Vertex out[4]) {
    const Vec2 corners[4] = {{area.minX(), area.minY()}, {area.maxX(), area.minY()},
                             {area.minX(), area.maxY()}, {area.maxX(), area.maxY()}};
    // Bottom corners take the uv rectangle's bottom edge (its larger v).
    const float u[4] = {uv.minX(), uv.maxX(), uv.minX(), uv.maxX()};
    const float v[4] = {uv.maxY(), uv.maxY(), uv.minY(), uv.minY()};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = world.apply(corners[i]);
        out[i] = {p.x, p.y, u[i], v[i], color.r, color.g, color.b, color.a};
    }
}

}  // namespace engine
