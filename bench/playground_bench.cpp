// Frame cost of the playground clean-up over a whole playthrough, headless: the playthrough
// scenario (title, map, the seven stages, finale, back to the map) runs through the driver's
// runner twice:
//   update — frames stepped without a renderer (actions, callbacks, touches, emitters);
//   draw   — frames of the offscreen window: update + drawing, finished on the GPU (glFinish),
//            with the draw calls of each frame.
// Prints the longest frame, the median and the 99th percentile of each pass, and the busiest
// frame's draw calls, each with the game time it happened at.
//   playground_bench [--script FILE] [--content DIR]
// Defaults: the scenario under the current folder's tests/levels_playground/scenarios and
// ./content (run it from the build folder with --script pointing into the source tree).
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/GameState.h"
#include "app/RegisterScenes.h"
#include "app/SceneRouter.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/frontend.h"
#include "engine/render/picture.h"
#include "tools/driver/runner.h"
#include "tools/driver/script.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Frame {
    double ms;
    double time;  // game time at the end of the frame
    uint64_t drawCalls;
};

struct Pass {
    std::vector<Frame> frames;
    double levelStart = -1;  // game time when the level's scene began
    int status = -1;
};

// Fresh director, globals and sound, then the title screen, as the game starts.
void startGame() {
    engine::Director& d = engine::Director::instance();
    d.reset();
    engine::PictureCache::instance().emptyAll();  // every pass decodes its pictures afresh
    game_state::reset();
    engine::random::seed(1);
    engine::setAudioService(std::make_unique<engine::RecordingAudio>([] { return engine::Director::instance().getTotalTime(); }));
    d.setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    d.setAnimationInterval(1.0f / 60.0f);
    d.runWithScene(router::create("MainScreen"));
}

Pass run(const tandelo::driver::Script& script, const std::function<uint64_t()>& frame) {
    Pass pass;
    tandelo::driver::Hooks hooks;
    hooks.frame = [&] {
        const auto start = Clock::now();
        const uint64_t calls = frame();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        engine::Director& d = engine::Director::instance();
        pass.frames.push_back({ms, d.getTotalTime(), calls});
        engine::Scene* scene = d.getRunningScene();
        if (pass.levelStart < 0 && scene && scene->mainLayer() &&
            scene->mainLayer()->className() == "Phase8_PlayGroundCleanup")
            pass.levelStart = d.getTotalTime();
    };
    hooks.globals = [] { return game_state::toJson(); };
    std::ostringstream out, err;
    tandelo::driver::Runner runner(hooks, out, err);
    pass.status = runner.run(script);
    if (pass.status != tandelo::driver::kStatusOk) std::fprintf(stderr, "%s", err.str().c_str());
    return pass;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void report(const char* name, const Pass& pass, bool withDrawCalls) {
    std::vector<double> ms;
    const Frame* longest = nullptr;
    const Frame* busiest = nullptr;
    for (const Frame& f : pass.frames) {
        ms.push_back(f.ms);
        if (!longest || f.ms > longest->ms) longest = &f;
        if (!busiest || f.drawCalls > busiest->drawCalls) busiest = &f;
    }
    if (!longest) return;
    std::printf("%-6s frames=%zu longest_ms=%.3f (at %.2f s) median_ms=%.3f p99_ms=%.3f", name, pass.frames.size(),
                longest->ms, longest->time, percentile(ms, 0.5), percentile(ms, 0.99));
    if (withDrawCalls) {
        std::vector<double> calls;
        for (const Frame& f : pass.frames) calls.push_back(double(f.drawCalls));
        std::printf(" busiest_draw_calls=%llu (at %.2f s) median_draw_calls=%.0f",
                    static_cast<unsigned long long>(busiest->drawCalls), busiest->time, percentile(calls, 0.5));
    }
    std::printf(" status=%d\n", pass.status);
    // The five longest frames, in game time and in the level's own time.
    std::vector<const Frame*> order;
    for (const Frame& f : pass.frames) order.push_back(&f);
    std::partial_sort(order.begin(), order.begin() + std::min<size_t>(5, order.size()), order.end(),
                      [](const Frame* a, const Frame* b) { return a->ms > b->ms; });
    for (size_t i = 0; i < std::min<size_t>(5, order.size()); ++i)
        std::printf("         %.3f ms at %.2f s (level %+.2f s), %llu draw calls\n", order[i]->ms, order[i]->time,
                    order[i]->time - pass.levelStart, static_cast<unsigned long long>(order[i]->drawCalls));
}

}  // namespace

int main(int argc, char** argv) {
    std::string scriptPath = "tests/levels_playground/scenarios/playthrough.txt";
    std::string content = "content";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--script") scriptPath = argv[i + 1];
        else if (key == "--content") content = argv[i + 1];
    }
    std::ifstream in(scriptPath);
    if (!in) {
        std::fprintf(stderr, "playground_bench: cannot read %s\n", scriptPath.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    const tandelo::driver::ParseResult parsed = tandelo::driver::parseScript(text.str(), scriptPath);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s\n", tandelo::driver::located(scriptPath, parsed.errors[0].line, parsed.errors[0].message).c_str());
        return 2;
    }
    engine::paths::setContentFolder(content);
    registerGameScenes();

    startGame();
    const Pass update = run(parsed.script, [] {
        engine::Director::instance().stepFrame();
        return uint64_t(0);
    });
    report("update", update, false);

    engine::Director::instance().reset();
    engine::platform::Frontend window;
    engine::platform::FrontendOptions options;
    options.headless = true;
    std::string error;
    if (!window.open(options, error)) {
        std::printf("draw   no GL context (%s): update times only\n", error.c_str());
        return update.status;
    }
    startGame();
    const Pass draw = run(parsed.script, [&window] {
        window.drawFrame();
        glFinish();
        return window.renderer().drawCallsThisFrame();
    });
    report("draw", draw, true);
    std::printf("backend=%s\n", window.backend().c_str());
    engine::Director::instance().reset();
    window.close();
    return update.status != 0 ? update.status : draw.status;
}
