// The monkey's pieces: what it reads from a tree, the lines it writes, the soak's verdicts on
// sessions that crash, hang, draw a sanitizer report or log, and a real session that replays
// through the game binary to the state it reached.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/driver/script.h"
#include "tools/monkey/player.h"
#include "tools/monkey/soak.h"
#include "tools/monkey/view.h"

namespace tandelo::monkey {
namespace {

namespace fs = std::filesystem;

nlohmann::json node(const std::string& type, std::vector<float> box, nlohmann::json extra = {},
                    std::vector<nlohmann::json> children = {}) {
    nlohmann::json n = {{"type", type}, {"box", box}, {"visible", true}, {"opacity", 255}};
    if (extra.is_object()) n.update(extra);
    n["children"] = children;
    return n;
}

// A title-like scene: a background, a play button, a hidden panel with a button inside, a
// transparent sprite, one off the window, and a game layer class.
nlohmann::json titleTree() {
    return node("Scene", {0, 0, 1024, 768}, {},
                {node("Layer", {0, 0, 1024, 768}, {{"class", "MainScreen"}},
                      {node("Sprite", {0, 0, 1024, 768}, {{"picture", "MainScreen_Bg.png"}}),
                       node("Sprite", {600, 250, 128, 86}, {{"picture", "MainScreen_Play.png"}}),
                       node("Layer", {0, 0, 1024, 768}, {{"class", "setting_penal"}, {"visible", false}},
                            {node("Sprite", {10, 10, 50, 50}, {{"picture", "Home.png"}})}),
                       node("Sprite", {100, 100, 50, 50}, {{"picture", "ghost.png"}, {"opacity", 0}}),
                       node("Sprite", {100, 900, 50, 50}, {{"picture", "LS_House6.png"}})})});
}

TEST(MonkeyView, ReadsWhatCanBeTouchedAndTheClassesOnShow) {
    const View view = readView(titleTree(), "MainScreen", 1024, 768);
    std::vector<std::string> pictures;
    for (const Target& t : view.targets) pictures.push_back(t.picture);
    EXPECT_EQ(pictures, (std::vector<std::string>{"MainScreen_Bg.png", "MainScreen_Play.png"}))
        << "hidden subtrees, transparent sprites and boxes off the window are left out";
    EXPECT_EQ(view.classes, (std::set<std::string>{"MainScreen"}));
    ASSERT_NE(view.withPicture("LS_House6.png"), nullptr) << "found by its picture, off the window too";
    EXPECT_EQ(view.withPicture("LS_House6.png")->centreY(), 925);
    EXPECT_EQ(view.withPicture("Home.png"), nullptr);
}

// Whatever it plays, every line is one a script holds, and the title never gets the back key
// (which would end the game).
TEST(MonkeyPlayer, WritesOnlyGoodLinesAndSparesTheTitleTheBackKey) {
    const View title = readView(titleTree(), "MainScreen", 1024, 768);
    View level = title;
    level.scene = "Phase8_PlayGroundCleanup";
    std::set<std::string> commands;
    for (const int aim : {0, 6}) {
        Player player(42 + aim, aim);
        for (int i = 0; i < 3000; ++i) {
            const bool onTitle = i % 2 == 0;
            for (const std::string& line : player.next(onTitle ? title : level, i % 7 == 0)) {
                const driver::ParseResult parsed = driver::parseScript(line, "m.txt");
                ASSERT_TRUE(parsed.ok()) << line << ": " << parsed.errors[0].message;
                ASSERT_EQ(parsed.script.commands.size(), 1u) << line;
                const std::string command = line.substr(0, line.find(' '));
                commands.insert(command);
                if (onTitle) {
                    EXPECT_TRUE(command != "key" && command != "press") << line;
                }
            }
        }
    }
    for (const char* c : {"tap", "drag", "down", "move", "up", "cancel", "wait", "key", "press", "background",
                          "foreground", "type", "erase", "enter"})
        EXPECT_TRUE(commands.count(c)) << "the monkey never wrote " << c;
}

// In the puzzle room, levels 4 and 7 go on through the thinking bubbles (each of them), other
// levels' players do not single them out.
TEST(MonkeyPlayer, HeadsThroughThePuzzleRoomsBubblesInLevels4And7) {
    const nlohmann::json room = node(
        "Scene", {0, 0, 1024, 768}, {},
        {node("Layer", {0, 0, 1024, 768}, {{"class", "Phase4_MainRoom"}},
              {node("Sprite", {0, 0, 1024, 768}, {{"picture", "P4_Bg.png"}}),
               node("Sprite", {180, 120, 120, 100}, {{"picture", "P4_thinking-popup.png"}}),
               node("Sprite", {660, 170, 120, 100}, {{"picture", "P4_thinking-popup.png"}})})});
    const View view = readView(room, "Phase4_MainRoom", 1024, 768);
    for (const int level : {4, 7, 5}) {
        Player player(9, level);
        std::set<int> bubblesTapped;
        int taps = 0;
        for (int i = 0; i < 400; ++i) {
            const std::vector<std::string> lines = player.next(view, false);
            if (lines.size() != 2 || lines[1] != "wait 1" || lines[0].rfind("tap ", 0) != 0) continue;
            ++taps;
            bubblesTapped.insert(std::stof(lines[0].substr(4)) < 512 ? 0 : 1);
        }
        SCOPED_TRACE(level);
        if (level == 5) {
            EXPECT_EQ(taps, 0);
        } else {
            EXPECT_GT(taps, 60) << "about one gesture in four";
            EXPECT_EQ(bubblesTapped.size(), 2u);
        }
    }
}

// Children that stand in for sessions, to see what the soak makes of each way a session ends.
class SoakVerdicts : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tandelo_monkey_test_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A child that writes a script line (and a time note), then does `then` (shell).
    std::string child(const std::string& then) {
        const std::string path = (folder / "child.sh").string();
        std::ofstream(path) << "#!/bin/sh\n"
                               "while [ \"$1\" != --script ]; do shift; done\n"
                               "printf 'seed 1\\n# 12.00 s: Fake\\ntap 1 2\\n' > \"$2\"\n"
                               "echo 'monkey reached: Fake Phase6_CanteenView'\n"
                            << then << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }

