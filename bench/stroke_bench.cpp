// The brush stroke of the paint canvas (levels/painting/BrushCanvas): frame time against the
// dots painted per frame, on the headless GL (Mesa llvmpipe here). Each frame paints one move of
// N dots (a swipe of N points; a fast swipe across the whole screen is about 1,300) and draws the
// frame to its end (glFinish). Two ways to paint are compared:
//   batch   — BrushCanvas::paintMove: the frame's dots go into the canvas in one batch;
//   sprites — one sprite per dot, each drawn on its own into a plain window-sized target
//             between begin and end, as a scene would without the shared stroke.
// Prints, per N: the median paint ms (the touch handler's share), draw ms (the frame's drawing as
// the frame figures count it: issued, not waited for), frame ms (paint, update and drawing
// finished on the GPU, glFinish) and the draw calls of the frame. Set LP_NUM_THREADS
// to compare llvmpipe's thread counts.
//   stroke_bench [--mode batch|sprites] [--frames F] [--dots N,N,...] [--tip FILE.png]
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/sprite.h"
#include "engine/platform/frontend.h"
#include "engine/render/render_target.h"
#include "levels/painting/BrushCanvas.h"

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The tip the game uses: 100 × 100, a white disc whose edge fades out (drawn at half size).
void putTip(const std::string& name) {
    engine::Image im;
    im.width = im.height = 100;
    im.pixels.resize(100 * 100 * 4);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const float r = std::hypot(x + 0.5f - 50, y + 0.5f - 50) / 50;
            const float a = std::clamp((1 - r) / 0.25f, 0.0f, 1.0f);
            uint8_t* p = im.at(x, y);
            p[0] = p[1] = p[2] = p[3] = uint8_t(a * 255);
        }
    engine::PictureCache::instance().insert(engine::Picture::fromImage(std::move(im), engine::paths::resolve(name)));
}

struct Args {
    std::string mode = "batch";
    int frames = 60;
    std::vector<int> dots = {0, 100, 300, 650, 1300, 2600};
    std::string tip;
    float scale = 0.5f;  // of the tip, as the canvas draws it
};

bool parse(int argc, char** argv, Args& args) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--mode") args.mode = value;
        else if (key == "--frames") args.frames = std::max(1, std::atoi(value.c_str()));
        else if (key == "--tip") args.tip = value;
        else if (key == "--scale") args.scale = float(std::atof(value.c_str()));
        else if (key == "--dots") {
            args.dots.clear();
            std::stringstream list(value);
            for (std::string n; std::getline(list, n, ',');) args.dots.push_back(std::atoi(n.c_str()));
        } else return false;
    }
    return args.mode == "batch" || args.mode == "sprites";
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!parse(argc, argv, args)) {
        std::fprintf(stderr, "usage: stroke_bench [--mode batch|sprites] [--frames F] [--dots N,N,...] [--tip FILE.png] [--scale S]\n");
        return 2;
    }
    engine::platform::Frontend frontend;
    engine::platform::FrontendOptions options;
    options.headless = true;
    std::string error;
    if (!frontend.open(options, error)) {
        std::fprintf(stderr, "stroke_bench: %s\n", error.c_str());
        return 1;
    }
    engine::Director& director = engine::Director::instance();
    director.setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    const std::string tip = args.tip.empty() ? "bench_tip.png" : args.tip;
    if (args.tip.empty()) putTip(tip);

    engine::Scene* scene = engine::Scene::create();
    // Sprites: a plain window-sized target, as a scene without the shared canvas would have.
    BrushCanvas* canvas = BrushCanvas::create(tip, args.scale);
    engine::RenderTarget* plain = engine::RenderTarget::create(1024, 768);
    plain->setPosition(512, 384);
    scene->addChild(args.mode == "batch" ? static_cast<engine::Node*>(canvas) : plain);
    director.runWithScene(scene);
    std::vector<engine::RefPtr<engine::Sprite>> dots;  // sprites mode: the last move's dots

    const char* threads = std::getenv("LP_NUM_THREADS");
    for (int n : args.dots) {
        std::vector<double> paint, frame, draw;
        uint64_t calls = 0;
        for (int f = 0; f < args.frames + 5; ++f) {
            // A swipe of n points, back and forth across the middle of the screen.
            const float y = 100 + float(f % 11) * 50;
            const engine::Vec2 from{f % 2 ? 1000.0f : 12.0f, y};
            const engine::Vec2 to = from + engine::Vec2{f % 2 ? -1.0f : 1.0f, 0.35f} * (float(n) / std::hypot(1.0f, 0.35f));
            const auto start = Clock::now();
            if (n > 0 && args.mode == "batch") {
                canvas->paintMove(from, to, BrushCanvas::Ink::tinted({255, 54, 0}));
            } else if (n > 0) {
                dots.clear();
                plain->begin();
                const float d = to.distance(from);
                for (int k = 0; k < int(d); ++k) {
                    engine::Sprite* dot = engine::Sprite::create(tip);
                    dot->setScale(args.scale);
                    dot->setColor({255, 54, 0});
                    dot->setPosition(to + (from - to) * (float(k) / d));
                    dot->setRotation(float(std::rand() % 360));
                    dots.push_back(dot);
                    plain->visitNode(dot);
                }
                plain->end();
            }
            const auto painted = Clock::now();
            frontend.drawFrame();
            const double issued = frontend.lastFrameCost().drawMs;
            glFinish();
            const auto end = Clock::now();
            if (f < 5) continue;  // warm-up
            paint.push_back(ms(start, painted));
            draw.push_back(issued);
            frame.push_back(ms(start, end));
            calls = frontend.renderer().drawCallsThisFrame();
        }
        std::printf("mode=%s threads=%s dots=%d paint_ms=%.3f draw_ms=%.3f frame_ms=%.3f draw_calls=%llu\n",
                    args.mode.c_str(), threads ? threads : "all", n, median(paint), median(draw), median(frame),
                    (unsigned long long)calls);
        std::fflush(stdout);
    }
    director.reset();
    frontend.close();
    return 0;
}
