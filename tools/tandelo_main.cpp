// `tandelo`: the game in a window, or headless with a scenario script.
// Until the game's own application exists, this runs the engine's demo scene.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tools/demo/demo_app.h"
#include "tools/driver/launcher.h"
#ifdef TANDELO_HAVE_ENGINE_HOOKS
#include "tools/driver/engine_hooks.h"
#endif

int main(int argc, char** argv) {
    using namespace tandelo;
    driver::LaunchHooks hooks;
    hooks.makeApplication = [] { return std::make_unique<demo::DemoApplication>(); };
    hooks.driver.globals = demo::globals;
#ifdef TANDELO_HAVE_ENGINE_HOOKS
    driver::addEngineHooks(hooks.driver);
    hooks.startHeadless = [](const driver::Options&) {
        driver::useHeadlessServices();
        return std::string();
    };
#endif
    // Still to wire when their modules land:
    //   hooks.runWindow      the desktop frontend (engine/platform)
    //   hooks.driver.shot    the offscreen renderer's screenshot (engine/render)
    std::vector<std::string> args(argv + 1, argv + argc);
    return driver::runCommandLine("tandelo", args, hooks, std::cout, std::cerr);
}
