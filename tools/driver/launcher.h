#pragma once
// From the command line to a finished run: options, folders, seed, the application, and then
// either the scenario runner (headless) or the window frontend.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "tools/driver/hooks.h"
#include "tools/driver/options.h"
#include "tools/driver/runner.h"

namespace tandelo::driver {

// The seed of headless runs given no --seed, so that a scenario runs the same way every time.
inline constexpr uint32_t kDefaultHeadlessSeed = 1;

struct LaunchHooks {
    // Creates the application object (the game, or the demo). Required.
    std::function<std::unique_ptr<engine::Application>()> makeApplication;
    // Headless only: starts what a run without a window needs (offscreen renderer, recording
    // audio) before the application launches. Returns "" or what went wrong. May be empty.
    std::function<std::string(const Options&)> startHeadless;
    // Headless only: runs once the application has launched, before the first frame. May be empty.
    std::function<void()> afterLaunch;
    // Opens the window, launches `app` in it and runs until the game ends; returns the exit
    // status. Empty until the desktop frontend is built.
    std::function<int(const Options&, engine::Application& app)> runWindow;
    // Headless, without a script: plays the game through `runner` in place of a script (the
    // monkey writes its script as it plays) and returns the status. Empty: the game runs in
    // real time until it ends or is interrupted.
    std::function<int(Runner& runner)> play;
    // What the scenario commands and dumps read.
    Hooks driver;
};

// Runs one launch with parsed options. Returns the process exit status.
int launch(const Options& options, const LaunchHooks& hooks, std::ostream& out, std::ostream& err);

// Parses `args` (without the program name) and launches; bad options print a message and give 2.
int runCommandLine(const std::string& program, const std::vector<std::string>& args, const LaunchHooks& hooks,
                   std::ostream& out, std::ostream& err);

// Where content is looked for without --content: "content" beside the running binary, else
// (an installed binary) the prefix's data folder, bin/../share/tandelo.
std::string defaultContentFolder();
// Where saved files go without --writable: $XDG_DATA_HOME/tandelo or ~/.local/share/tandelo.
std::string defaultWritableFolder();

}  // namespace tandelo::driver
