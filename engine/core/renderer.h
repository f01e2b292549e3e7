#pragma once
// What nodes need from whoever draws them. The GLES renderer implements it for windows and
// headless runs; tests may use a recording or null implementation.
#include <cstddef>
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Picture;

// One corner of a textured quad in window points, with texture coordinates (0..1, v = 0 at the
// top row of the picture) and a premultiplied colour.
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Quads of 4 vertices each in the order bottom-left, bottom-right, top-left, top-right.
    // A null picture draws the colour alone.
    virtual void drawQuads(Picture* picture, BlendFunc blend, const Vertex* vertices, size_t quadCount) = 0;

    // Stencil clipping, nestable: draws between beginClipStencil and beginClipContent write the
    // mask where their alpha is above `alphaThreshold`; draws between beginClipContent and
    // endClip only show where the mask is set.
    virtual void beginClipStencil(float alphaThreshold) {}
    virtual void beginClipContent() {}
    virtual void endClip() {}

    // Draws between these two are composed off-screen, then laid over what was there with the
    // given opacity (0..1). Used by cross-fades.
    virtual void beginGroup() {}
    virtual void endGroup(float opacity) {}

    // Counters for dumps and benchmarks.
    virtual uint64_t drawCallsThisFrame() const { return 0; }
};

// Fills a rectangle of window points with a colour (premultiplied by the caller's alpha).
void fillRect(Renderer& renderer, const Rect& rect, Color4F color, BlendFunc blend = BlendFunc::premultiplied());

}  // namespace engine
