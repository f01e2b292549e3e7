// The scenario forms of the window and of recordings: seed, press, hold, cancel, erase,
// expect window and quoted text; and a script's seed starting the run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "tools/driver/launcher.h"
#include "tools/driver/options.h"
#include "tools/driver/runner.h"
#include "tools/driver/script.h"

namespace tandelo::driver {
namespace {

// The script mixes a comment, a seed and six commands, so that what becomes a command can be told
// from what does not.
TEST(WindowForms, AreReadWithTheirArguments) {
    const ParseResult r = parseScript(
        "# recorded\n"
        "seed 4242\n"
        "press f11\n"
        "hold escape 3\n"
        "cancel 10 20.5\n"
        "erase\n"
        "expect window fullscreen\n"
        "type \"  a #b \\\"c\\\" \\\\ \"  # the quotes keep the ends\n",
        "r.txt");
    ASSERT_TRUE(r.ok()) << r.errors[0].message;
    // The seed is kept on the script itself and is not a command, which is why eight lines give
    // only six commands.
    EXPECT_EQ(r.script.seed, 4242u);
    const auto& c = r.script.commands;
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].kind, CommandKind::Press);
    EXPECT_EQ(c[0].text, "f11");
    EXPECT_EQ(c[1].kind, CommandKind::Hold);
    EXPECT_EQ(c[1].text, "escape");
    // For hold, the key goes into text and the seconds into numbers.
    EXPECT_EQ(c[1].numbers, std::vector<double>{3});
    EXPECT_EQ(c[2].kind, CommandKind::Cancel);
    EXPECT_EQ(c[2].numbers, (std::vector<double>{10, 20.5}));
    EXPECT_EQ(c[3].kind, CommandKind::Erase);
    EXPECT_EQ(c[4].kind, CommandKind::ExpectWindow);
    EXPECT_EQ(c[4].text, "fullscreen");
    EXPECT_EQ(c[5].kind, CommandKind::Type);
    // Between the quotes # is plain text and the spaces at both ends stay; after the closing quote
    // # starts a comment again.
    EXPECT_EQ(c[5].text, "  a #b \"c\" \\ ");
    // Lines count from 1 and include the comment and the seed, so messages point at the place in
    // the file.
    EXPECT_EQ(c[5].line, 8);
}

TEST(WindowForms, BadLinesSayWhatIsWrong) {
    // Pairs of a line and its exact message. Key names are case-sensitive, empty quotes count as a
    // missing argument, and 4294967296 is one more than 32 bits can hold.
    const std::pair<const char*, const char*> bad[] = {
        {"press", "wrong number of arguments: expected \"press KEY\""},
        {"press tab", "unknown key 'tab' (escape, backspace, return or f11)"},
        {"press Escape", "unknown key 'Escape' (escape, backspace, return or f11)"},
        {"hold escape", "wrong number of arguments: expected \"hold KEY SECONDS\""},
        {"hold escape -1", "the time must not be negative"},
        {"hold escape 3s", "'3s' is not a number"},
        {"cancel 1", "wrong number of arguments: expected \"cancel X Y\""},
        {"erase 2", "wrong number of arguments: expected \"erase\""},
        {"expect window big", "expected \"expect window fullscreen\" or \"expect window windowed\""},
        {"type \"open", "the quoted text has no closing quote"},
        {"type \"a\\n\"", "inside quotes only \\\" and \\\\ are escapes"},
        {"type \"a\" b", "nothing but a comment may follow the quoted text"},
        {"type \"\"", "wrong number of arguments: expected \"type TEXT\""},
        {"seed", "wrong number of arguments: expected \"seed N\""},
        {"seed -1", "the seed must be a whole number from 0 to 4294967295"},
        {"seed 4294967296", "the seed must be a whole number from 0 to 4294967295"},
    };
    for (const auto& [line, message] : bad) {
        const ParseResult r = parseScript(std::string(line) + "\n", "bad.txt");
        // Exactly one error for each line: the first fault must not bring a second message with
        // it.
        ASSERT_EQ(r.errors.size(), 1u) << line;
        EXPECT_EQ(r.errors[0].message, message) << line;
    }
    // The seed holds from the start, so it may only come first, and once.
    for (const char* text : {"wait 1\nseed 3\n", "seed 3\nseed 4\n"}) {
        const ParseResult r = parseScript(text, "late.txt");
        ASSERT_EQ(r.errors.size(), 1u) << text;
        // In both scripts the second line is at fault: once a seed after a command, once a second
        // seed, and both get the same message.
        EXPECT_EQ(r.errors[0].line, 2);
        EXPECT_EQ(r.errors[0].message, "seed must come before every other command");
    }
}

