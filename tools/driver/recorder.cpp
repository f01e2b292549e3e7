/*
 * Stands between the window's input and the game and writes what the game accepts as a scenario
 * script. Touches and the back key wait in a queue, from which beforeFrame() delivers at most one
 * per frame; text, keyboard and background events pass straight through. Before each command,
 * catchUp() turns the frames since `written_` into wait lines, so a replay meets the command at
 * the same frame. WindowRecording owns the file and puts the recorder in as the input sink, and
 * runRecordedWindow() ties both to a desktop run.
 */
#include "tools/driver/recorder.h"

#include <charconv>
#include <ctime>
#include <fstream>
#include <ostream>

#include "engine/core/director.h"
#include "engine/render/async_image_writer.h"
#include "tools/driver/dump.h"
#include "tools/driver/script.h"

namespace tandelo::driver {
namespace {

using engine::platform::TouchKind;

engine::Director& director() { return engine::Director::instance(); }

const char* touchCommand(TouchKind kind) {
    switch (kind) {
        case TouchKind::Down: return "down";
        case TouchKind::Move: return "move";
        case TouchKind::Up: return "up";
        case TouchKind::Cancel: return "cancel";
    }
    return "up";
}

// Reads `text` back the way the runner does: a double, then the float the director gets.
bool readsBackAs(const std::string& text, float value) {
    const std::optional<double> parsed = parseNumber(text);
    // Exact equality is meant: a replay has to give the director the same float, bit for bit in
    // its value.
    return parsed && float(*parsed) == value;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// One word of a script line that the parser keeps as it is.
bool isPlainWord(const std::string& text) {
    if (text.empty()) return false;
    // The cast matters where char is signed: bytes of UTF-8 text above 0x7f would be negative and
    // pass for control characters.
    for (char c : text)
        if (isBlank(c) || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return text.front() != '#';
}

}  // namespace

std::string scriptNumber(float value) {
    char buffer[64];
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars() writes no terminator, so the end pointer sets the length.
    std::string text(buffer, shortest.ptr);
    if (readsBackAs(text, value)) return text;
    // Read as a double first, the float's shortest text can round the other way: the double's
    // own is exact.
    const auto exact = std::to_chars(buffer, buffer + sizeof buffer, double(value));
    return std::string(buffer, exact.ptr);
}

std::string waitSeconds(uint64_t frames) {
    // Rounded down to the microsecond, the wait still takes `frames` frames (the runner rounds
    // up with a little slack), while rounding up could take one more.
    const uint64_t micros = frames * 1000000 / 60;
    std::string text = std::to_string(micros / 1000000);
    // Adding a million keeps the leading zeros: 1 frame is 16666 microseconds, 1016666 without its
    // first digit is "016666", and the result is "0.016666". For 90 frames the trailing zeros go
    // and "1.5" is left; for 60 the point goes too.
    std::string fraction = std::to_string(1000000 + micros % 1000000).substr(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

std::string typeLine(const std::string& text) {
    if (text.empty()) return "";
    // A script line cannot hold line breaks or other control characters, so such text gives "".
    // Tabs are allowed.
    for (char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) return "";
    // Unquoted, the parser trims the ends, reads a word starting with '#' as a comment and a
    // leading quote as the quoted form.
    bool plain = !isBlank(text.front()) && !isBlank(text.back()) && text.front() != '"';
    // A '#' counts only at the start of a word: "a#b" stays plain, while "a #b" is written in
    // quotes.
    for (size_t i = 0; plain && i < text.size(); ++i)
        if (text[i] == '#' && (i == 0 || isBlank(text[i - 1]))) plain = false;
    if (plain) return "type " + text;
    std::string quoted = "type \"";
    for (char c : text) {
        // Quotes and backslashes are escaped in the quoted form only; the plain form above leaves
        // them as they are.
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

ScriptRecorder::ScriptRecorder(engine::platform::InputSink& inner, std::ostream& out) : inner_(inner), out_(out) {}

void ScriptRecorder::line(const std::string& text) {
    out_ << text << '\n';
    // Flushed line by line, so that a crash of the game still leaves the script up to its last
    // event.
    out_.flush();
}

void ScriptRecorder::catchUp() {
    const uint64_t now = director().getFrameCount();
    // `written_` can be one ahead of the count, after a touch whose frame has not run yet. The
    // test keeps the unsigned subtraction from wrapping into an enormous wait.
    uint64_t frames = now > written_ ? now - written_ : 0;
    const uint64_t longest = uint64_t(kMaxSeconds) * 60;
    // A gap longer than one wait may last is split: `longest` + 5 frames become two lines, the
    // second for 5 frames.
    for (; frames > 0; frames -= std::min(frames, longest)) line("wait " + waitSeconds(std::min(frames, longest)));
    written_ = std::max(written_, now);
}

void ScriptRecorder::begin(uint32_t seed) {
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M", &local);
    line(std::string("# Tandelo session recorded ") + stamp + ". Replay it with: tandelo --script FILE");
    line("seed " + std::to_string(seed));
    // Frames run before this point are not part of the recording, so no wait is written for them.
    written_ = director().getFrameCount();
}

void ScriptRecorder::finish(bool gameEndedItself, const std::string& scene, const nlohmann::json& globals) {
    // The waits come first, so that the expectations are checked at the frame where the recording
    // stopped.
    catchUp();
    if (leftOut_ > 0)
        line("# " + std::to_string(leftOut_) + " touches of a second finger were left out while recording");
    if (gameEndedItself) {
        line("# the game ended itself here");
        return;
    }
    line("# the state at the end of the recording, which a replay reaches too");
    for (const std::string& expectation : stateExpectations(scene, globals)) line(expectation);
}

std::vector<std::string> stateExpectations(const std::string& scene, const nlohmann::json& globals) {
    std::vector<std::string> lines;
    if (!scene.empty()) lines.push_back("expect scene " + scene);
    if (!globals.is_object()) return lines;
    for (const auto& [name, value] : globals.items()) {
        // Names and strings that are not a single plain word are skipped, as are nulls, arrays and
        // objects. {"level": 3, "title": "a b"} gives only "expect global level 3".
        if (!isPlainWord(name)) continue;
        std::string text;
        if (value.is_boolean() || value.is_number()) text = value.dump();
        else if (value.is_string() && isPlainWord(value.get<std::string>())) text = value.get<std::string>();
        else continue;
        lines.push_back("expect global " + name + " " + text);
    }
    return lines;
}

void ScriptRecorder::touch(TouchKind kind, int id, engine::Vec2 at) {
    if (kind == TouchKind::Down) {
        // -1 means that no finger is down. While finger 0 is down, finger 1 is counted once when
        // it lands, and its moves and release are dropped below because the id does not match.
        if (activeTouch_ >= 0 && activeTouch_ != id) {
            ++leftOut_;
            return;
        }
        activeTouch_ = id;
    } else if (id != activeTouch_) {
        return;  // a finger left out, or a touch that never began
    } else if (kind == TouchKind::Up || kind == TouchKind::Cancel) {
        // Cleared when the release arrives, not when it is delivered. A new finger may land while
        // the release is still queued, and the queue keeps the two in order.
        activeTouch_ = -1;
    }
    held_.push_back({false, kind, at});
}

bool ScriptRecorder::backKey() {
    held_.push_back({true, {}, {}});
    // Answers at once, before the game has seen the key; whether it is taken shows only in
    // beforeFrame().
    return true;
}

void ScriptRecorder::beforeFrame() {
    // While the director is paused the events stay queued, and their order is kept for when it
    // runs again.
    if (director().isPaused() || director().hasEnded()) return;
    while (!held_.empty()) {
        Held next = held_.front();
        held_.pop_front();
        // Move, Move, Move, Up becomes the last Move in this frame and the Up in the next. Only
        // neighbouring moves are merged, so a press or release is never skipped.
        if (!next.back && next.kind == TouchKind::Move) {
            // Moves that came in one burst: the game sees where the touch got to.
            while (!held_.empty() && !held_.front().back && held_.front().kind == TouchKind::Move) {
                next = held_.front();
                held_.pop_front();
            }
        }
        std::string command;
        if (next.back) {
            if (!inner_.backKey()) continue;  // held back (a kiosk's title): nothing happened
            command = "key back";
        } else {
            // Scripts touch with id 0; one touch at a time, the game cannot tell.
            inner_.touch(next.kind, 0, next.at);
            command = std::string(touchCommand(next.kind)) + " " + scriptNumber(next.at.x) + " " + scriptNumber(next.at.y);
        }
        catchUp();
        line(command);
        // The line's frame is the one about to run.
        written_ = director().getFrameCount() + 1;
        return;
    }
}

bool ScriptRecorder::insertText(const std::string& utf8) {
    const std::string command = typeLine(utf8);
    // Text that no script line can express is refused before the game sees it; otherwise the game
    // would hold text that the replay lacks. Input the game turns down is not written.
    if (command.empty() || !inner_.insertText(utf8)) return false;
    catchUp();
    line(command);
    return true;
}

bool ScriptRecorder::deleteBackward() {
    if (!inner_.deleteBackward()) return false;
    catchUp();
    line("erase");
    return true;
}

bool ScriptRecorder::closeKeyboard() {
    if (!inner_.closeKeyboard()) return false;
    catchUp();
    line("enter");
    return true;
}

void ScriptRecorder::enterBackground() {
    inner_.enterBackground();
    catchUp();
    line("background");
}

void ScriptRecorder::enterForeground() {
    inner_.enterForeground();
    catchUp();
    line("foreground");
}

bool WindowRecording::open(const std::string& path, std::string& error) {
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) error = "cannot write the recording " + path;
    return bool(file_);
}

void WindowRecording::start(engine::platform::Frontend& frontend, uint32_t seed) {
    // A save's completion then comes in the next frame, as in a replay.
    engine::AsyncImageWriter::instance().setDeterministic(true);
    // The recorder passes events on to the game's own sink. It is installed only after begin() has
    // written the header, so no event can come before the seed line.
    recorder_ = std::make_unique<ScriptRecorder>(frontend.input().game(), file_);
    recorder_->begin(seed);
    frontend.input().setSink(recorder_.get());
}

void WindowRecording::finish(engine::platform::Frontend& frontend, const nlohmann::json& globals) {
    // Without start() there is nothing to finish; after a first call the recorder is gone and a
    // second does nothing.
    if (!recorder_) return;
    const engine::platform::KioskGate* gate = frontend.kioskGate();
    // Leaving through the kiosk gate does not count as the game ending itself, so the closing
    // state is written in that case.
    const bool endedItself = director().hasEnded() && !(gate && gate->passed());
    recorder_->finish(endedItself, runningSceneName(), globals);
    // The sink is taken out before the recorder is destroyed, or the frontend would keep a pointer
    // to a dead object.
    frontend.input().setSink(nullptr);
    recorder_.reset();
    file_.close();
}

// A stream's failure flag stays set, so one failed write still shows here after the file has been
// closed.
bool WindowRecording::whole() const { return !file_.fail(); }

int runRecordedWindow(engine::Application& app, engine::platform::FrontendOptions options, const std::string& path,
                      uint32_t seed, std::function<nlohmann::json()> globals, std::ostream& err) {
    WindowRecording recording;
    std::string error;
    if (!recording.open(path, error)) {
        err << "tandelo: " << error << "\n";
        return 1;
    }
    engine::platform::DesktopHooks hooks;
    // The hooks refer to locals of this function, which stay alive until runDesktop() has
    // returned.
    hooks.started = [&](engine::platform::Frontend& frontend) { recording.start(frontend, seed); };
    hooks.finishing = [&](engine::platform::Frontend& frontend) {
        // Without a globals hook this passes a null value, and only the scene is written as an
        // expectation.
        recording.finish(frontend, globals ? globals() : nlohmann::json());
    };
    const int status = engine::platform::runDesktop(app, std::move(options), hooks);
    if (!recording.whole()) {
        err << "tandelo: the recording " << path << " could not be written whole\n";
        // A failure of the game itself keeps its own status; only a run that ended with 0 is
        // turned into 1.
        return status == 0 ? 1 : status;
    }
    return status;
}

}  // namespace tandelo::driver
