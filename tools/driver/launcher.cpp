/*
 * Turns a command line into one finished run and its exit status. runCommandLine() parses the
 * options and launch() does the rest: it checks the script and folders, seeds the random numbers,
 * then either hands over to the window hook or starts the headless services, launches the
 * application and lets a script, the play hook or a real-time loop drive it. The order matters:
 * bad input returns before an application exists, and the director is reset while the application
 * is still alive.
 */
#include "tools/driver/launcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/random.h"
#include "engine/render/picture.h"
#include "tools/driver/frame_stats.h"
#include "tools/driver/runner.h"
#include "tools/driver/stop_signal.h"

namespace tandelo::driver {
namespace {

bool isFolder(const std::string& path) {
    // stat() follows links, so a link to a folder counts as one; a path that cannot be examined
    // does not.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool readFile(const std::string& path, std::string& text) {
    // On Linux a folder can be opened as a stream and fail only when read, so it is turned away
    // first.
    if (isFolder(path)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    // For an empty file this insertion marks `buffer` as failed, not `in`, so an empty file still
    // reads as "".
    buffer << in.rdbuf();
    if (in.bad()) return false;
    text = buffer.str();
    return true;
}

// Without a script the game runs at the pace of real time until it ends itself or is
// interrupted (Ctrl-C, SIGTERM).
void runUnscripted() {
    engine::Director& director = engine::Director::instance();
    const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / kFramesPerSecond));
    auto next = std::chrono::steady_clock::now();
    while (!director.hasEnded() && stopSignal() == 0) {
        director.stepFrame();
        // The deadline moves on from the last deadline, not from the present time, so the time
        // spent in stepFrame() does not add up as drift. After a slow frame the sleeps return at
        // once until the loop has caught up.
        next += step;
        std::this_thread::sleep_until(next);
    }
}

// Folders and seed, shared by both frontends. Returns "" or what is wrong.
std::string prepareFolders(const Options& options) {
    // Only a folder named on the command line is checked; a missing default folder is not reported
    // here.
    if (!options.content.empty() && !isFolder(options.content))
        return "--content: there is no folder " + options.content;
    engine::paths::setContentFolder(options.content.empty() ? defaultContentFolder() : options.content);
    engine::paths::setWritableFolder(options.writable.empty() ? defaultWritableFolder() : options.writable);
    // Asks for the folder now in use, not the option, so the default is checked as well.
    if (!isFolder(engine::paths::writableFolder()))
        return "cannot use the writable folder " + engine::paths::writableFolder();
    return "";
}

}  // namespace

std::string defaultContentFolder() {
    char buffer[4096];
    // readlink() adds no terminator; the string below is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // Without the binary's path, the folder is looked for under the working directory.
    if (n <= 0) return "content";
    std::string exe(buffer, size_t(n));
    const size_t slash = exe.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
#ifdef TANDELO_INSTALLED_CONTENT
    // Installed, the content sits in the data folder of the same prefix (bin/../share/tandelo).
    const std::string installed = folder + "/" TANDELO_INSTALLED_CONTENT;
    // A content folder beside the binary wins over the installed one, which is taken only if it
    // exists.
    if (!isFolder(folder + "/content") && isFolder(installed)) return installed;
#endif
    return folder + "/content";
}

std::string defaultWritableFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are ignored, as the XDG rules ask; the same test is applied to HOME. With
    // neither usable, the folder is relative to the working directory.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tandelo";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/tandelo";
    return "tandelo-data";
}