// An application that draws from the random engine as it launches.
class Drawing : public engine::Application {
public:
    explicit Drawing(std::vector<int>& draws) : draws_(draws) {}
    bool applicationDidFinishLaunching() override {
        // With about a billion possible values, two different seeds are most unlikely to draw the
        // same number, so the draw tells which seed was in force.
        draws_.push_back(engine::random::uniformInt(0, 1 << 30));
        engine::Director::instance().runWithScene(engine::Scene::create());
        return true;
    }

private:
    // A reference to the test's own vector: the application is handed over to launch(), and the
    // draws must still be readable after it.
    std::vector<int>& draws_;
};

TEST(WindowForms, AScriptsSeedStartsTheRunUnlessTheCommandLineGivesOne) {
    std::string folder = ::testing::TempDir() + "tandelo-seed-XXXXXX";
    // mkdtemp replaces the X's in place, so the string then holds the real folder's name.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    std::vector<int> draws;
    LaunchHooks hooks;
    hooks.makeApplication = [&] { return std::make_unique<Drawing>(draws); };
    const auto run = [&](const std::string& text, std::optional<uint32_t> seed) {
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before launch() reads it. Each run overwrites the last one's script.
        std::ofstream(folder + "/s.txt") << text;
        Options options;
        options.headless = true;
        options.script = folder + "/s.txt";
        options.writable = folder;
        options.seed = seed;
        std::ostringstream out, err;
        // The director keeps its state between launches, so each run starts from a reset one.
        engine::Director::instance().reset();
        EXPECT_EQ(launch(options, hooks, out, err), kStatusOk) << err.str();
        // A launch adds one draw, so the last entry belongs to this run.
        return draws.back();
    };
    // The yardstick: seed 42 from the command line, with none in the script.
    const int seeded42 = run("wait 0\n", 42);
    EXPECT_EQ(run("seed 42\nwait 0\n", std::nullopt), seeded42);
    EXPECT_NE(run("seed 42\nwait 0\n", 43), seeded42);
    // The line before shows only that 42 was not used; this one shows that the command line's 43
    // was. Each run is complete in itself, so it does not matter which of the two goes first.
    EXPECT_EQ(run("seed 42\nwait 0\n", 43), run("wait 0\n", 43));
    engine::Director::instance().reset();
    // rmdir removes only an empty folder, so the script has to go first.
    std::remove((folder + "/s.txt").c_str());
    ::rmdir(folder.c_str());
}

TEST(WindowOptions, FullScreenKioskAndRecord) {
    // --record takes its file after an equals sign, as here, or as the next argument, as in the
    // refused pairs below.
    const OptionsResult window = parseOptions({"--kiosk", "--fullscreen", "--record=session.txt"});
    ASSERT_TRUE(window.ok()) << window.error;
    EXPECT_TRUE(window.options.kiosk);
    EXPECT_TRUE(window.options.fullscreen);
    EXPECT_EQ(window.options.record, "session.txt");
    // A recording is of the window; a headless run may take the kiosk (to test its gate).
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--record", "r.txt", "--headless"},
                                                std::vector<std::string>{"--script", "s.txt", "--record", "r.txt"}})
        EXPECT_EQ(parseOptions(args).error,
                  "--record writes down a session in the window; it cannot go with --headless or --script");
    EXPECT_TRUE(parseOptions({"--kiosk", "--headless"}).ok());
    // A switch given a value is refused, not read as switched on.
    EXPECT_EQ(parseOptions({"--kiosk=yes"}).error, "--kiosk takes no value");
    // The usage text must tell how to get out of the kiosk, since the close button does nothing
    // there.
    EXPECT_NE(usage("tandelo").find("holding Esc"), std::string::npos);
}

}  // namespace
}  // namespace tandelo::driver
