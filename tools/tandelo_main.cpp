// `tandelo`: the game in a window, or headless with a scenario script.
#include <iostream>
#include <string>
#include <vector>

#include "engine/platform/heap_settings.h"
#include "tools/game_hooks.h"

int main(int argc, char** argv) {
    engine::platform::keepLargeBlocksReturnable();
    const tandelo::driver::LaunchHooks hooks = tandelo::gameLaunchHooks();
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = tandelo::driver::runCommandLine("tandelo", args, hooks, std::cout, std::cerr);
    tandelo::closeHeadlessWindow();
    return status;
}
