/*
 * Checks what script commands do to the demo scene, mostly by counting frames, reading globals and
 * comparing messages exactly. Touches and keys take frames and waits take as many as their time
 * needs, while expectations and dumps take none, so the frame count shows how far a script got.
 * Services such as text input, screenshots and drawing are hooks that a test sets or leaves out.
 * Runs in one test share the director, so their frames and globals add up unless SetUp is called
 * again.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <tuple>
#include <fstream>

#include "demo_fixture.h"
#include "tools/driver/stop_signal.h"

namespace tandelo::driver::test {
namespace {

TEST(RunnerFrames, WaitTakesTheCeilingOfSixtiethsWithoutDrift) {
    // Part of a frame counts as a whole one: 0.01 s is 0.6 frames and gives 1, and 0.0167 s is
    // 1.002 frames and gives 2. Yet 1.0 / 60 and 1.0 / 3 must give 1 and 20, not one more through
    // a rounding error.
    const std::pair<double, uint64_t> cases[] = {
        {0, 0}, {0.5, 30}, {1.0 / 60, 1}, {0.01, 1}, {0.0167, 2}, {2.5, 150}, {0.1, 6}, {10, 600}, {1.0 / 3, 20},
    };
    for (const auto& [seconds, frames] : cases) EXPECT_EQ(framesFor(seconds), frames) << seconds;
}

TEST_F(DemoRun, WaitAdvancesThatManyFramesAndTheClock) {
    EXPECT_EQ(run("wait 0.5\nwait 0.01\nwait 0\n"), kStatusOk);
    // 30 frames for 0.5 s, 1 for 0.01 s and none for a wait of 0.
    EXPECT_EQ(frame(), 31u);
    EXPECT_NEAR(engine::Director::instance().getTotalTime(), 31.0 / 60, 1e-5);
}

TEST_F(DemoRun, FramesGoThroughTheFrontendWhenOneIsHooked) {
    int drawn = 0;
    // The hook takes the place of the runner's own step, so it has to step the director itself.
    // Without that the game would stand still.
    hooks.frame = [&] {
        ++drawn;
        engine::Director::instance().stepFrame();
    };
    EXPECT_EQ(run("wait 0.5\ntap 1 1\ndrag 1 1 2 2 0.1\nkey 13\n"), kStatusOk);
    // 30 for the wait, 2 for the tap, 8 for the drag (down, 6 moves in 0.1 s, up) and 1 for the
    // key.
    EXPECT_EQ(drawn, 30 + 2 + 8 + 1);
    EXPECT_EQ(frame(), uint64_t(drawn));
}

TEST_F(DemoRun, TapIsDownAndUpOneFrameApartOnTheSprite) {
    EXPECT_EQ(run("tap 312 384\n"), kStatusOk);
    EXPECT_EQ(frame(), 2u);
    EXPECT_EQ(global("taps"), 1);
    EXPECT_EQ(global("last_tapped"), "star");
    EXPECT_EQ(sprite(demo::kStarTag)->getNumberOfRunningActions(), 1) << "the pop is running";
    // Goes on with the same scene, so taps stays at 1 from the run before.
    EXPECT_EQ(run("tap 10 10\n"), kStatusOk);
    EXPECT_EQ(global("taps"), 1) << "a tap on nothing";
}

TEST_F(DemoRun, DragSendsOneMovePerFrameAndEndsAtTheEndPoint) {
    EXPECT_EQ(run("drag 712 384 812 484 0.5\n"), kStatusOk);
    // 0.5 s is 30 frames with one move each; down and up come on top.
    EXPECT_EQ(global("moves"), 30);
    EXPECT_EQ(frame(), 32u) << "down, 30 moves, up";
    const engine::Vec2 at = sprite(demo::kBallTag)->getPosition();
    EXPECT_NEAR(at.x, 812, 1e-3);
    EXPECT_NEAR(at.y, 484, 1e-3);

    // Goes back from where the ball now lies. With no moves the drag is just down and up, 2 frames
    // more: 32 + 2 = 34.
    EXPECT_EQ(run("drag 812 484 712 384 0\n"), kStatusOk);
    EXPECT_EQ(global("moves"), 30) << "a drag of no time has no moves";
    EXPECT_EQ(frame(), 34u);
}

TEST_F(DemoRun, SingleTouchEventsEachTakeAFrame) {
    EXPECT_EQ(run("down 712 384\nmove 722 394\nmove 732 404\nup 732 404\n"), kStatusOk);
    EXPECT_EQ(frame(), 4u);
    EXPECT_EQ(global("moves"), 2);
    // The ball ends where the last move was. The coordinates are whole numbers, which a float
    // holds exactly, so no tolerance is needed.
    EXPECT_EQ(sprite(demo::kBallTag)->getPosition(), (engine::Vec2{732, 404}));
}

TEST_F(DemoRun, PassingExpectationsLetTheScriptGoOn) {
    // Numbers compare by value, so 1.0 matches a count of 1, and a false global matches both the
    // word false and 0.
    EXPECT_EQ(run("expect scene DemoLayer\n"
                  "tap 712 384\n"
                  "expect global taps 1\n"
                  "expect global taps 1.0\n"
                  "expect global last_tapped ball\n"
                  "expect global in_background false\n"
                  "expect global in_background 0\n"
                  "wait 1\n"),
              kStatusOk)
        << err.str();
    // 2 frames for the tap and 60 for the wait. The expectations took none.
    EXPECT_EQ(frame(), 62u);
}

// A failed expectation stops the run at once with status 1 and a message naming the line.
TEST_F(DemoRun, FailedExpectationsStopWithStatusOne) {
    // The messages quote the expected text as it was written and the actual value as JSON, which
    // is why the empty string shows as two quotation marks. Words such as zero or no are not read
    // as 0 or false.
    const std::pair<const char*, const char*> cases[] = {
        {"expect scene TitleLayer", "s.txt:2: expected scene TitleLayer, the running scene is DemoLayer"},
        {"expect global taps 2", "s.txt:2: expected global taps to be 2, it is 0"},
        {"expect global taps zero", "s.txt:2: expected global taps to be zero, it is 0"},
        {"expect global nothing 1", "s.txt:2: there is no global nothing"},
        {"expect global in_background true", "s.txt:2: expected global in_background to be true, it is false"},
        {"expect global in_background 1", "s.txt:2: expected global in_background to be 1, it is false"},
        {"expect global in_background no", "s.txt:2: expected global in_background to be no, it is false"},
        {"expect global last_tapped star", "s.txt:2: expected global last_tapped to be star, it is \"\""},
    };
    for (const auto& [line, message] : cases) {
        // Gives each case a fresh director and demo. Otherwise the frames of earlier cases would
        // add up and the count of 6 below would hold only for the first.
        SetUp();
        EXPECT_EQ(run(std::string("wait 0.1\n") + line + "\nwait 1\n"), kStatusFailed) << line;
        EXPECT_EQ(err.str(), std::string(message) + "\n");
        EXPECT_EQ(frame(), 6u) << "nothing after the failure ran";
    }
}

TEST_F(DemoRun, GlobalsCompareNumbersNumericallyAndFloatsWithTheirRounding) {
    // 0.1f becomes about 0.100000001 when it is widened to a double, so a plain comparison with
    // 0.1 would fail. The match has to allow for the rounding of a float.
    hooks.globals = [] { return nlohmann::json{{"f", 0.1f}, {"big", 123456789}, {"list", {1, 2}}, {"none", nullptr}}; };
    EXPECT_EQ(run("expect global f 0.1\nexpect global big 123456789\nexpect global list [1,2]\n"
                  "expect global none null\n"),
              kStatusOk)
        << err.str();
    // As floats, 123456789 and 123456790 both round to 123456792, so a comparison that allowed
    // float rounding for integers would pass here.
    EXPECT_EQ(run("expect global big 123456790\n"), kStatusFailed) << "integers match exactly";
    EXPECT_EQ(run("expect global f 0.1000001\n"), kStatusFailed) << "a different float";
    // A game without this hook gets a clear message and a failure, not a call to an empty
    // function.
    hooks.globals = nullptr;
    EXPECT_EQ(run("expect global f 0.1\n"), kStatusFailed);
    EXPECT_EQ(err.str(), "s.txt:1: this game has no shared globals\n");
}

TEST_F(DemoRun, TheGameEndingStopsTheScriptWithStatusZero) {
    EXPECT_EQ(run("wait 0.1\n"
                  "# the back key ends the demo\n"
                  "key back\n"
                  "tap 312 384\n"
                  "expect scene Nothing\n"),
              kStatusOk);
    EXPECT_EQ(endedAt, 3);
    EXPECT_EQ(out.str(), "s.txt:3: the game ended; 2 later lines were not run\n");
    // The globals can still be read after the game has ended, since the director is reset only in
    // TearDown.
    EXPECT_EQ(global("taps"), 0) << "the tap after it did not run";
    // 6 frames for the wait and 1 for the key.
    EXPECT_EQ(frame(), 7u);
}

// A signal noted while a command runs (here from the frame hook, as the handler would) stops
// the run at the next frame, with the shell's status for that signal and the line.
TEST_F(DemoRun, AStopSignalEndsTheRunAtTheNextFrame) {
    for (const auto& [signal, status, name] : {std::tuple{SIGTERM, 143, "SIGTERM"}, std::tuple{SIGINT, 130, "SIGINT"}}) {
        // The request outlives a run, so the first round's signal would stop the second round at
        // once.
        clearStopSignal();
        // The director is not reset between the rounds, so frames are counted from here.
        const uint64_t start = frame();
        // The signal is copied under its own name because C++17 does not let a lambda capture a
        // structured binding directly.
        hooks.frame = [&, signal = signal] {
            engine::Director::instance().stepFrame();
            if (frame() == start + 10) requestStop(signal);
        };
        EXPECT_EQ(run("wait 0.1\nwait 60\ntap 312 384\nwait 1\n"), status);
        // The request came after the tenth step, and no further frame was run.
        EXPECT_EQ(frame(), start + 10);
        EXPECT_EQ(err.str(), "s.txt:2: stopped by " + std::string(name) + " at frame " + std::to_string(start + 10) +
                                 "; 2 later lines were not run\n");
        EXPECT_EQ(global("taps"), 0);
    }
    // The request is not part of the director or the fixture, so it must be cleared or it would
    // stop the first run of a later test.
    clearStopSignal();
}

TEST_F(DemoRun, OtherKeysDoNotEndTheGame) {
    EXPECT_EQ(run("key 13\nkey 0\n"), kStatusOk);
    // 0 means the script reached its end while the game was still running.
    EXPECT_EQ(endedAt, 0);
    EXPECT_FALSE(engine::Director::instance().hasEnded());
}

TEST_F(DemoRun, EndingDuringAWaitStopsTheClockThere) {
    // The demo ends on the back key; queue one and let a long wait deliver it.
    engine::Director::instance().keyReleased(engine::kKeyBack);
    EXPECT_EQ(run("wait 100\nwait 1\n"), kStatusOk);
    EXPECT_EQ(endedAt, 1);
    EXPECT_EQ(frame(), 1u);
}

TEST_F(DemoRun, BackgroundStopsGameTimeUntilForeground) {
    EXPECT_EQ(run("wait 0.5\n"
                  "background\n"
                  "expect global in_background true\n"
                  "wait 2\n"
                  "foreground\n"
                  "expect global in_background false\n"
                  "wait 0.5\n"),
              kStatusOk)
        << err.str();
    // 30 frames before the pause and 30 after it. The wait of 2 s in the background adds none of
    // its 120.
    EXPECT_EQ(frame(), 60u);
}

TEST_F(DemoRun, DumpWritesTheWholeSchema) {
    const std::string folder = tempFolder();
    const std::string path = folder + "/state.json";
    EXPECT_EQ(run("tap 312 384\ndump " + path + "\n"), kStatusOk) << err.str();
    std::ifstream in(path);
    const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(dump.is_object());
    std::vector<std::string> keys;
    for (const auto& [key, value] : dump.items()) keys.push_back(key);
    // The JSON library keeps the keys of an object sorted, so the expected list is in alphabetical
    // order and not in the order they were written.
    EXPECT_EQ(keys, (std::vector<std::string>{"audio", "frame", "globals", "input_enabled", "log", "messages",
                                              "scene", "time", "tree"}));
    // Both frames belong to the tap; the dump takes none.
    EXPECT_EQ(dump["frame"], 2);
    EXPECT_NEAR(dump["time"].get<double>(), 2.0 / 60, 1e-6);
    EXPECT_EQ(dump["scene"], "DemoLayer");
    EXPECT_EQ(dump["input_enabled"], true);
    EXPECT_EQ(dump["globals"]["taps"], 1);
    for (const char* key : {"music", "effects_volume", "effects"}) EXPECT_TRUE(dump["audio"].contains(key)) << key;
    EXPECT_TRUE(dump["messages"].is_array());
    EXPECT_TRUE(dump["log"].is_array());
    // The main layer is the first child of the scene, and the star is the first child of that
    // layer.
    const nlohmann::json& layer = dump["tree"]["children"][0];
    EXPECT_EQ(layer["class"], "DemoLayer");
    const nlohmann::json& star = layer["children"][0];
    EXPECT_EQ(star["type"], "Sprite");
    EXPECT_EQ(star["tag"], demo::kStarTag);
    // The tap just before has started the star's pop, and it is still running at the time of the
    // dump.
    EXPECT_EQ(star["actions"], 1);
    for (const char* key : {"picture", "x", "y", "scale_x", "scale_y", "rotation", "opacity", "visible", "z", "box"})
        EXPECT_TRUE(star.contains(key)) << key;
    std::remove(path.c_str());
    ::rmdir(folder.c_str());
}

TEST_F(DemoRun, DumpShowsTheLogAndHookedServices) {
    const std::string folder = tempFolder();
    const std::string path = folder + "/state.json";
    // Quiet keeps the warning off the console, but it is still recorded, and the dump reads that
    // record.
    engine::log::setQuiet(true);
    engine::log::warning("a warning for the dump");
    engine::log::setQuiet(false);
    hooks.messages = [] { return nlohmann::json::array({{{"title", "T"}, {"text", "X"}}}); };
    EXPECT_EQ(run("dump " + path + "\n"), kStatusOk) << err.str();
    std::ifstream in(path);
    const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    // The whole list must match. SetUp clears the log and the demo logs no problem as it starts,
    // so this is the single entry.
    EXPECT_EQ(dump["log"], nlohmann::json::parse(R"([{"level":"warning","message":"a warning for the dump"}])"));
    EXPECT_EQ(dump["messages"][0]["title"], "T");
    std::remove(path.c_str());
    ::rmdir(folder.c_str());
}

TEST_F(DemoRun, DumpIntoAMissingFolderFailsClearly) {
    const std::string folder = tempFolder();
    EXPECT_EQ(run("wait 0.1\ndump " + folder + "/missing/state.json\nwait 1\n"), kStatusFailed);
    // rfind with position 0 finds the text only at the very start, so it checks how the message
    // begins. The system's own error text comes after it and is checked next.
    EXPECT_EQ(err.str().rfind("s.txt:2: cannot write " + folder + "/missing/state.json: ", 0), 0u) << err.str();
    EXPECT_NE(err.str().find("No such file or directory"), std::string::npos) << err.str();
    // The 6 frames of the first wait; the failed dump kept the last wait from running.
    EXPECT_EQ(frame(), 6u);
    ::rmdir(folder.c_str());
}

TEST_F(DemoRun, TypeAndEnterGoToTheActiveTextField) {
    std::vector<std::string> typed;
    bool open = true;
    // The return value says whether a text field took the text. False makes the type command fail.
    hooks.typeText = [&](const std::string& text) {
        if (open) typed.push_back(text);
        return open;
    };
    // Reports whether the keyboard was open before closing it, so the first enter succeeds and a
    // second one fails.
    hooks.closeKeyboard = [&] {
        const bool was = open;
        open = false;
        return was;
    };
    EXPECT_EQ(run("type Anna Lee\ntype !\nenter\n"), kStatusOk) << err.str();
    // All of the text after the command arrives in one piece, with its inner space.
    EXPECT_EQ(typed, (std::vector<std::string>{"Anna Lee", "!"}));
    EXPECT_EQ(run("type more\n"), kStatusFailed);
    EXPECT_EQ(err.str(), "s.txt:1: type: no text field has the keyboard\n");
    EXPECT_EQ(run("enter\n"), kStatusFailed);
    EXPECT_EQ(err.str(), "s.txt:1: enter: no text field has the keyboard\n");
}

// These hooks are empty unless a test sets them. The commands must then fail with a message of
// their own, which differs from the one for a text field that is not active.
TEST_F(DemoRun, CommandsWithoutTheirServiceFail) {
    const std::pair<const char*, const char*> cases[] = {
        {"type x", "s.txt:1: text input is not available in this build\n"},
        {"enter", "s.txt:1: text input is not available in this build\n"},
        {"shot frame.png", "s.txt:1: screenshots are not available in this build\n"},
    };
    for (const auto& [line, message] : cases) {
        // The line has no newline at its end, and the last line of a script must be read without
        // one too.
        EXPECT_EQ(run(line), kStatusFailed) << line;
        EXPECT_EQ(err.str(), message);
    }
}

TEST_F(DemoRun, ShotHandsThePathToTheRendererAndReportsItsError) {
    std::vector<std::string> shots;
    // An empty string means the picture was written. Other text is the error, and the runner puts
    // the script name and line in front of it.
    hooks.shot = [&](const std::string& path) {
        shots.push_back(path);
        return path == "bad.png" ? std::string("cannot write bad.png: disk full") : std::string();
    };
    EXPECT_EQ(run("shot a/frame.png\nshot bad.png\nwait 1\n"), kStatusFailed);
    // The path is handed over as written, folder included. The first shot succeeded, so the script
    // went on to the second, where it stopped.
    EXPECT_EQ(shots, (std::vector<std::string>{"a/frame.png", "bad.png"}));
    EXPECT_EQ(err.str(), "s.txt:2: cannot write bad.png: disk full\n");
}

}  // namespace
}  // namespace tandelo::driver::test
