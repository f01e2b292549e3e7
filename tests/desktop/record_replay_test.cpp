// `--record` end to end: a session played in the real window loop (SDL's offscreen driver, the
// events coming through SDL's own queue) is written down, replayed by the binary headless, and
// both end in the same state, dump for dump.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/GameApplication.h"
#include "app/GameState.h"
#include "app/RegisterScenes.h"
#include "engine/audio/audio_service.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/frontend.h"
#include "engine/platform/host_bridge.h"
#include "engine/render/picture.h"
#include "tools/driver/dump.h"
#include "tools/driver/engine_hooks.h"
#include "tools/driver/recorder.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr int kWidth = 640, kHeight = 480;  // not the replay's 1024 × 768: touches are in points

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Window pixels of a design point.
SDL_Event mouse(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    const int px = int(x * kWidth / 1024), py = int((768 - y) * kHeight / 768);
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = px, e.motion.y = py, e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.x = px, e.button.y = py, e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}
SDL_Event window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}
SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

class RecordAndReplay : public ::testing::Test {
protected:
    void SetUp() override {
        const char* build = std::getenv("TANDELO_BUILD_DIR");
        if (!build || !fs::is_directory(std::string(build) + "/content")) GTEST_SKIP() << "no generated content";
        content = std::string(build) + "/content";
        std::string pattern = (fs::temp_directory_path() / "tandelo-record-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        fs::create_directories(folder + "/live");
        fs::create_directories(folder + "/replay");
        const char* old = std::getenv("SDL_VIDEODRIVER");
        savedDriver = old ? old : "";
        hadDriver = old != nullptr;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    void TearDown() override {
        if (folder.empty()) return;
        if (hadDriver) setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Plays `session` (events to push before each pass of the loop) in the window while
    // recording; returns the state dump at its end.
    nlohmann::json playAndRecord(const std::map<int, std::vector<SDL_Event>>& session, int passes) {
        registerGameScenes();
        game_state::reset();
        paths::setContentFolder(content);
        paths::setWritableFolder(folder + "/live");
        platform::host::setPicturesFolder(folder + "/live/album");
        tandelo::driver::useHeadlessServices();  // the replay's sound and message boxes, to compare
        log::clearProblems();
        Director::instance().reset();
        random::seed(4242);
        GameApplication* app = createGameApplication();

        platform::DesktopLoop loop;
        platform::FrontendOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        std::string error;
        EXPECT_TRUE(loop.start(*app, options, error)) << error;
        tandelo::driver::WindowRecording recording;
        EXPECT_TRUE(recording.open(folder + "/session.txt", error)) << error;
        recording.start(loop.frontend(), 4242);
        for (int pass = 0; pass < passes; ++pass) {
            if (auto it = session.find(pass); it != session.end())
                for (SDL_Event e : it->second) SDL_PushEvent(&e);
            if (!loop.runOnce()) break;
        }
        tandelo::driver::Hooks hooks;
        hooks.globals = game_state::toJson;
        tandelo::driver::addEngineHooks(hooks);
        const nlohmann::json dump = tandelo::driver::makeDump(hooks);
        recording.finish(loop.frontend(), game_state::toJson());
        EXPECT_TRUE(recording.whole());
        loop.finish();
        destroyGameApplication();
        setAudioService(nullptr);
        platform::host::setPicturesFolder("");
        paths::setWritableFolder("");
        return dump;
    }

    // Replays the recording with the binary, headless, and returns its dump at the end.
    nlohmann::json replay() {
        std::ofstream(folder + "/session.txt", std::ios::app) << "dump " << folder << "/replay.json\n";
        const std::string command = std::string("'") + TANDELO_BINARY + "' --script '" + folder + "/session.txt'" +
                                    " --content '" + content + "' --writable '" + folder + "/replay' --pictures '" +
                                    folder + "/replay/album' >'" + folder + "/out.txt' 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(folder + "/out.txt");
        nlohmann::json dump = nlohmann::json::parse(slurp(folder + "/replay.json"), nullptr, false);
        if (dump.is_object()) dump.erase("window");
        return dump;
    }

    std::string content, folder, savedDriver;
    bool hadDriver = false;
};

TEST_F(RecordAndReplay, TheReplayEndsInTheSameStateAsTheSession) {
    std::map<int, std::vector<SDL_Event>> session;
    // The title's sound switch, twice in quick succession; then play.
    session[100] = {mouse(SDL_MOUSEBUTTONDOWN, 60, 618), mouse(SDL_MOUSEBUTTONUP, 60, 618)};
    session[104] = {mouse(SDL_MOUSEBUTTONDOWN, 60, 618), mouse(SDL_MOUSEBUTTONUP, 60, 618)};
    session[130] = {mouse(SDL_MOUSEBUTTONDOWN, 664, 293), mouse(SDL_MOUSEBUTTONUP, 664, 293)};
    // The map scrolls under a drag whose moves come faster than frames.
    session[400] = {mouse(SDL_MOUSEBUTTONDOWN, 500, 600), mouse(SDL_MOUSEMOTION, 500, 580),
                    mouse(SDL_MOUSEMOTION, 500, 560)};
    for (int i = 1; i <= 20; ++i) session[400 + i] = {mouse(SDL_MOUSEMOTION, 500, 560 - 10 * i)};
    session[421] = {mouse(SDL_MOUSEMOTION, 500, 340), mouse(SDL_MOUSEBUTTONUP, 500, 340)};
    // The window loses the focus for a while: the game waits in the background.
    session[450] = {window(SDL_WINDOWEVENT_FOCUS_LOST)};
    session[510] = {window(SDL_WINDOWEVENT_FOCUS_GAINED)};
    // Escape goes back to the title; play again; house 1, which the scroll moved down.
    session[560] = {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_ESCAPE)};
    session[680] = {mouse(SDL_MOUSEBUTTONDOWN, 664, 293), mouse(SDL_MOUSEBUTTONUP, 664, 293)};
    session[900] = {mouse(SDL_MOUSEBUTTONDOWN, 277, 80), mouse(SDL_MOUSEBUTTONUP, 277, 80)};
    // A while later the window is closed.
    session[1300] = {window(SDL_WINDOWEVENT_CLOSE)};

    const nlohmann::json live = playAndRecord(session, 2000);
    const std::string script = slurp(folder + "/session.txt");
    EXPECT_NE(script.find("\nseed 4242\n"), std::string::npos) << script;
    EXPECT_NE(script.find("\nbackground\n"), std::string::npos) << script;
    EXPECT_NE(script.find("\nexpect scene "), std::string::npos) << script;
    ASSERT_GT(live.value("frame", 0), 1000);
    EXPECT_NE(live.value("globals", nlohmann::json()).value("lvlPosY", 0.0), 0.0) << "the map did not scroll";

    EXPECT_EQ(live.value("scene", ""), "Phase8_PlayGroundCleanup");
    const nlohmann::json replayed = replay();
    ASSERT_TRUE(replayed.is_object());
    // Field by field, so that a difference names its field without printing whole trees.
    for (const auto& [field, value] : live.items())
        EXPECT_TRUE(replayed.value(field, nlohmann::json()) == value) << "the replay differs in " << field;
    EXPECT_EQ(replayed.size(), live.size());
}

}  // namespace
