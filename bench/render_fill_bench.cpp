// Fill rate: a full-screen premultiplied blit through our renderer against raw GL drawing the
// same textured quad with the same blend and the simplest shader, at 1024 × 768 headless.
//
//   render_fill_bench [--layers K] [--frames F] [--warmup W]
// prints Mpix/s for both and their ratio (ours / raw): for plain sprites, and for sprites that
// are faded a little (opacity 250), which take the colour-modulating shader.
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/sprite.h"
#include "engine/platform/frontend.h"

namespace {
using Clock = std::chrono::steady_clock;

// Takes a copy, so sorting leaves the caller's samples in order. With an even count it picks the
// upper middle one: index 20 of 40. A single slow frame hardly moves it, unlike a mean.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A half-transparent full-screen picture, so that every pixel blends.
engine::Image screenPicture() {
    engine::Image im;
    im.width = 1024;
    im.height = 768;
    im.pixels.resize(size_t(im.width) * im.height * 4);
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            uint8_t* p = im.at(x, y);
            // Colours are multiplied by this alpha, as the blend expects: red at the right edge is
            // 255 * 128 / 255 = 128, and blue is 64 * 128 / 255 = 32 throughout.
            const uint8_t a = 128;
            p[0] = uint8_t((x * 255 / 1023) * a / 255);
            p[1] = uint8_t((y * 255 / 767) * a / 255);
            p[2] = uint8_t(64 * a / 255);
            p[3] = a;
        }
    return im;
}

GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// The same K layers drawn with a hand-written program: no batching, no state tracking.
struct RawFill {
    // The struct owns these GL objects, so the context must be current both when it is built and
    // when it is destroyed.
    GLuint program = 0, texture = 0, vao = 0, vbo = 0;

    explicit RawFill(const engine::Image& im) {
        // The corners run from 0 to 1 and are stretched to clip space. Flipping y puts the
        // picture's first row at the top: corner 0, 1 goes to clip -1, 1 and reads texel
        // coordinate 0, 0.
        const char* vs = "#version 300 es\nlayout(location=0) in vec2 p; out vec2 t;\n"
                         "void main(){ t = vec2(p.x, 1.0 - p.y); gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }\n";
        const char* fs = "#version 300 es\nprecision mediump float; uniform sampler2D s; in highp vec2 t; out vec4 o;\n"
                         "void main(){ o = texture(s, t); }\n";
        program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, vs));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, fs));
        glLinkProgram(program);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Texels land one to one on pixels: the renderer samples them nearest, and so does this.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, im.width, im.height);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, im.width, im.height, GL_RGBA, GL_UNSIGNED_BYTE, im.pixels.data());
        // In strip order these four corners make two triangles that cover the whole screen.
        const float quad[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // The vertex array records the buffer bound at this call, so vbo must be bound first;
        // frame() then needs to bind only the vertex array.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    ~RawFill() {
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        glDeleteTextures(1, &texture);
        glDeleteProgram(program);
    }
    // Sets the state it relies on every time, because the engine's renderer has drawn in the same
    // context since the last call.
    void frame(int layers) {
        // A sampler object left on unit 0 would override the nearest filtering set on the texture
        // itself.
        glBindSampler(0, 0);
        glUseProgram(program);
        glBindVertexArray(vao);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 1024, 768);
        glDisable(GL_STENCIL_TEST);
        // glClear obeys the colour mask, so the mask has to be opened before the clear below.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glEnable(GL_BLEND);
        // The source is already multiplied by its alpha, hence GL_ONE. At alpha 128 each layer
        // keeps 127/255 of what lies beneath.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // One draw call per layer, each covering every pixel, so the fill grows in step with the
        // layer count.
        for (int k = 0; k < layers; ++k) glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
};
}  // namespace

int main(int argc, char** argv) {
    int layers = 20, frames = 40, warmup = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const int value = std::stoi(argv[i + 1]);
        if (key == "--layers") layers = value;
        else if (key == "--frames") frames = value;
        else if (key == "--warmup") warmup = value;
    }
    engine::platform::Frontend frontend;
    engine::platform::FrontendOptions options;
    options.headless = true;
    std::string error;
    if (!frontend.open(options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const engine::Image im = screenPicture();
    auto picture = engine::Picture::fromImage(im, "/bench/screen.png");
    engine::Scene* scene = engine::Scene::create();
    std::vector<engine::Sprite*> sprites;
    for (int k = 0; k < layers; ++k) {
        engine::Sprite* s = engine::Sprite::createWithPicture(picture.get());
        s->setPosition(512, 384);
        scene->addChild(s);
        sprites.push_back(s);
    }
    engine::Director::instance().runWithScene(scene);
    auto fade = [&](uint8_t opacity) {
        for (engine::Sprite* s : sprites) s->setOpacity(opacity);
    };
    // Frames of the two alternate, so that a change in machine load hits both alike.
    RawFill raw(im);
    std::vector<double> oursTimes, fadedTimes, rawTimes;
    for (int f = 0; f < warmup + frames; ++f) {
        for (uint8_t opacity : {uint8_t(255), uint8_t(250)}) {
            fade(opacity);
            // raw.frame() changes GL state behind the renderer's back, so what the renderer
            // remembers of it can't be relied on. It is done before both opacities, outside the
            // timing, so that they start alike.
            frontend.renderer().invalidateState();
            const auto start = Clock::now();
            frontend.drawFrame();
            // Waits until the GPU is done; without it the clock would mostly show how long the
            // commands took to submit.
            glFinish();
            const double t = std::chrono::duration<double>(Clock::now() - start).count();
            // Warm-up rounds are drawn but not recorded: by default 45 rounds run and 40 samples
            // are kept for each case.
            if (f >= warmup) (opacity == 255 ? oursTimes : fadedTimes).push_back(t);
        }
        const auto start = Clock::now();
        raw.frame(layers);
        glFinish();
        if (f >= warmup) rawTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    const double ours = median(oursTimes), faded = median(fadedTimes), rawTime = median(rawTimes);
    // With 20 layers this is 15,728,640 pixels, so a 10 ms frame would print as about 1572.9
    // Mpix/s. The ratios divide raw time by ours, so a value below 1 means our renderer is slower.
    const double pixels = 1024.0 * 768.0 * layers;
    std::printf("fill layers=%d ours_mpix_s=%.1f faded_mpix_s=%.1f raw_mpix_s=%.1f ratio=%.3f faded_ratio=%.3f\n",
                layers, pixels / ours / 1e6, pixels / faded / 1e6, pixels / rawTime / 1e6, rawTime / ours,
                rawTime / faded);
    engine::Director::instance().reset();
    return 0;
}
