/*
 * Holds the GLSL sources for drawing textured quads and turns them into linked programs. One
 * vertex shader serves the three fragment shaders, and buildQuadProgram picks the fragment shader
 * by kind. A compile or link failure puts GL's log in the caller's string and leaves the
 * QuadProgram untouched. These functions make GL calls, so a context must be current.
 */
#include "engine/render/gl_shaders.h"

#include <GLES3/gl3.h>

#include <vector>

namespace engine::gl {
namespace {

// On an axis with scale 0.0025 and offset -1, position 0 lands at -1 and 800 at 1. The locations
// must match the Attribute enum.
const char* kVertexShader = R"(#version 300 es
uniform vec4 uScaleOffset;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aColor;
out vec2 vTexCoord;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition * uScaleOffset.xy + uScaleOffset.zw, 0.0, 1.0);
    vTexCoord = aTexCoord;
    vColor = aColor;
}
)";

// Texture coordinates stay highp because mediump may be too coarse to address single texels in a
// large texture.
const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in highp vec2 vTexCoord;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vTexCoord) * vColor;
}
)";

const char* kPlainFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in highp vec2 vTexCoord;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vTexCoord);
}
)";

// The comparison includes equality, so a threshold of 0 still drops fully transparent fragments. A
// discarded fragment leaves the stencil unchanged.
const char* kClipFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform float uAlphaThreshold;
in highp vec2 vTexCoord;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vTexCoord) * vColor;
    if (c.a <= uAlphaThreshold) discard;
    fragColor = c;
}
)";

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so an empty log still reads as a terminated string.
    std::vector<char> text(size_t(length > 0 ? length : 1));
    if (program) glGetProgramInfoLog(object, GLsizei(text.size()), nullptr, text.data());
    else glGetShaderInfoLog(object, GLsizei(text.size()), nullptr, text.data());
    return text.data();
}

GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = "shader compilation failed: " + infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool buildQuadProgram(QuadProgram& out, ProgramKind kind, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    const char* fragment = kind == ProgramKind::ClipPass ? kClipFragmentShader
                         : kind == ProgramKind::Plain  ? kPlainFragmentShader
                                                       : kFragmentShader;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "program link failed: " + infoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    out.id = program;
    // A uniform the chosen shader lacks gives -1, which glUniform calls silently ignore.
    out.scaleOffset = glGetUniformLocation(program, "uScaleOffset");
    out.texture = glGetUniformLocation(program, "uTexture");
    out.alphaThreshold = glGetUniformLocation(program, "uAlphaThreshold");
    // glUniform1i acts on the program in use, so this one is made current and stays so on return.
    glUseProgram(program);
    glUniform1i(out.texture, 0);
    return true;
}

// Resetting the struct clears the id, so a second call deletes nothing.
void destroyProgram(QuadProgram& program) {
    if (program.id) glDeleteProgram(program.id);
    program = {};
}

}  // namespace engine::gl