int launch(const Options& options, const LaunchHooks& hooks, std::ostream& out, std::ostream& err) {
    if (!options.headless && !hooks.runWindow) {
        err << "tandelo: the window frontend is not built yet; use --headless\n";
        return kStatusFailed;
    }

    // The whole script is read and checked before the game starts.
    ParseResult parsed;
    if (!options.script.empty()) {
        std::string text;
        if (!readFile(options.script, text)) {
            err << "tandelo: cannot read the script " << options.script << "\n";
            return kStatusBadInput;
        }
        parsed = parseScript(text, options.script);
        if (!parsed.ok()) {
            // Every parse error is printed, so a script can be corrected in one go.
            for (const ParseError& e : parsed.errors) err << located(options.script, e.line, e.message) << "\n";
            return kStatusBadInput;
        }
    }

    const std::string folders = prepareFolders(options);
    if (!folders.empty()) {
        err << "tandelo: " << folders << "\n";
        return kStatusBadInput;
    }
    // --seed wins over a script's own `seed` line (a recording's).
    const uint32_t seed = options.seed          ? *options.seed
                          : parsed.script.seed  ? *parsed.script.seed
                          : options.headless    ? kDefaultHeadlessSeed
                                                : std::random_device{}();
    // Seeded before the application is created, so that numbers drawn while it starts follow the
    // seed too.
    engine::random::seed(seed);

    engine::Director& director = engine::Director::instance();
    director.setFrameSize(float(options.windowWidth), float(options.windowHeight));
    if (!hooks.makeApplication) {
        err << "tandelo: no application to run\n";
        return kStatusFailed;
    }

    if (!options.headless) {
        std::unique_ptr<engine::Application> app = hooks.makeApplication();
        Options window = options;
        // The hook gets a copy of the options in which the seed is filled in even when none was
        // given.
        window.seed = seed;  // for a recording of this session
        const int status = hooks.runWindow(window, *app);
        // `app` is destroyed only when this block is left, after the reset.
        director.reset();
        return status;
    }

    // The figures file is made before the game starts, so that a bad path costs no run.
    FrameStats stats;
    if (!options.frameStats.empty()) {
        std::string error;
        if (!stats.open(options.frameStats, error)) {
            err << "tandelo: --frame-stats: " << error << "\n";
            return kStatusBadInput;
        }
    }
    // From here on Ctrl-C and SIGTERM stop the run at the next frame.
    const StopOnSignals stopOnSignals;
    // This comes before makeApplication(), so the application can count on the services when it is
    // created. On failure there is nothing to reset yet.
    if (hooks.startHeadless) {
        const std::string error = hooks.startHeadless(options);
        if (!error.empty()) {
            err << "tandelo: " << error << "\n";
            return kStatusFailed;
        }
    }
    director.setAnimationInterval(1.0f / kFramesPerSecond);
    std::unique_ptr<engine::Application> app = hooks.makeApplication();
    int status = kStatusOk;
    if (!app || !app->applicationDidFinishLaunching()) {
        err << "tandelo: the game did not start\n";
        // There is no early return here: the reset and release at the end also serve a game that
        // failed to launch.
        status = kStatusFailed;
    } else if (!options.script.empty()) {
        if (hooks.afterLaunch) hooks.afterLaunch();
        // `stats` is declared outside this branch, so it outlives the runner whose frame hook
        // points to it.
        Runner runner(options.frameStats.empty() ? hooks.driver : stats.wrap(hooks.driver), out, err);
        status = runner.run(parsed.script);
        if (!options.frameStats.empty()) {
            std::string error;
            // An incomplete figures file fails the run even when the script passed. The summary is
            // still printed, from the frames in memory.
            if (!stats.close(error)) {
                err << "tandelo: --frame-stats: " << error << "\n";
                status = kStatusFailed;
            }
            stats.writeSummary(out);
        }
    } else if (hooks.play) {
        if (hooks.afterLaunch) hooks.afterLaunch();
        Runner runner(hooks.driver, out, err);
        status = hooks.play(runner);
    } else {
        if (hooks.afterLaunch) hooks.afterLaunch();
        runUnscripted();
    }
    // The scene goes before the application that built it.
    director.reset();
    app.reset();
    return status;
}

int runCommandLine(const std::string& program, const std::vector<std::string>& args, const LaunchHooks& hooks,
                   std::ostream& out, std::ostream& err) {
    const OptionsResult parsed = parseOptions(args);
    // Errors are looked at before help, so --help together with a bad option prints the error and
    // gives status 2.
    if (!parsed.ok()) {
        err << program << ": " << parsed.error << "\n" << "Try '" << program << " --help'.\n";
        return kStatusBadInput;
    }
    if (parsed.options.help) {
        out << usage(program);
        return kStatusOk;
    }
    return launch(parsed.options, hooks, out, err);
}

}  // namespace tandelo::driver
