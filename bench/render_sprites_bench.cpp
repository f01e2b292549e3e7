// Our renderer against SDL2's own SDL_Renderer (GLES2 back end, batching on), drawing the same N
// blended sprites of the same 8 pictures at 1024 × 768 on the headless GL (Mesa llvmpipe here).
// One engine per process; bench/run_render_bench.sh alternates runs and takes medians.
//
//   render_sprites_bench --engine ours|sdl --sprites N --sizes 32|mixed [--atlas on|off]
//                        [--frames F] [--warmup W] [--sdl-filter nearest|linear]
// prints one line: engine, sprites, sizes, atlas, frame_ms (median), draws and binds per frame.
// SDL's draws and binds are counted from its draw order: its GLES2 back end joins consecutive
// copies of one texture into one draw and binds once per join.
#include <SDL2/SDL.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/sprite.h"
#include "engine/platform/frontend.h"

namespace {

// A run draws warmup + frames frames in the same way and keeps the times of only the last `frames`
// of them. `atlas` is read only by runOurs, and `sdlLinear` only by runSdl.
struct Args {
    std::string engine = "ours";
    int sprites = 1000;
    bool mixed = false;
    bool atlas = true;
    int frames = 120;
    int warmup = 10;
    bool sdlLinear = false;  // SDL filters with nearest texels unless told otherwise
};

struct Layout {
    std::vector<engine::Image> pictures;  // premultiplied RGBA, top row first
    struct Item {
        int picture;
        float x, y;  // centre, design points (y up)
    };
    // Drawn in this order by both engines. The order also fixes how often the picture changes
    // between neighbours, which is what runSdl counts as draws.
    std::vector<Item> items;
};

// 8 pictures: soft discs of different colours (so blending matters), 32 × 32 or mixed sizes.
Layout makeLayout(const Args& args) {
    Layout layout;
    const int mixed[8][2] = {{16, 16}, {24, 40}, {32, 32}, {48, 48}, {64, 32}, {80, 80}, {100, 60}, {128, 128}};
    for (int p = 0; p < 8; ++p) {
        const int w = args.mixed ? mixed[p][0] : 32, h = args.mixed ? mixed[p][1] : 32;
        engine::Image im;
        im.width = w;
        im.height = h;
        im.pixels.resize(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Distances are fractions of the picture's size, so a picture that is not square
                // gets an ellipse. The alpha is 1.5 - 6d: full up to d = 1/12, half at 1/6 and
                // zero from 1/4 on. In a 32-pixel picture the disc therefore ends 8 pixels from
                // the centre, and the rest is transparent but still has to be blended.
                const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
                const float a = std::clamp(1.5f - 3.0f * std::sqrt(dx * dx + dy * dy) * 2.0f, 0.0f, 1.0f);
                uint8_t* px = im.at(x, y);
                // Each colour is multiplied by the alpha here, which both engines' blending relies
                // on.
                px[0] = uint8_t(a * (p * 37 % 256));
                px[1] = uint8_t(a * (255 - p * 29));
                px[2] = uint8_t(a * (p * 71 % 256));
                px[3] = uint8_t(a * 255);
            }
        layout.pictures.push_back(std::move(im));
    }
    // The seed is fixed because each engine runs in its own process and must still get the same
    // pictures at the same places.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < args.sprites; ++i) {
        // The top three bits of the 32-bit value give 0 to 7, one for each picture.
        const int p = int(next() >> 29);
        layout.items.push_back({p, float(next() % 1024), float(next() % 768)});
    }
    return layout;
}

// Takes a copy, so sorting leaves the caller's times in order. With an even count it returns the
// upper of the two middle values: for 120 times, the 61st smallest. No times give 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

using Clock = std::chrono::steady_clock;
double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

int runOurs(const Args& args, const Layout& layout) {
    engine::platform::Frontend frontend;
    engine::platform::FrontendOptions options;
    options.headless = true;
    options.renderer.textures.atlas = args.atlas;
    std::string error;
    if (!frontend.open(options, error)) {
        std::fprintf(stderr, "ours: %s\n", error.c_str());
        return 1;
    }
    std::vector<engine::RefPtr<engine::Picture>> pictures;
    for (size_t i = 0; i < layout.pictures.size(); ++i)
        pictures.push_back(engine::Picture::fromImage(layout.pictures[i], "/bench/p" + std::to_string(i) + ".png"));
    engine::Scene* scene = engine::Scene::create();
    for (const auto& item : layout.items) {
        engine::Sprite* s = engine::Sprite::createWithPicture(pictures[size_t(item.picture)].get());
        s->setPosition(item.x, item.y);
        scene->addChild(s);
    }
    engine::Director::instance().runWithScene(scene);
    std::vector<double> times;
    uint64_t draws = 0, binds = 0;
    // With the defaults this draws 130 frames, and frames 10 to 129 are timed.
    for (int f = 0; f < args.warmup + args.frames; ++f) {
        const auto start = Clock::now();
        frontend.drawFrame();
        // Waits until the GL has finished the frame. Without it the clock could stop when the
        // commands are merely issued.
        glFinish();
        const auto end = Clock::now();
        if (f >= args.warmup) times.push_back(ms(start, end));
        // Overwritten on each pass, so the printed counts are those of the last frame, not a sum
        // or a median.
        draws = frontend.renderer().drawCallsThisFrame();
        binds = frontend.renderer().textureBindsThisFrame();
    }
    std::printf("engine=ours sprites=%d sizes=%s atlas=%s frame_ms=%.3f draws=%llu binds=%llu pages=%zu\n",
                args.sprites, args.mixed ? "mixed" : "32", args.atlas ? "on" : "off", median(times),
                (unsigned long long)draws, (unsigned long long)binds, frontend.renderer().textures().pageCount());
    engine::Director::instance().reset();
    frontend.close();
    return 0;
}

