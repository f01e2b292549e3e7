#pragma once
// Small helpers shared by the UI nodes for building the renderer's quads.
#include "engine/core/math.h"
#include "engine/core/renderer.h"

namespace engine {

// A colour with alpha, tinted by a node colour and scaled by an opacity (0..1), premultiplied.
struct QuadColor {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};
QuadColor tintedColor(Color4B color, Color3B tint, float opacity);

// Writes the corners of `area` (node space) through `world` in the renderer's order
// (bl, br, tl, tr). `uv` is the matching rectangle of texture coordinates: origin at its
// top-left (v grows downwards, as in the picture), size the span covered.
void writeQuad(const Affine& world, const Rect& area, const Rect& uv, QuadColor color, Vertex out[4]);

}  // namespace engine
