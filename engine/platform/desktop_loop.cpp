/*
 * Runs an application in a desktop window: start opens the window and launches the application,
 * runOnce handles one frame, and finish tears everything down. runDesktop drives these in that
 * order and paces the frames.
 */
#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/frontend.h"
#include "engine/platform/host_bridge.h"

namespace engine::platform {

bool DesktopLoop::start(Application& app, FrontendOptions options, std::string& error) {
    // The application sets its context attributes first, because they must be in the options
    // before the window opens.
    app.initGLContextAttrs();
    options.context = Application::contextAttributes();
    // A writable folder that is already set is kept.
    if (paths::writableFolder().empty()) paths::setWritableFolder(host::userDataFolder());
    if (!frontend_.open(options, error)) {
        error = "cannot open the window: " + error;
        return false;
    }
    if (!app.applicationDidFinishLaunching()) {
        error = "the application did not start";
        // The director is reset before the window closes, for the same reason as in finish.
        Director::instance().reset();
        frontend_.close();
        return false;
    }
    frontend_.prepareFirstFrame();
    started_ = true;
    return true;
}

bool DesktopLoop::runOnce() {
    Director& director = Director::instance();
    if (!started_ || director.hasEnded()) return false;
    if (!frontend_.pumpEvents()) return false;
    // Runs before the pause test, so it happens on paused passes too.
    frontend_.input().sink().beforeFrame();
    if (director.isPaused()) return true;
    frontend_.drawFrame();
    frontend_.present();
    // Asked again because this frame may have ended the director.
    return !director.hasEnded();
}

void DesktopLoop::finish() {
    // Scenes (and their render targets) go while the context is still there.
    if (started_) Director::instance().reset();
    started_ = false;
    frontend_.close();
}

int runDesktop(Application& app, FrontendOptions options, const DesktopHooks& hooks) {
    DesktopLoop loop;
    std::string error;
    if (!loop.start(app, std::move(options), error)) {
        log::error(error);
        return 1;
    }
    if (hooks.started) hooks.started(loop.frontend());
    Director& director = Director::instance();
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    while (loop.runOnce()) {
        if (director.isPaused()) {
            // In the background: wait for the window to come back, without spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            // Restarts the schedule so that time spent paused does not count as lateness.
            next = Clock::now();
            continue;
        }
        // Vsync usually paces the loop; the timer keeps the animation interval without it.
        const auto interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(director.getAnimationInterval()));
        // Deadlines advance by a fixed step, so small sleep errors do not add up. At 60 frames per
        // second, being more than about 33 ms late restarts the schedule from now.
        next += interval;
        const Clock::time_point now = Clock::now();
        if (next + 2 * interval < now) next = now;  // fell behind: do not race to catch up
        else std::this_thread::sleep_until(next);
    }
    // Called before finish, while the window is still open.
    if (hooks.finishing) hooks.finishing(loop.frontend());
    loop.finish();
    return 0;
}

}  // namespace engine::platform
