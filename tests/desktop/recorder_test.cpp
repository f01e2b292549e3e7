// The recorder's script lines: what it lets through to the game and when, and that every line
// it writes reads back as the same thing.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "tools/driver/recorder.h"
#include "tools/driver/runner.h"
#include "tools/driver/script.h"

using namespace engine;
using engine::platform::TouchKind;
using tandelo::driver::ScriptRecorder;

namespace {

// Writes down what reaches the game.
struct FakeGame : engine::platform::InputSink {
    // Touch kinds are written as numbers: 0 is down, 1 is move and 2 is up.
    std::vector<std::string> heard;
    bool typing = true;
    bool backBlocked = false;
    void touch(TouchKind kind, int id, Vec2 at) override {
        // The frame is the count of frames already finished, so a touch released before the
        // eleventh frame reads "at frame 10". The position is left out here; the script's lines
        // are what check it.
        heard.push_back("touch " + std::to_string(int(kind)) + " id " + std::to_string(id) + " at frame " +
                        std::to_string(Director::instance().getFrameCount()));
    }
    bool backKey() override {
        if (backBlocked) return false;
        heard.push_back("back");
        return true;
    }
    // The comma makes the result true after the push; when nothing is typing, && stops first and
    // nothing is noted.
    bool insertText(const std::string& t) override { return typing && (heard.push_back("text " + t), true); }
    bool deleteBackward() override { return typing && (heard.push_back("erase"), true); }
    bool closeKeyboard() override { return typing && (heard.push_back("enter"), true); }
    bool setComposition(const std::string&) override { return typing; }
    // Really pauses the director, so the frame count stands still until enterForeground().
    void enterBackground() override { Director::instance().pause(); }
    void enterForeground() override { Director::instance().resume(); }
};

class Recorder : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        Director::instance().setAnimationInterval(1.0f / 60);
        Director::instance().runWithScene(Scene::create());
    }
    void TearDown() override { Director::instance().reset(); }
    // One pass of the window loop: the recorder releases, then a frame runs.
    void pass(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // The release comes before the step, so what it hands over is heard with the count
            // from before that frame.
            recorder.beforeFrame();
            Director::instance().stepFrame();
        }
    }
    // The script's commands (the comment and seed lines dropped).
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(script.str());
        std::string line;
        // rfind with position 0 matches only at the start of the line, so text that merely
        // contains "seed " is kept.
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#' && line.rfind("seed ", 0) != 0) out.push_back(line);
        return out;
    }

    FakeGame game;
    std::ostringstream script;
    // Declared last because it is built on the two members above: they must exist before it and
    // outlive it.
    ScriptRecorder recorder{game, script};
};

TEST_F(Recorder, ABurstReachesTheGameOneEventAFrameWithMovesMerged_AndTheScriptSaysSo) {
    recorder.begin(7);
    pass(10);
    // Five calls arrive between two frames. The two moves merge into the later one, leaving four
    // events, which go out one a frame from frame 10 on.
    recorder.touch(TouchKind::Down, 0, {100, 200});
    recorder.touch(TouchKind::Move, 0, {110, 200});
    recorder.touch(TouchKind::Move, 0, {120.5f, 210});
    recorder.touch(TouchKind::Up, 0, {120.5f, 210});
    recorder.backKey();
    pass(5);
    EXPECT_EQ(game.heard, (std::vector<std::string>{"touch 0 id 0 at frame 10", "touch 1 id 0 at frame 11",
                                                    "touch 2 id 0 at frame 12", "back"}));
    recorder.finish(true, "", nullptr);
    // A touch or key line takes one frame itself, so only further frames become a wait: 10 waited,
    // 4 for the events and 1 waited make the 15 that ran. Ten frames are 0.1666… s, cut to six
    // decimals.
    EXPECT_EQ(lines(), (std::vector<std::string>{"wait 0.166666", "down 100 200", "move 120.5 210", "up 120.5 210",
                                                 "key back", "wait 0.016666"}));
    EXPECT_NE(script.str().find("\nseed 7\n"), std::string::npos);
    EXPECT_NE(script.str().find("# the game ended itself here"), std::string::npos);
}

