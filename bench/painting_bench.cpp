// Frame figures of level 7's playthrough (tests/levels_painting/scenarios/playthrough.txt: from
// the title through the puzzle room, the chooser's pages, strokes, a tint, the camera, a save,
// clear and back), headless, through the driver's runner with --frame-stats timing. Unlike the
// game binary's --frame-stats, each frame is finished on the GPU before the next, and saves are
// written as on the desktop (off the game thread, reported when done), so that a capture's or a
// save's frame shows its own cost. Prints the frame summary and the longest frames.
//   painting_bench [--script FILE] [--content DIR] [--frames-out FILE]
// Run it from the build folder (content/ there), with --script pointing into the source tree.
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "app/RegisterScenes.h"
#include "app/SceneRouter.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/core/random.h"
#include "engine/platform/frontend.h"
#include "engine/platform/host_bridge.h"
#include "engine/render/async_image_writer.h"
#include "engine/render/picture.h"
#include "tools/driver/engine_hooks.h"
#include "tools/driver/frame_stats.h"
#include "tools/driver/runner.h"
#include "tools/driver/script.h"

int main(int argc, char** argv) {
    std::string scriptPath = "tests/levels_painting/scenarios/playthrough.txt", content = "content",
                framesOut = "painting_frames.txt";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--script") scriptPath = value;
        else if (key == "--content") content = value;
        else if (key == "--frames-out") framesOut = value;
    }
    std::ifstream in(scriptPath);
    if (!in) {
        std::fprintf(stderr, "painting_bench: cannot read %s\n", scriptPath.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    const tandelo::driver::ParseResult parsed = tandelo::driver::parseScript(text.str(), scriptPath);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s\n", tandelo::driver::located(scriptPath, parsed.errors[0].line, parsed.errors[0].message).c_str());
        return 2;
    }

    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "painting_bench";
    std::filesystem::remove_all(scratch);
    engine::paths::setContentFolder(content);
    engine::paths::setWritableFolder((scratch / "writable").string());
    engine::platform::host::setPicturesFolder((scratch / "album").string());
    tandelo::driver::useHeadlessServices();
    registerGameScenes();

    engine::platform::Frontend window;
    engine::platform::FrontendOptions options;
    options.headless = true;
    std::string error;
    if (!window.open(options, error)) {
        std::fprintf(stderr, "painting_bench: no GL context (%s)\n", error.c_str());
        return 1;
    }
    // Saves and album copies as on the desktop: written off the game thread, reported when done
    // (headless runs otherwise wait for each write at the end of its frame).
    engine::AsyncImageWriter::instance().setDeterministic(false);
    engine::Director& director = engine::Director::instance();
    director.setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    director.setAnimationInterval(1.0f / 60.0f);
    game_state::reset();
    engine::random::seed(1);
    director.runWithScene(router::create("MainScreen"));

    tandelo::driver::Hooks hooks;
    tandelo::driver::addEngineHooks(hooks);
    hooks.globals = [] { return game_state::toJson(); };
    // Each frame is finished on the GPU before the next (as a window's swap does), and the wait
    // counts as drawing: otherwise llvmpipe's queue of frames builds up and the first frame that
    // reads pixels back (a capture, a save) pays for all of them.
    double finishMs = 0;
    hooks.frame = [&window, &finishMs] {
        window.drawFrame();
        const auto start = std::chrono::steady_clock::now();
        glFinish();
        finishMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    hooks.frameCost = [&window, &finishMs]() -> tandelo::driver::FrameCost {
        const engine::platform::FrameCost& cost = window.lastFrameCost();
        return {cost.drawMs + finishMs, cost.drawCalls, cost.textureBinds};
    };
    tandelo::driver::FrameStats stats;
    if (!stats.open(framesOut, error)) {
        std::fprintf(stderr, "painting_bench: %s\n", error.c_str());
        return 1;
    }
    std::ostringstream out, err;
    tandelo::driver::Runner runner(stats.wrap(hooks), out, err);
    const int status = runner.run(parsed.script);
    if (status != tandelo::driver::kStatusOk) std::fprintf(stderr, "%s", err.str().c_str());
    stats.close(error);
    stats.writeSummary(std::cout);

    // The longest frames (update + draw), with when they happened.
    struct Line {
        double total, time, update, draw;
        std::string scene;
    };
    std::vector<Line> lines;
    std::ifstream frames(framesOut);
    for (std::string line; std::getline(frames, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        uint64_t frame;
        Line l;
        fields >> frame >> l.time >> l.scene >> l.update >> l.draw;
        l.total = l.update + l.draw;
        lines.push_back(l);
    }
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.total > b.total; });
    for (size_t i = 0; i < std::min<size_t>(8, lines.size()); ++i)
        std::printf("  %.3f ms (update %.3f, draw %.3f) at %.3f s in %s\n", lines[i].total, lines[i].update, lines[i].draw,
                    lines[i].time, lines[i].scene.c_str());
    director.reset();
    window.close();
    return status;
}
