#pragma once
// The renderer's GLSL ES 3.00 programs: textured quads modulated by a premultiplied colour;
// the same without the colour, for batches drawn in plain white at full opacity (most sprites:
// it saves a little per pixel, which counts on a CPU rasteriser); and the stencil pass of
// clipping, which discards fragments whose alpha is at or below a threshold.
#include <string>

namespace engine::gl {

struct QuadProgram {
    unsigned id = 0;
    int scaleOffset = -1;  // vec4: point-to-clip-space scale (xy) and offset (zw)
    int texture = -1;
    int alphaThreshold = -1;  // clip program only
};

// Attribute slots shared by both programs.
enum Attribute : unsigned { kPosition = 0, kTexCoord = 1, kColor = 2 };

enum class ProgramKind { Modulated, Plain, ClipPass };
// Compiles and links; on failure returns false and says why in `error`.
bool buildQuadProgram(QuadProgram& out, ProgramKind kind, std::string& error);
void destroyProgram(QuadProgram& program);

}  // namespace engine::gl