int runSdl(const Args& args, const Layout& layout) {
    // The hints go first because SDL reads the video driver in SDL_Init and the render driver when
    // the renderer is created.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    // Naming a render driver turns SDL's batching off by default, so it has to be asked for again
    // here.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1024, 768, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    // The driver hint is only a preference and SDL may fall back to another back end, so the name
    // is checked before anything is measured.
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengles2") != 0) {
        std::fprintf(stderr, "sdl: no opengles2 renderer: %s\n", SDL_GetError());
        return 1;
    }
    // Premultiplied pixels, composed like ours: one, one minus source alpha.
    const SDL_BlendMode premultiplied =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    std::vector<SDL_Texture*> textures;
    for (const auto& im : layout.pictures) {
        // ABGR8888 names the channels from the highest bits of a 32-bit value down. On a
        // little-endian machine the bytes in memory are then R, G, B, A, the order makeLayout
        // writes.
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, im.width, im.height);
        SDL_UpdateTexture(t, nullptr, im.pixels.data(), im.width * 4);
        SDL_SetTextureBlendMode(t, premultiplied);
        SDL_SetTextureScaleMode(t, args.sdlLinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        textures.push_back(t);
    }
    auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    std::vector<double> times;
    for (int f = 0; f < args.warmup + args.frames; ++f) {
        const auto start = Clock::now();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        // The items hold centres with y up, while SDL wants the top left corner with y down. A 32
        // × 32 picture at (100, 200) goes to x = 100 - 16 = 84 and y = 768 - 200 - 16 = 552. All
        // sizes are even and all centres whole, so the corners fall on whole pixels.
        for (const auto& item : layout.items) {
            const auto& im = layout.pictures[size_t(item.picture)];
            // SDL's y runs down from the top.
            const SDL_FRect dst{item.x - im.width / 2.0f, 768 - item.y - im.height / 2.0f, float(im.width), float(im.height)};
            SDL_RenderCopyF(renderer, textures[size_t(item.picture)], nullptr, &dst);
        }
        // Batched copies wait in SDL's own queue. They must be handed to GL before glFinish, or
        // the time would leave out their drawing.
        SDL_RenderFlush(renderer);
        finish();
        const auto end = Clock::now();
        if (f >= args.warmup) times.push_back(ms(start, end));
    }
    // Joins of consecutive copies of one texture.
    uint64_t runs = 0;
    // Counts the items whose picture differs from the one before: pictures 3, 3, 5, 3 make three
    // runs. With random picks from 8, about seven in eight items start a run, so 1000 sprites give
    // roughly 875.
    for (size_t i = 0; i < layout.items.size(); ++i)
        if (i == 0 || layout.items[i].picture != layout.items[i - 1].picture) ++runs;
    std::printf("engine=sdl sprites=%d sizes=%s atlas=- filter=%s frame_ms=%.3f draws=%llu binds=%llu pages=-\n",
                args.sprites, args.mixed ? "mixed" : "32", args.sdlLinear ? "linear" : "nearest", median(times),
                (unsigned long long)runs, (unsigned long long)runs);
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    // Options are read as pairs of name and value. For --sizes only "mixed" has an effect, for
    // --atlas only "off" turns it off, and any other value selects the alternative.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--engine") args.engine = value;
        else if (key == "--sprites") args.sprites = std::stoi(value);
        else if (key == "--sizes") args.mixed = value == "mixed";
        else if (key == "--atlas") args.atlas = value != "off";
        else if (key == "--frames") args.frames = std::stoi(value);
        else if (key == "--warmup") args.warmup = std::stoi(value);
        else if (key == "--sdl-filter") args.sdlLinear = value == "linear";
        else {
            std::fprintf(stderr, "unknown option %s\n", key.c_str());
            return 2;
        }
    }
    // Built before the engine is chosen, so making the pictures is never part of a timed frame.
    // Any engine name other than "sdl" runs ours.
    const Layout layout = makeLayout(args);
    return args.engine == "sdl" ? runSdl(args, layout) : runOurs(args, layout);
}
