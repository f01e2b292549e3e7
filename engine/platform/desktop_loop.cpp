#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/frontend.h"
#include "engine/platform/host_bridge.h"

namespace engine::platform {

int runDesktop(Application& app, FrontendOptions options) {
    app.initGLContextAttrs();
    options.context = Application::contextAttributes();
    if (paths::writableFolder().empty()) paths::setWritableFolder(host::userDataFolder());

    Frontend frontend;
    std::string error;
    if (!frontend.open(options, error)) {
        log::error("cannot open the window: " + error);
        return 1;
    }
    Director& director = Director::instance();
    if (!app.applicationDidFinishLaunching()) {
        log::error("the application did not start");
        director.reset();
        return 1;
    }
    frontend.prepareFirstFrame();

    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    while (!director.hasEnded()) {
        if (!frontend.pumpEvents()) break;
        if (director.isPaused()) {
            // In the background: wait for the window to come back, without spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            next = Clock::now();
            continue;
        }
        frontend.drawFrame();
        frontend.present();
        // Vsync usually paces the loop; the timer keeps the animation interval without it.
        const auto interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(director.getAnimationInterval()));
        next += interval;
        const Clock::time_point now = Clock::now();
        if (next + 2 * interval < now) next = now;  // fell behind: do not race to catch up
        else std::this_thread::sleep_until(next);
    }
    // Scenes (and their render targets) go while the context is still there.
    director.reset();
    frontend.close();
    return 0;
}

}  // namespace engine::platform