TEST_F(Recorder, LeavesOutWhatAScriptCannotSay_ASecondFingerAndAHeldBackBackKey) {
    recorder.touch(TouchKind::Down, 3, {1, 2});  // a finger: recorded as touch 0
    recorder.touch(TouchKind::Down, 4, {5, 6});
    recorder.touch(TouchKind::Move, 4, {7, 8});
    recorder.touch(TouchKind::Up, 4, {7, 8});
    recorder.touch(TouchKind::Cancel, 3, {1, 2});
    game.backBlocked = true;
    recorder.backKey();
    pass(4);
    EXPECT_EQ(game.heard.size(), 2u);
    // Finger 4's three calls and the refused back key together count as one.
    EXPECT_EQ(recorder.leftOut(), 1);
    recorder.finish(false, "MainScreen", {{"whichLevel", 3}, {"lvlPosY", -12.5}, {"isPopup", false}});
    // The touch lines take two of the four frames, and the wait holds the other two. The globals
    // come out sorted by name, not in the order given.
    EXPECT_EQ(lines(), (std::vector<std::string>{"down 1 2", "cancel 1 2", "wait 0.033333", "expect scene MainScreen",
                                                 "expect global isPopup false", "expect global lvlPosY -12.5",
                                                 "expect global whichLevel 3"}));
}

TEST_F(Recorder, TypingAndGoingToTheBackgroundAreWrittenWhenTheyHappen) {
    pass(2);
    recorder.insertText("a b");
    recorder.deleteBackward();
    recorder.closeKeyboard();
    // Queued before the game goes to the background, but no frame releases it until the game is
    // back, so its line comes after "foreground". The 30 paused passes add no wait, as the frame
    // count does not move.
    recorder.touch(TouchKind::Down, 0, {1, 1});
    recorder.enterBackground();
    pass(30);  // paused: nothing is released, no frame runs
    recorder.enterForeground();
    pass(1);
    game.typing = false;  // no field has the keyboard: nothing to write
    // The game answers false, and that answer keeps the line out of the script.
    recorder.insertText("x");
    recorder.finish(true, "", nullptr);
    EXPECT_EQ(lines(), (std::vector<std::string>{"wait 0.033333", "type a b", "erase", "enter", "background",
                                                 "foreground", "down 1 1"}));
}

// Whatever the recorder writes, the parser reads back as the same command.
TEST(RecorderLines, ReadBackExactly) {
    using namespace tandelo::driver;
    // Spaces at the ends, # and quotes all mean something to the parser, so typeLine must protect
    // them for the text to come back unchanged.
    for (const std::string text : {"a", "Anna Lee", " ", "  lead", "trail ", "#1", "C#", "a #b", "\"quoted\"",
                                   "back\\slash", "tab\there", "été"}) {
        SCOPED_TRACE(text);
        const std::string line = typeLine(text);
        const ParseResult parsed = parseScript(line, "t");
        // The text after << is evaluated only on failure, so front() is not called on an empty
        // list.
        ASSERT_TRUE(parsed.ok()) << line << ": " << parsed.errors.front().message;
        ASSERT_EQ(parsed.script.commands.size(), 1u);
        EXPECT_EQ(parsed.script.commands[0].text, text);
    }
    // An empty result means there is no line to write: a command cannot span two lines, nor can it
    // type nothing.
    EXPECT_EQ(typeLine("new\nline"), "");
    EXPECT_EQ(typeLine(""), "");

    for (uint64_t frames : {uint64_t(1), uint64_t(2), uint64_t(7), uint64_t(59), uint64_t(61), uint64_t(3601),
                            uint64_t(5183999)}) {
        const std::optional<double> seconds = parseNumber(waitSeconds(frames));
        ASSERT_TRUE(seconds) << waitSeconds(frames);
        // The written time can be slightly short: 10 frames give 0.166666, and times 60 that is
        // 9.99996. framesFor must bring it back to the whole number, even one frame short of a day
        // (5183999).
        EXPECT_EQ(framesFor(*seconds), frames) << waitSeconds(frames);
    }
    // A fixed seed, so a failing value comes up again on the next run.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> coordinate(-2000, 3000);
    for (int i = 0; i < 20000; ++i) {
        // The first four rounds take the chosen edge values, the rest random coordinates.
        const float value = i < 4 ? std::vector<float>{0.0f, -0.0f, 1e-7f, 533.33331f}[size_t(i)] : coordinate(random);
        const std::optional<double> read = parseNumber(scriptNumber(value));
        ASSERT_TRUE(read) << scriptNumber(value);
        // Exact equality after narrowing to float: the text must carry enough digits to single out
        // the value. Zero and minus zero compare equal, so the sign of zero is not checked.
        ASSERT_EQ(float(*read), value) << scriptNumber(value);
    }
}

}  // namespace
