#pragma once
// What the game binary hands the launcher: the game's application, the headless frontend (an
// offscreen window that draws every frame), the window frontend, and the driver's hooks into the
// game's globals and the engine's services. The `tandelo` binary and the monkey (tools/monkey)
// launch the game through the same hooks, so that a monkey session replays exactly.
#include "tools/driver/launcher.h"

namespace tandelo {

// Registers the game's scenes and returns the hooks. Call once per process.
driver::LaunchHooks gameLaunchHooks();
// Closes the offscreen window a headless launch opened; call after the launch returns.
void closeHeadlessWindow();

}  // namespace tandelo
