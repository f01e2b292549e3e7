/*
 * Plays the asked-for levels in child processes and turns what those leave behind into a report.
 * One thread runs a loop: start sessions while jobs are free, sleep 200 ms, then collect the
 * children that ended and check the others for silence. Parent and children share no memory; the
 * script, stdout and stderr files of a session are read when it ends and feed the level's tally
 * and the list of findings. The tallies in turn decide how much game time is still to be planned,
 * so the loop ends once no time is left and no child runs.
 */
#include "tools/monkey/soak.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>

#include "app/SceneRouter.h"

// Handed to posix_spawn so that the children inherit this process's environment.
extern char** environ;

namespace tandelo::monkey {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A file that cannot be opened gives "", the same as an empty one, so a session that wrote nothing
// needs no special case.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string number(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Runs `args` with stdout and stderr into files; returns the child's id, or -1.
pid_t spawn(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The pointers lead into the strings of `args`, which outlive the spawn call; argv has to end
    // with a null.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns its error and may leave pid unspecified then, hence the reset to -1.
    // args[0] has to be a path, since PATH is not searched.
    if (posix_spawn(&pid, args[0].c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// A missing file gives -1, which differs from an empty one, so the mere appearance of a script
// counts as growth in watch().
off_t sizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The last line of `text` that starts with `prefix`, without it; "" when none.
std::string lastAfter(const std::string& text, const std::string& prefix) {
    std::string found, line;
    std::istringstream in(text);
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) found = line.substr(prefix.size());
    return found;
}

// The game time a script reached, from its "# T s: SCENE" and "# done at T s" notes.
double secondsReached(const std::string& script) {
    double seconds = 0;
    std::string line;
    std::istringstream in(slurp(script));
    while (std::getline(in, line)) {
        double t = 0;
        // sscanf counts the number as soon as it is read: "# 12.5 s: X" gives 12.5. The largest
        // time wins, and a script without notes gives 0.
        if (std::sscanf(line.c_str(), "# done at %lf s", &t) == 1 || std::sscanf(line.c_str(), "# %lf s:", &t) == 1)
            seconds = std::max(seconds, t);
    }
    return seconds;
}

// The first sanitizer report in a child's stderr, as its headline; "" when none.
std::string sanitizerReport(const std::string& err) {
    // The markers are tried in this order over the whole text, so an AddressSanitizer headline is
    // preferred to a "runtime error:" line that stands before it.
    for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
        const size_t at = err.find(marker);
        if (at == std::string::npos) continue;
        const size_t start = err.rfind('\n', at) == std::string::npos ? 0 : err.rfind('\n', at) + 1;
        // Without a closing newline, find() gives npos and substr() stops at the end of the text.
        return err.substr(start, err.find('\n', at) - start);
    }
    return "";
}

int lineCount(const std::string& path) {
    const std::string text = slurp(path);
    return int(std::count(text.begin(), text.end(), '\n'));
}

// A started child. It stays in running_ until finish() has read its files, and until then its
// asked-for seconds count as planned.
struct Session {
    int level = 0;
    int index = 0;
    uint32_t seed = 0;
    double seconds = 0;   // asked for
    std::string stem;     // out/level-L/seed-S
    pid_t pid = -1;
    // The size at the last look; a change in either direction counts as a sign of life.
    off_t scriptSize = 0;
    Clock::time_point lastGrowth;
    bool hung = false;
    // When SIGTERM was sent; meaningful only once `hung` is set.
    Clock::time_point killedAt;
};

struct Finding {
    std::string kind;     // "crash", "hang", "sanitizer report", "log", "stuck", "unreached"
    std::string what;
    std::string script;
    uint32_t seed = 0;
    std::string replayed;  // what a replay through the game binary showed
};

// What the finished sessions of one level add up to. Crashes, hangs and reports count towards
// giving the level up; log lines and stuck scenes do not.
struct LevelTally {
    double seconds = 0;
    int sessions = 0;
    int crashes = 0, hangs = 0, reports = 0, logs = 0, stuck = 0;
    std::set<std::string> reached;
    std::string firstScript;  // the level's first session
    uint32_t firstSeed = 0;
};

class Soak {
public:
    explicit Soak(const SoakOptions& options) : o_(options) {}

    int run(std::ostream& summary) {
        fs::create_directories(o_.out);
        for (int level : o_.levels) {
            fs::create_directories(o_.out + "/level-" + std::to_string(level));
            planned_[level] = 0;
        }
        // startMore() comes first, so that jobs freed by watch() are filled again before the loop
        // may end. When it returns false, the loop still runs until the last child is collected.
        while (startMore() || !running_.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            watch();
        }
        return report(summary);
    }

private:
    // The game time still to plan for a level. A level whose sessions keep crashing or hanging
    // is given up after a few: each finding is reported already.
    double leftFor(int level) const {
        const LevelTally& t = tallies_.at(level);
        if (t.crashes + t.hangs + t.reports >= kGiveUpAfter) return 0;
        // With 12 minutes and sessions of 5, the first three ask for 300, 300 and 120 s. If the
        // first ends after 100 s, 720 - 100 - 420 leaves 200 s for another.
        return o_.minutes * 60 - t.seconds - plannedRunning(level);
    }
    static constexpr int kGiveUpAfter = 5;
    double plannedRunning(int level) const {
        double s = 0;
        for (const Session& r : running_) s += r.level == level ? r.seconds : 0;
        return s;
    }

    // Starts sessions while jobs are free; false when nothing is left to start.
    bool startMore() {
        bool any = false;
        for (int level : o_.levels) {
            // Creates the entry that leftFor() reads with at(), which would throw without it.
            tallies_[level];
            while (leftFor(level) > 0.5 && int(running_.size()) < o_.jobs) start(level, std::min(leftFor(level), o_.sessionMinutes * 60));
            // Still true when time is left but the jobs are taken, which keeps run() looping. A
            // remainder of half a second or less is dropped.
            any = any || leftFor(level) > 0.5;
        }
        return any;
    }

    void start(int level, double seconds) {
        Session s;
        s.level = level;
        s.index = planned_[level]++;
        // Seed 1, level 3 and index 2 give 3003. The files are named after the seed, so levels
        // keep to their own numbers as long as an index stays below 1000.
        s.seed = o_.seed + 1000u * uint32_t(level) + uint32_t(s.index);
        s.seconds = seconds;
        s.stem = o_.out + "/level-" + std::to_string(level) + "/seed-" + std::to_string(s.seed);
        // The same options give the same seeds and paths, so a folder left by an earlier soak is
        // cleared first.
        fs::remove_all(s.stem + ".writable");
        fs::create_directories(s.stem + ".writable");
        std::vector<std::string> args = {o_.self, "play", "--level", std::to_string(level), "--seed",
                                         std::to_string(s.seed), "--seconds", number(seconds, 1), "--script",
                                         s.stem + ".txt", "--writable", s.stem + ".writable"};
        if (!o_.content.empty()) args.insert(args.end(), {"--content", o_.content});
        // Odd indexes get the opening, so a level's first session, index 0, starts without it.
        if (!o_.opening.empty() && s.index % 2 == 1) {
            args.insert(args.end(), {"--opening", o_.opening});
            if (!o_.openingUntil.empty()) args.insert(args.end(), {"--opening-until", o_.openingUntil});
        }
        s.pid = spawn(args, s.stem + ".out", s.stem + ".err");
        s.lastGrowth = Clock::now();
        if (s.pid < 0) {
            findings_.push_back({"crash", "the session could not be started", s.stem + ".txt", s.seed, ""});
            // The asked-for time is booked as played. Otherwise leftFor() would not shrink and the
            // loop in startMore() would try to start it forever.
            tallies_[level].seconds += seconds;  // not tried again
            return;
        }
        running_.push_back(s);
    }

    void watch() {
        for (auto it = running_.begin(); it != running_.end();) {
            Session& s = *it;
            int raw = 0;
            if (::waitpid(s.pid, &raw, WNOHANG) == s.pid) {
                // `s` refers into running_, so finish() has to come before the erase.
                finish(s, raw);
                it = running_.erase(it);
                continue;
            }
            // The size is read before the silence is measured. A replay in finish() can hold this
            // loop up for long, and lines written meanwhile then still count as growth.
            const off_t size = sizeOf(s.stem + ".txt");
            if (size != s.scriptSize) {
                s.scriptSize = size;
                s.lastGrowth = Clock::now();
            }
            const double quiet = std::chrono::duration<double>(Clock::now() - s.lastGrowth).count();
            if (!s.hung && quiet > o_.hangSeconds) {
                // A frame that never ends: asked to stop first, then ended.
                s.hung = true;
                // Starts the 10 s that SIGTERM is given before SIGKILL. The child is collected by
                // waitpid in a later pass.
                s.killedAt = Clock::now();
                ::kill(s.pid, SIGTERM);
            } else if (s.hung && std::chrono::duration<double>(Clock::now() - s.killedAt).count() > 10) {
                ::kill(s.pid, SIGKILL);
            }
            ++it;
        }
    }

    // Files one ended child under its level. The time added is at least 1 s, so that sessions
    // which end at once still use up the level's minutes and the soak comes to an end.
    void finish(const Session& s, int raw) {
        LevelTally& tally = tallies_[s.level];
        const std::string script = s.stem + ".txt", out = slurp(s.stem + ".out"), err = slurp(s.stem + ".err");
        // The first session to finish, which need not be the one with the lowest seed when several
        // run at once.
        if (tally.sessions++ == 0) {
            tally.firstScript = script;
            tally.firstSeed = s.seed;
        }
        // A session that ended early (the game ended itself) counts the time it played; the
        // rest is planned again with the next seed.
        tally.seconds += std::max(secondsReached(script), 1.0);
        // The class names are split at spaces. A session that died before printing the line adds
        // none.
        std::istringstream reached(lastAfter(out, "monkey reached:"));
        for (std::string c; reached >> c;) tally.reached.insert(c);

        std::istringstream lines(err);
        // Made anew for each session, so the same message in two sessions gives two findings.
        std::set<std::string> logged;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("monkey finding: ", 0) != 0) continue;
            const std::string what = line.substr(16);
            const bool stuck = what.find(": stuck: ") != std::string::npos;
            // One finding per message (without its script and line): the first place it showed.
            const size_t at = what.find(stuck ? ": stuck: " : ": log ");
            if (!logged.insert(at == std::string::npos ? what : what.substr(at)).second) continue;
            ++(stuck ? tally.stuck : tally.logs);
            findings_.push_back({stuck ? "stuck" : "log", what, script, s.seed, ""});
        }
        const std::string report = sanitizerReport(err);
        // The order matters: a hung child was ended by our own signal, and a sanitizer report may
        // end its process with a failure status, so both are ruled out before a bad status counts
        // as a crash.
        if (s.hung) {
            ++tally.hangs;
            findings_.push_back({"hang", "no new line for " + number(o_.hangSeconds, 0) + " s after line " +
                                             std::to_string(lineCount(script)),
                                 script, s.seed, ""});
        } else if (!report.empty()) {
            ++tally.reports;
            findings_.push_back({"sanitizer report", report + " (after line " + std::to_string(lineCount(script)) + ")",
                                 script, s.seed, replay(script, report)});
        } else if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) {
            ++tally.crashes;
            const std::string how = WIFSIGNALED(raw) ? "killed by signal " + std::to_string(WTERMSIG(raw))
                                                     : "exit status " + std::to_string(WEXITSTATUS(raw));
            findings_.push_back({"crash", how + " after line " + std::to_string(lineCount(script)), script, s.seed,
                                 replay(script, "")});
        }
        // A clean session leaves only its script; the game's writable folder goes.
        fs::remove_all(s.stem + ".writable");
    }

    // Replays a script through the game binary: what it showed.
    std::string replay(const std::string& script, const std::string& report) {
        // An empty result makes report() leave the replay line out.
        if (o_.binary.empty()) return "";
        const std::string writable = script + ".replay-writable";
        fs::remove_all(writable);
        fs::create_directories(writable + "/album");
        std::vector<std::string> args = {o_.binary, "--headless", "--script", script,
                                         "--writable", writable, "--pictures", writable + "/album"};
        if (!o_.content.empty()) args.insert(args.end(), {"--content", o_.content});
        const pid_t pid = spawn(args, script + ".replay.out", script + ".replay.err");
        int raw = 0;
        // Waits without WNOHANG, so no session is started or watched until the replay ends.
        if (pid < 0 || ::waitpid(pid, &raw, 0) != pid) return "could not be replayed";
        fs::remove_all(writable);
        const std::string again = sanitizerReport(slurp(script + ".replay.err"));
        // `report` just picks the test: with one, the replay's stderr is searched for a sanitizer
        // headline, which is not compared with the first; without one, the exit status decides.
        if (!report.empty()) return again.empty() ? "the replay ran clean" : "the replay shows it again: " + again;
        if (WIFEXITED(raw) && WEXITSTATUS(raw) == 0) return "the replay ran clean";
        return WIFSIGNALED(raw) ? "the replay ends by signal " + std::to_string(WTERMSIG(raw))
                                : "the replay ends with status " + std::to_string(WEXITSTATUS(raw));
    }

    // A level whose first scene no session reached was not played at all (its house moved, a
    // way in changed): a finding, not a quiet pass.
    void checkReached() {
        for (const auto& [level, t] : tallies_) {
            const char* first = router::firstSceneOfLevel(level);
            // A level without a known first scene, or without a finished session, is passed over.
            if (first && t.sessions > 0 && !t.reached.count(first))
                findings_.push_back({"unreached", "level " + std::to_string(level) + " never reached " + first,
                                     t.firstScript, t.firstSeed, ""});
        }
    }

    int report(std::ostream& summary) {
        // Has to run first, as it adds findings that both the text and the return value depend on.
        checkReached();
        std::ostringstream text;
        text << "monkey soak: seed " << o_.seed << ", " << number(o_.minutes, 1) << " game minutes per level\n";
        for (const auto& [level, t] : tallies_) {
            text << "level " << level << ": " << number(t.seconds / 60, 1) << " min in " << t.sessions << " sessions, "
                 << t.crashes << " crashes, " << t.hangs << " hangs, " << t.reports << " sanitizer reports, " << t.logs
                 << " log lines, " << t.stuck << " times stuck\n  reached:";
            for (const std::string& c : t.reached) text << " " << c;
            text << "\n";
        }
        for (const Finding& f : findings_) {
            text << f.kind << ": " << f.what << "\n  seed " << f.seed << ", script " << f.script << "\n";
            if (!f.replayed.empty()) text << "  " << f.replayed << "\n";
            text << "  replay: " << (o_.binary.empty() ? std::string("tandelo") : o_.binary) << " --headless --script "
                 << f.script << " --writable \"$(mktemp -d)\" --pictures \"$(mktemp -d)\"\n";
        }
        if (findings_.empty()) text << "no findings\n";
        std::ofstream(o_.out + "/report.txt") << text.str();
        summary << text.str();
        return findings_.empty() ? 0 : 1;
    }

    // A reference, so the options have to outlive the Soak; soak() keeps to this by using it
    // within one expression.
    const SoakOptions& o_;
    std::map<int, LevelTally> tallies_;
    // Sessions started so far for each level, which gives the next one its index.
    std::map<int, int> planned_;
    std::vector<Session> running_;
    std::vector<Finding> findings_;
};

}  // namespace

int soak(const SoakOptions& options, std::ostream& summary) { return Soak(options).run(summary); }

}  // namespace tandelo::monkey
