#include "tools/monkey/session.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <vector>

#include "app/GameState.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/ui/text_field.h"
#include "tools/driver/dump.h"
#include "tools/driver/recorder.h"
#include "tools/driver/script.h"
#include "tools/driver/stop_signal.h"
#include "tools/game_hooks.h"
#include "tools/monkey/player.h"
#include "tools/monkey/view.h"

namespace tandelo::monkey {
namespace {

engine::Director& director() { return engine::Director::instance(); }

const char* levelName(engine::log::Level level) {
    return level == engine::log::Level::Error ? "error" : level == engine::log::Level::Warning ? "warning" : "info";
}

// The view of the running scene, from its dump tree.
View currentView() {
    nlohmann::json tree;
    if (engine::Scene* scene = director().getRunningScene()) scene->dump(tree);
    const engine::Size window = director().getWinSize();
    return readView(tree, driver::runningSceneName(), window.width, window.height);
}

class Session {
public:
    Session(const SessionOptions& options, std::ofstream& script, std::vector<std::string> opening)
        : options_(options), script_(script), opening_(std::move(opening)) {}

    int play(driver::Runner& runner) {
        Player player(options_.seed, options_.level);
        reportProblems();  // anything the start-up logged
        for (const std::string& line : opening_) {
            // A failed expectation here means the opening no longer fits the level.
            if (const int status = run(runner, line); status != driver::kStatusOk) return status;
            if (director().hasEnded()) break;
        }
        reportProblems();
        std::string lastScene;
        double lastNote = 0;
        while (director().getTotalTime() < options_.seconds && !director().hasEnded()) {
            const View view = currentView();
            reached_.insert(view.classes.begin(), view.classes.end());
            // The time and scene, when the scene changes and every half minute: a soak reads
            // how far a session came from them, and they help whoever reads the script.
            if (view.scene != lastScene || director().getTotalTime() >= lastNote + 30) {
                lastScene = view.scene;
                lastNote = director().getTotalTime();
                note("# " + seconds() + " s: " + view.scene);
            }
            for (const std::string& line : player.next(view, engine::textinput::isTyping())) {
                if (const int status = run(runner, line); status != driver::kStatusOk) return status;
                if (director().hasEnded()) break;
            }
            reportProblems();
            watchInput(view.scene);
        }
        const int lastCommand = lines_;
        note("# done at " + seconds() + " s");
        if (!director().hasEnded()) {
            note("# the state reached, which a replay reaches too");
            for (const std::string& line : driver::stateExpectations(driver::runningSceneName(), game_state::toJson()))
                note(line);
        }
        std::cout << "monkey played: " << director().getTotalTime() << "\n";
        std::cout << "monkey reached:";
        for (const std::string& c : reached_) std::cout << " " << c;
        std::cout << "\n";
        if (director().hasEnded()) std::cout << "monkey: the game ended itself at line " << lastCommand << "\n";
        return driver::kStatusOk;
    }

    void note(const std::string& line) {
        script_ << line << "\n";
        script_.flush();
        ++lines_;
    }

private:
    static std::string seconds() {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", director().getTotalTime());
        return text;
    }

    // Writes the line first, so that the file holds it if running it brings the process down.
    int run(driver::Runner& runner, const std::string& line) {
        note(line);
        driver::ParseResult parsed = driver::parseScript(line, options_.script);
        if (!parsed.ok()) {
            std::cerr << driver::located(options_.script, lines_, "the monkey wrote a bad line: " + parsed.errors[0].message)
                      << "\n";
            return driver::kStatusFailed;
        }
        for (driver::Command& c : parsed.script.commands) c.line = lines_;
        return runner.run(parsed.script);
    }

    // A scene that switches input off and never on again leaves the child nothing to do: after
    // kStuckSeconds of game time that is a finding (once per stretch).
    void watchInput(const std::string& scene) {
        const double now = director().getTotalTime();
        if (director().getEventDispatcher().isEnabled()) {
            inputOffSince_ = -1;
            return;
        }
        if (inputOffSince_ < 0) inputOffSince_ = now;
        if (now - inputOffSince_ < kStuckSeconds) return;
        std::cerr << "monkey finding: "
                  << driver::located(options_.script, lines_,
                                     "stuck: input has been off for " + std::to_string(int(now - inputOffSince_)) +
                                         " s in " + scene)
                  << std::endl;
        inputOffSince_ = now + 1e9;  // reported; quiet until input comes back
    }
    static constexpr double kStuckSeconds = 45;

    void reportProblems() {
        const auto& problems = engine::log::problems();
        for (; problemsSeen_ < problems.size(); ++problemsSeen_) {
            const engine::log::Entry& e = problems[problemsSeen_];
            std::cerr << "monkey finding: "
                      << driver::located(options_.script, lines_, std::string("log ") + levelName(e.level) + ": " + e.message)
                      << std::endl;
        }
    }

    const SessionOptions& options_;
    std::ofstream& script_;
    int lines_ = 0;
    size_t problemsSeen_ = 0;
    double inputOffSince_ = -1;  // game time input went off, -1 while it is on
    std::set<std::string> reached_;
    std::vector<std::string> opening_;
};

// The opening's lines, cut before the first line that contains `until` (when given). False
// with a message when the file cannot be read or the line is not in it.
bool readOpening(const SessionOptions& options, std::vector<std::string>& lines) {
    if (options.opening.empty()) return true;
    std::ifstream in(options.opening);
    if (!in) {
        std::cerr << "monkey: cannot read the opening " << options.opening << "\n";
        return false;
    }
    bool cut = options.openingUntil.empty();
    for (std::string line; std::getline(in, line);) {
        if (!options.openingUntil.empty() && line.find(options.openingUntil) != std::string::npos) {
            cut = true;
            break;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (!cut) std::cerr << "monkey: no line of " << options.opening << " contains '" << driver::echoed(options.openingUntil) << "'\n";
    return cut;
}

}  // namespace

int playSession(const SessionOptions& options) {
    std::ofstream script(options.script, std::ios::trunc);
    if (!script) {
        std::cerr << "monkey: cannot write " << options.script << "\n";
        return driver::kStatusBadInput;
    }
    std::vector<std::string> opening;
    if (!readOpening(options, opening)) return driver::kStatusBadInput;
    Session session(options, script, std::move(opening));
    session.note("# The monkey's session: level " + std::to_string(options.level) + ", seed " +
                 std::to_string(options.seed) + ". Replay it with");
    session.note("#   tandelo --headless --script THIS_FILE --writable \"$(mktemp -d)\" --pictures \"$(mktemp -d)\"");
    session.note("seed " + std::to_string(options.seed));

    driver::LaunchHooks hooks = gameLaunchHooks();
    hooks.play = [&](driver::Runner& runner) { return session.play(runner); };
    driver::Options launch;
    launch.headless = true;
    launch.seed = options.seed;
    launch.content = options.content;
    launch.writable = options.writable;
    // Saved pictures go to an album folder of the session's own (never the user's pictures).
    launch.pictures = options.writable + "/album";
    std::error_code ignored;
    std::filesystem::create_directories(launch.pictures, ignored);
    std::ostringstream quiet;  // the runner's "done" lines, one per command
    const int status = driver::launch(launch, hooks, quiet, std::cerr);
    closeHeadlessWindow();
    return status;
}

}  // namespace tandelo::monkey