    int soakWith(const std::string& self, std::string& report) {
        SoakOptions o;
        o.levels = {3};
        o.minutes = 0.2;  // one session of 12 s is enough
        o.sessionMinutes = 0.2;
        o.hangSeconds = 2;
        o.out = (folder / "out").string();
        o.self = self;
        std::ostringstream summary;
        const int status = soak(o, summary);
        report = summary.str();
        return status;
    }

    fs::path folder;
};

TEST_F(SoakVerdicts, EachWayASessionGoesWrongIsAFindingWithItsSeedAndScript) {
    struct Case {
        const char* then;
        const char* finding;  // "" for a clean session
    };
    const Case cases[] = {
        {"exit 0", ""},
        {"kill -SEGV $$", "crash: killed by signal 11 after line 3"},
        {"exit 1", "crash: exit status 1 after line 3"},
        {"sleep 60", "hang: no new line for 2 s after line 3"},
        {"echo '==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1' >&2; exit 1",
         "sanitizer report: ==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1 (after line 3)"},
        {"echo 'x.cpp:3:5: runtime error: signed integer overflow' >&2; exit 1",
         "sanitizer report: x.cpp:3:5: runtime error: signed integer overflow"},
        {"echo 'monkey finding: s.txt:3: log error: picture gone' >&2; exit 0", "log: s.txt:3: log error: picture gone"},
        {"echo 'monkey finding: s.txt:3: stuck: input has been off for 45 s in Fake' >&2; exit 0",
         "stuck: s.txt:3: stuck: input has been off for 45 s in Fake"},
        {"echo 'monkey reached: Fake LevelScreen'; exit 0", "unreached: level 3 never reached Phase6_CanteenView"},
    };
    for (const Case& c : cases) {
        std::string report;
        const int status = soakWith(child(c.then), report);
        SCOPED_TRACE(c.then);
        EXPECT_EQ(status, *c.finding ? 1 : 0) << report;
        EXPECT_NE(report.find("level 3: 0.2 min in 1 sessions"), std::string::npos) << report;
        EXPECT_NE(report.find("reached: Fake"), std::string::npos) << report;
        if (!*c.finding) {
            EXPECT_NE(report.find("no findings"), std::string::npos) << report;
            continue;
        }
        EXPECT_NE(report.find(c.finding), std::string::npos) << report;
        EXPECT_NE(report.find("seed 3001, script " + (folder / "out/level-3/seed-3001.txt").string()), std::string::npos)
            << report;
    }
}

// A real session on the game (sanitizer build, drawn headless) replays through the game binary
// to the very state it reached: the expectations the monkey writes at the end hold.
TEST(MonkeySession, ReplaysThroughTheGameBinaryToTheStateItReached) {
    const char* build = std::getenv("TANDELO_BUILD_DIR");
    if (!build || !fs::is_directory(std::string(build) + "/content")) GTEST_SKIP() << "needs the generated content";
    const fs::path folder = fs::temp_directory_path() / ("tandelo_monkey_replay_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "w1");
    fs::create_directories(folder / "w2");
    const std::string script = (folder / "s.txt").string();
    const std::string play = std::string(TANDELO_MONKEY) + " play --level 8 --seed 5 --seconds 25 --script " + script +
                             " --writable " + (folder / "w1").string() + " >" + (folder / "play.out").string() + " 2>&1";
    ASSERT_EQ(std::system(play.c_str()), 0);
    std::ifstream in(script);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_NE(text.str().find("expect global whichLevel"), std::string::npos) << text.str();
    EXPECT_TRUE(fs::is_directory(folder / "w1" / "album")) << "saved pictures have a folder of the session's own";
    const std::string replay = std::string(TANDELO_BINARY) + " --headless --script " + script + " --writable " +
                               (folder / "w2").string() + " >" + (folder / "replay.out").string() + " 2>&1";
    const int status = std::system(replay.c_str());
    std::ifstream log(folder / "replay.out");
    std::stringstream said;
    said << log.rdbuf();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said.str();
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tandelo::monkey
