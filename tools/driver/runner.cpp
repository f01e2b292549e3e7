/*
 * Plays a parsed script against the director singleton, one command at a time and in script order.
 * run hands each command to perform, which feeds in input, checks state or calls a hook, and
 * anything that takes game time goes through frames. That loop asks going() before each step, so a
 * signal or the game's own end cuts a long wait short, and run then reports it with the command's
 * line. A command that cannot be done puts its reason in `failure`, which run prefixes with script
 * name and line. Hooks are optional: without a frame hook the director is stepped directly, while
 * a command that needs an absent hook fails.
 */
#include "tools/driver/runner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "engine/core/director.h"
#include "tools/driver/dump.h"
#include "tools/driver/stop_signal.h"

namespace tandelo::driver {
namespace {

// Scripted touches share one id, so a `down`, a later `move` and an `up` on separate lines act on
// the same touch.
constexpr int kTouchId = 0;

engine::Director& director() { return engine::Director::instance(); }

// A frame loop goes on while the game runs and nobody asked the run to stop.
bool going() { return !director().hasEnded() && stopSignal() == 0; }

// Takes the pair starting at `first`: a drag reads its start at 0 and its end at 2. The parser has
// already checked the argument count and the coordinate range, so the indexes exist and the cast
// to float fits.
engine::Vec2 point(const Command& cmd, size_t first) {
    return {float(cmd.numbers[first]), float(cmd.numbers[first + 1])};
}

// Integers must match exactly. Other numbers match when they are the same float: globals kept
// as floats come back with float rounding (0.1f is 0.10000000149).
bool sameNumber(double want, const nlohmann::json& actual) {
    // A global of 3 matches "3" and "3.0" but not "3.00000001", which the float comparison further
    // down would accept.
    if (actual.is_number_integer()) return want == actual.get<double>();
    const double a = actual.get<double>();
    if (want == a) return true;
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    // Converting a double beyond the float range to float is undefined, so such values get only
    // the exact comparison above: 1e300 matches 1e300 and nothing else.
    if (std::fabs(want) > kFloatMax || std::fabs(a) > kFloatMax) return false;
    return float(want) == float(a);
}

// "; 3 later lines were not run", or "" when none are left.
std::string laterLines(size_t left) {
    if (left == 0) return "";
    return "; " + std::to_string(left) + (left == 1 ? " later line was" : " later lines were") + " not run";
}

}  // namespace

uint64_t framesFor(double seconds) {
    // Written as a negation so that NaN also gives 0 frames.
    if (!(seconds > 0)) return 0;
    // The slack keeps a product that rounding leaves just above a whole number from costing an
    // extra frame. A real fraction still rounds up: 0.51 s is 30.6 and takes 31 frames.
    return uint64_t(std::ceil(seconds * kFramesPerSecond - 1e-6));
}

// Both streams are kept as references and must outlive the runner.
Runner::Runner(Hooks hooks, std::ostream& out, std::ostream& err)
    : hooks_(std::move(hooks)), out_(out), err_(err) {}

// A stop noted during a frame lets that frame finish and prevents the next one. The betweenFrames
// hook runs before every step, the first included, and the frame hook replaces stepFrame rather
// than adding to it.
void Runner::frames(uint64_t count) {
    for (uint64_t i = 0; i < count && going(); ++i) {
        if (hooks_.betweenFrames) hooks_.betweenFrames();
        if (hooks_.frame) hooks_.frame();
        else director().stepFrame();
    }
}

// The press and the release take a frame each on top of the timed moves, so a drag of 0.5 s lasts
// 1 + 30 + 1 = 32 frames. With a time of 0 there are no moves and no division by `steps`; the
// touch goes straight from press to release.
void Runner::drag(const Command& cmd) {
    const engine::Vec2 from = point(cmd, 0), to = point(cmd, 2);
    director().touchDown(kTouchId, from);
    frames(1);
    const uint64_t steps = framesFor(cmd.numbers[4]);
    // Counting from 1 skips the start point, which the press already sent, and makes the last
    // fraction exactly 1, so the final move arrives at the end point.
    for (uint64_t i = 1; i <= steps && going(); ++i) {
        const float f = float(double(i) / double(steps));
        director().touchMove(kTouchId, from + (to - from) * f);
        frames(1);
    }
    // Sent even when the loop stopped early, so the touch is not left down.
    director().touchUp(kTouchId, to);
    frames(1);
}

// The script's value is a plain word, so the type of the live global decides how that word is
// read.
bool Runner::expectGlobal(const Command& cmd, std::string& failure) {
    if (!hooks_.globals) {
        failure = "this game has no shared globals";
        return false;
    }
    const nlohmann::json globals = hooks_.globals();
    if (!globals.is_object() || !globals.contains(cmd.text)) {
        failure = "there is no global " + echoed(cmd.text);
        return false;
    }
    const nlohmann::json& actual = globals.at(cmd.text);
    bool same = false;
    if (actual.is_boolean()) {
        const bool want = cmd.value == "true" || cmd.value == "1";
        // The first half rejects other words: "yes" leaves `want` false and would otherwise match
        // a global that is false.
        same = (want || cmd.value == "false" || cmd.value == "0") && want == actual.get<bool>();
    } else if (actual.is_number()) {
        const std::optional<double> want = parseNumber(cmd.value);
        same = want && sameNumber(*want, actual);
    } else if (actual.is_string()) {
        same = cmd.value == actual.get<std::string>();
    } else {
        // Arrays, objects and null are compared as JSON. The parser allows one word here, so the
        // value has to be written without spaces, as [1,2]. With exceptions off, malformed text
        // comes back discarded and counts as a mismatch.
        const nlohmann::json want = nlohmann::json::parse(cmd.value, nullptr, false);
        same = !want.is_discarded() && want == actual;
    }
    // The replace handler matters because dump throws by default on a string that is not valid
    // UTF-8.
    if (!same)
        failure = "expected global " + echoed(cmd.text) + " to be " + echoed(cmd.value) + ", it is " +
                  actual.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return same;
}

// A press sends down and up before the same frame; a hold steps its frames in between, so `hold`
// for 0.5 s takes 30 frames plus the last one. The release is sent even if those frames were cut
// short, but not when the key down itself failed.
bool Runner::windowKey(const Command& cmd, std::string& failure) {
    if (!hooks_.windowKey) {
        failure = "this build has no window keys";
        return false;
    }
    failure = hooks_.windowKey(cmd.text, true);
    if (!failure.empty()) return false;
    if (cmd.kind == CommandKind::Hold) frames(framesFor(cmd.numbers[0]));
    failure = hooks_.windowKey(cmd.text, false);
    frames(1);
    return failure.empty();
}

bool Runner::expectWindow(const Command& cmd, std::string& failure) {
    // An absent hook becomes a null value, so it ends in the same "no window" failure as a hook
    // that returns no object.
    const nlohmann::json window = hooks_.window ? hooks_.window() : nlohmann::json();
    if (!window.is_object()) {
        failure = "there is no window";
        return false;
    }
    const std::string actual = window.value("fullscreen", false) ? "fullscreen" : "windowed";
    if (actual != cmd.text) failure = "expected the window " + cmd.text + ", it is " + actual;
    // Like several cases of perform, this relies on `failure` being empty on entry; run passes a
    // fresh string for each command.
    return failure.empty();
}

bool Runner::perform(const Command& cmd, std::string& failure) {
    switch (cmd.kind) {
        case CommandKind::Wait:
            frames(framesFor(cmd.numbers[0]));
            return true;
        case CommandKind::Down:
            director().touchDown(kTouchId, point(cmd, 0));
            frames(1);
            return true;
        case CommandKind::Move:
            director().touchMove(kTouchId, point(cmd, 0));
            frames(1);
            return true;
        case CommandKind::Up:
            director().touchUp(kTouchId, point(cmd, 0));
            frames(1);
            return true;
        case CommandKind::Tap:
            // The frame between press and release lets the game run once with the touch down, so a
            // tap takes two frames.
            director().touchDown(kTouchId, point(cmd, 0));
            frames(1);
            director().touchUp(kTouchId, point(cmd, 0));
            frames(1);
            return true;
        case CommandKind::Drag:
            drag(cmd);
            return true;
        case CommandKind::Key:
            director().keyReleased(cmd.keyCode);
            frames(1);
            return true;
        case CommandKind::Type:
            // Text commands step no frame themselves; the game next runs when a later command
            // takes time.
            if (!hooks_.typeText) failure = "text input is not available in this build";
            else if (!hooks_.typeText(cmd.text)) failure = "type: no text field has the keyboard";
            return failure.empty();
        case CommandKind::Enter:
            if (!hooks_.closeKeyboard) failure = "text input is not available in this build";
            else if (!hooks_.closeKeyboard()) failure = "enter: no text field has the keyboard";
            return failure.empty();
        case CommandKind::Background:
            // The application pauses the frame loop itself; without one, pause it here.
            if (auto* app = engine::Application::getInstance()) app->applicationDidEnterBackground();
            else director().pause();
            return true;
        case CommandKind::Foreground:
            if (auto* app = engine::Application::getInstance()) app->applicationWillEnterForeground();
            else director().resume();
            return true;
        case CommandKind::Shot:
            if (!hooks_.shot) failure = "screenshots are not available in this build";
            else failure = hooks_.shot(cmd.text);
            return failure.empty();
        case CommandKind::Dump:
            failure = writeJsonFile(cmd.text, makeDump(hooks_));
            return failure.empty();
        case CommandKind::ExpectScene: {
            const std::string actual = runningSceneName();
            if (actual == cmd.text) return true;
            failure = "expected scene " + echoed(cmd.text) + ", " +
                      (actual.empty() ? std::string("no scene is running") : "the running scene is " + actual);
            return false;
        }
        case CommandKind::ExpectGlobal:
            return expectGlobal(cmd, failure);
        case CommandKind::Cancel:
            director().touchCancel(kTouchId, point(cmd, 0));
            frames(1);
            return true;
        case CommandKind::Erase:
            if (!hooks_.deleteBackward) failure = "text input is not available in this build";
            else if (!hooks_.deleteBackward()) failure = "erase: no text field has the keyboard";
            return failure.empty();
        case CommandKind::Press:
        case CommandKind::Hold:
            return windowKey(cmd, failure);
        case CommandKind::ExpectWindow:
            return expectWindow(cmd, failure);
    }
    failure = "unhandled command";
    return false;
}

int Runner::run(const Script& script) {
    // Cleared so that a second run does not report the line where an earlier one ended.
    endedAt_ = 0;
    // Must agree with framesFor, which turns seconds into frames at this same rate.
    director().setAnimationInterval(1.0f / kFramesPerSecond);
    if (director().hasEnded()) {
        out_ << script.name << ": the game ended before the script started; no line was run\n";
        return kStatusOk;
    }
    for (size_t i = 0; i < script.commands.size(); ++i) {
        const Command& cmd = script.commands[i];
        std::string failure;
        // A signal noted between two commands stops the run before the second one.
        const bool ran = stopSignal() == 0;
        if (ran && !perform(cmd, failure)) {
            err_ << located(script.name, cmd.line, failure) << "\n";
            return kStatusFailed;
        }
        // Tested before the game's end, so when both happen during one command the signal decides
        // the exit status.
        if (const int signal = stopSignal()) {
            // A command skipped because of the signal counts as not run. With 5 commands and i =
            // 1, 3 are left if this one ran and 4 if it did not.
            const size_t left = script.commands.size() - i - (ran ? 1 : 0);
            err_ << located(script.name, cmd.line,
                            std::string("stopped by ") + signalName(signal) + " at frame " +
                                std::to_string(director().getFrameCount()) + laterLines(left))
                 << "\n";
            return statusForSignal(signal);
        }
        if (director().hasEnded()) {
            endedAt_ = cmd.line;
            const size_t left = script.commands.size() - i - 1;
            out_ << located(script.name, cmd.line, "the game ended" + laterLines(left)) << "\n";
            return kStatusOk;
        }
    }
    out_ << script.name << ": done at frame " << director().getFrameCount() << " (" << director().getTotalTime() << " s)\n";
    return kStatusOk;
}

}  // namespace tandelo::driver
