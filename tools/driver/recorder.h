#pragma once
// `--record FILE`: what the player does in the window, written down as a scenario script that
// replays the session headless, frame for frame.
//
// The recorder stands between the window's input and the game. So that every line of the
// script means exactly what happened, the game gets from it only what a script can say: at
// most one touch or back key per frame (a burst waits a frame or two; moves in one frame are
// merged into the last), one touch at a time (a second finger is left out), and text the
// `type` command can hold. Text, background and foreground reach the game at once, as in a
// script. The file is written line by line, so that a crash still leaves what led to it.
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/frontend.h"
#include "engine/platform/input_sink.h"

namespace tandelo::driver {

class ScriptRecorder final : public engine::platform::InputSink {
public:
    // Hands what it lets through to `inner` and writes the script to `out`.
    ScriptRecorder(engine::platform::InputSink& inner, std::ostream& out);

    // The script's first lines: a comment and the session's seed.
    void begin(uint32_t seed);
    // The end of the session: the frames since the last line as a wait, then, unless the game
    // ended itself, the state a replay must reach (the running scene and the shared globals).
    void finish(bool gameEndedItself, const std::string& scene, const nlohmann::json& globals);

    void touch(engine::platform::TouchKind kind, int id, engine::Vec2 at) override;
    bool backKey() override;
    bool insertText(const std::string& utf8) override;
    bool deleteBackward() override;
    bool closeKeyboard() override;
    // Shown, not written down: only what the input method commits changes the game.
    bool setComposition(const std::string& utf8) override { return inner_.setComposition(utf8); }
    void enterBackground() override;
    void enterForeground() override;
    void beforeFrame() override;

    // Touches of a second finger that were left out.
    int leftOut() const { return leftOut_; }

private:
    struct Held {
        bool back = false;
        engine::platform::TouchKind kind{};
        engine::Vec2 at;
    };
    // Writes the wait from the frames already in the script up to the current frame.
    void catchUp();
    void line(const std::string& text);

    engine::platform::InputSink& inner_;
    std::ostream& out_;
    std::deque<Held> held_;
    int activeTouch_ = -1;  // the touch being recorded, -1 when none is down
    int leftOut_ = 0;
    uint64_t written_ = 0;  // frames the script's lines take so far
};

// How a script line writes a coordinate: the shortest text that reads back as the same float.
std::string scriptNumber(float value);
// Seconds of `frames` 1/60 s frames, as a `wait` that takes exactly that many frames.
std::string waitSeconds(uint64_t frames);
// The `type` line for `text`, quoted when it must be; "" when no line can hold it.
std::string typeLine(const std::string& text);
// The state a replay must reach: "expect scene" for `scene` (unless empty) and "expect global"
// for each global whose name and value are one plain word each.
std::vector<std::string> stateExpectations(const std::string& scene, const nlohmann::json& globals);

// One recorded window session: the file, the recorder in front of the game's input, the end.
class WindowRecording {
public:
    // Opens (and empties) the file; false with `error` when it cannot be written.
    bool open(const std::string& path, std::string& error);
    // Once the game runs in the window: the recorder goes in front of its input.
    void start(engine::platform::Frontend& frontend, uint32_t seed);
    // After the last frame, while the last scene still runs.
    void finish(engine::platform::Frontend& frontend, const nlohmann::json& globals);
    // False when a line could not be written.
    bool whole() const;

private:
    std::ofstream file_;
    std::unique_ptr<ScriptRecorder> recorder_;
};

// Runs the window (as runDesktop) with a recording written to `path`. Returns the exit status;
// 1 with a message on `err` when the file cannot be written.
int runRecordedWindow(engine::Application& app, engine::platform::FrontendOptions options, const std::string& path,
                      uint32_t seed, std::function<nlohmann::json()> globals, std::ostream& err);

}  // namespace tandelo::driver
