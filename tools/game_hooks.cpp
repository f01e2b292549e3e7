#include "tools/game_hooks.h"

#include <iostream>
#include <memory>
#include <string>

#include "app/GameApplication.h"
#include "app/GameState.h"
#include "app/RegisterScenes.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/sdl_mixer_audio.h"
#include "engine/platform/frontend.h"
#include "engine/platform/host_bridge.h"
#include "engine/render/async_image_writer.h"
#include "engine/render/gpu_memory.h"
#include "engine/render/screenshot.h"
#include "engine/ui/message_box.h"
#include "tools/driver/dump.h"
#include "tools/driver/engine_hooks.h"
#include "tools/driver/recorder.h"

namespace tandelo {
namespace {

// The headless frame: the offscreen window draws each frame so that `shot` sees it.
std::unique_ptr<engine::platform::Frontend> headlessFrontend;

// Full screen and the kiosk, the same in the window and headless.
void applyWindowOptions(const driver::Options& options, engine::platform::FrontendOptions& frontend) {
    frontend.fullscreen = options.fullscreen;
    frontend.kiosk = options.kiosk;
    // The back key on the title ends the game, so a kiosk drops it there.
    frontend.backKeyEndsGame = [] { return driver::runningSceneName() == "MainScreen"; };
}

std::string openHeadless(const driver::Options& options) {
    driver::useHeadlessServices();
    if (!options.pictures.empty()) engine::platform::host::setPicturesFolder(options.pictures);
    engine::platform::FrontendOptions frontend;
    frontend.headless = true;
    frontend.width = options.windowWidth;
    frontend.height = options.windowHeight;
    applyWindowOptions(options, frontend);
    headlessFrontend = std::make_unique<engine::platform::Frontend>();
    std::string error;
    if (!headlessFrontend->open(frontend, error)) {
        // Scenarios still run without drawing; only `shot` needs the renderer.
        std::cerr << "tandelo: no offscreen drawing (" << error << "); shots are unavailable\n";
        headlessFrontend.reset();
    }
    return "";
}

int runWindow(const driver::Options& options, engine::Application& app) {
    if (!options.pictures.empty()) engine::platform::host::setPicturesFolder(options.pictures);
    if (auto mixer = engine::SdlMixerAudio::open()) engine::setAudioService(std::move(mixer));
    engine::setMessageBoxMode(engine::MessageBoxMode::Native);
    engine::platform::FrontendOptions frontend;
    frontend.width = options.windowWidth;
    frontend.height = options.windowHeight;
    applyWindowOptions(options, frontend);
    if (!options.record.empty())
        return driver::runRecordedWindow(app, frontend, options.record, options.seed.value_or(0),
                                                  game_state::toJson, std::cerr);
    return engine::platform::runDesktop(app, frontend);
}

}  // namespace

driver::LaunchHooks gameLaunchHooks() {
    registerGameScenes();
    driver::LaunchHooks hooks;
    hooks.makeApplication = []() -> std::unique_ptr<engine::Application> {
        // The application object is the process's single one; the launcher only borrows it.
        struct Borrowed : engine::Application {
            GameApplication* game;
            explicit Borrowed(GameApplication* g) : game(g) {}
            void initGLContextAttrs() override { game->initGLContextAttrs(); }
            bool applicationDidFinishLaunching() override { return game->applicationDidFinishLaunching(); }
            void applicationDidEnterBackground() override { game->applicationDidEnterBackground(); }
            void applicationWillEnterForeground() override { game->applicationWillEnterForeground(); }
        };
        return std::make_unique<Borrowed>(createGameApplication());
    };
    hooks.startHeadless = openHeadless;
    hooks.runWindow = runWindow;
    hooks.afterLaunch = [] {
        if (headlessFrontend) headlessFrontend->prepareFirstFrame();
    };
    hooks.driver.globals = game_state::toJson;
    driver::addEngineHooks(hooks.driver);
    hooks.driver.frame = [] {
        if (headlessFrontend) {
            if (headlessFrontend->drawFrame()) headlessFrontend->present();
        } else engine::Director::instance().stepFrame();
    };
    // A picture save of the last frame completes at the start of the next: its write is waited
    // for here, between the frames, as a window's frames would not wait for it at all.
    hooks.driver.betweenFrames = [] { engine::AsyncImageWriter::instance().waitIdle(); };
    hooks.driver.frameCost = []() -> driver::FrameCost {
        if (!headlessFrontend) return {};
        const engine::platform::FrameCost& cost = headlessFrontend->lastFrameCost();
        return {cost.drawMs, cost.drawCalls, cost.textureBinds, engine::gpu_memory::bytes()};
    };
    hooks.driver.shot = [](const std::string& path) -> std::string {
        if (!headlessFrontend) return "screenshots need offscreen drawing, which could not start";
        std::string error;
        return engine::screenshot::writePng(headlessFrontend->readPixels(), path, error) ? "" : error;
    };
    hooks.driver.windowKey = [](const std::string& key, bool down) -> std::string {
        if (!headlessFrontend) return "window keys need the offscreen window, which could not start";
        return headlessFrontend->sendKey(key, down) ? "" : "the window knows no key " + key;
    };
    hooks.driver.window = []() -> nlohmann::json {
        if (!headlessFrontend) return nullptr;
        const engine::platform::Frontend::WindowState state = headlessFrontend->windowState();
        return {{"fullscreen", state.fullscreen}, {"kiosk", state.kiosk}, {"width", state.size.width},
                {"height", state.size.height}};
    };
    return hooks;
}

void closeHeadlessWindow() { headlessFrontend.reset(); }

}  // namespace tandelo
