/*
 * Checks how a launch goes from options to exit status: bad input is refused before an application
 * is made, a good script runs on the application, and everything is torn down afterwards. The
 * fixture holds the options and hooks; a test changes them, writes a script if it needs one and
 * calls go. The counter appsMade shows whether the launch reached the application. The director is
 * shared by the whole process, so it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "tools/demo/demo_app.h"
#include "tools/driver/launcher.h"
#include "tools/driver/runner.h"

namespace tandelo::driver {
namespace {

// An application whose launch the test decides.
class TestApp : public engine::Application {
public:
    explicit TestApp(std::function<bool()> launch) : launch_(std::move(launch)) {}
    bool applicationDidFinishLaunching() override { return launch_(); }
private:
    std::function<bool()> launch_;
};

// The output streams are not cleared between launches. A test that calls go twice compares the
// text of both together.
class Launch : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().reset();
        engine::log::clearProblems();
        std::string pattern = ::testing::TempDir() + "tandelo-launch-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        options.headless = true;
        options.writable = folder + "/writable";
        // Tests that need a launch of their own replace this hook, and appsMade then no longer
        // counts.
        hooks.makeApplication = [this] {
            ++appsMade;
            return std::make_unique<demo::DemoApplication>();
        };
        hooks.driver.globals = demo::globals;
    }
    void TearDown() override {
        engine::Director::instance().reset();
        // Script files are deleted before their folder, since rmdir removes only empty folders.
        for (const std::string& f : files) std::remove(f.c_str());
        ::rmdir((folder + "/writable").c_str());
        ::rmdir(folder.c_str());
    }

    // Names the file by how many exist already (s0.txt, s1.txt), so one test can write several.
    // The path is kept for TearDown to delete.
    std::string script(const std::string& text) {
        const std::string path = folder + "/s" + std::to_string(files.size()) + ".txt";
        std::ofstream(path) << text;
        files.push_back(path);
        return path;
    }
    int go() { return launch(options, hooks, out, err); }

    std::string folder;
    std::vector<std::string> files;
    Options options;
    LaunchHooks hooks;
    int appsMade = 0;
    std::ostringstream out, err;
};

TEST_F(Launch, ABadScriptStopsBeforeTheGameStarts) {
    options.script = script("wait 1\nwait -2\n# fine\nfly 1 2\ndump x.json\n");
    EXPECT_EQ(go(), kStatusBadInput);
    EXPECT_EQ(err.str(), options.script + ":2: the time must not be negative\n" + options.script +
                             ":4: unknown command 'fly'\n");
    EXPECT_EQ(appsMade, 0);
    EXPECT_EQ(engine::Director::instance().getFrameCount(), 0u);
}

TEST_F(Launch, AMissingScriptIsBadInput) {
    options.script = folder + "/none.txt";
    EXPECT_EQ(go(), kStatusBadInput);
    EXPECT_EQ(err.str(), "tandelo: cannot read the script " + options.script + "\n");
    options.script = folder;  // a folder is no script either
    EXPECT_EQ(go(), kStatusBadInput);
    EXPECT_EQ(appsMade, 0);
}

TEST_F(Launch, RunsTheScriptOnTheApplicationAndTearsDown) {
    options.script = script("tap 312 384\nexpect global taps 1\nkey back\nwait 5\n");
    EXPECT_EQ(go(), kStatusOk) << err.str();
    EXPECT_EQ(out.str(), options.script + ":3: the game ended; 1 later line was not run\n");
    EXPECT_EQ(appsMade, 1);
    // The first run must leave nothing behind, because the same process launches the demo again
    // below.
    EXPECT_EQ(engine::Director::instance().getRunningScene(), nullptr);

    options.script = script("expect scene Elsewhere\n");
    EXPECT_EQ(go(), kStatusFailed);
    // The successful run wrote nothing to err, so this one message is all it holds.
    EXPECT_EQ(err.str(), options.script + ":1: expected scene Elsewhere, the running scene is DemoLayer\n");
}

TEST_F(Launch, TheSeedMakesRunsRepeatable) {
    std::vector<int> draws;
    hooks.makeApplication = [&] {
        // Draws during the launch itself, so the seed must be set before the application starts.
        // It takes one number from the engine's generator and one from std::rand, which covers
        // both.
        return std::make_unique<TestApp>([&] {
            draws.push_back(engine::random::uniformInt(0, 1 << 30));
            draws.push_back(std::rand());
            engine::Director::instance().runWithScene(engine::Scene::create());
            return true;
        });
    };
    options.script = script("wait 0\n");
    // Starts from an empty list, so each launch returns just its own two numbers.
    const auto drawWith = [&](std::optional<uint32_t> seed) {
        draws.clear();
        options.seed = seed;
        EXPECT_EQ(go(), kStatusOk);
        return draws;
    };
    const std::vector<int> first = drawWith(42);
    EXPECT_EQ(drawWith(42), first);
    EXPECT_NE(drawWith(43), first);
    EXPECT_EQ(drawWith(std::nullopt), drawWith(kDefaultHeadlessSeed)) << "headless runs repeat without --seed";
}

TEST_F(Launch, AGameThatFailsToStartIsAFailure) {
    // The application is made but its launch returns false, which must end in a failure and not in
    // the script being run.
    hooks.makeApplication = [] { return std::make_unique<TestApp>([] { return false; }); };
    options.script = script("wait 1\n");
    EXPECT_EQ(go(), kStatusFailed);
    EXPECT_EQ(err.str(), "tandelo: the game did not start\n");
}

TEST_F(Launch, WithoutAScriptTheGameRunsUntilItEnds) {
    hooks.makeApplication = [] {
        return std::make_unique<TestApp>([] {
            engine::Scene* scene = engine::Scene::create();
            // The game ends itself after 0.1 s. With no script to stop it, the run would otherwise
            // go on.
            scene->scheduleOnce([](float) { engine::Director::instance().end(); }, 0.1f, "end");
            engine::Director::instance().runWithScene(scene);
            return true;
        });
    };
    EXPECT_EQ(go(), kStatusOk);
    EXPECT_EQ(engine::Director::instance().getFrameCount(), 0u) << "torn down after the run";
}

TEST_F(Launch, AMissingContentFolderIsBadInput) {
    options.content = folder + "/no-content";
    options.script = script("wait 1\n");
    EXPECT_EQ(go(), kStatusBadInput);
    EXPECT_EQ(err.str(), "tandelo: --content: there is no folder " + options.content + "\n");
    EXPECT_EQ(appsMade, 0);
}

TEST_F(Launch, TheWindowNeedsItsFrontend) {
    // No window hook is set in the fixture, so the first launch must fail before it makes an
    // application.
    options.headless = false;
    EXPECT_EQ(go(), kStatusFailed);
    EXPECT_EQ(err.str(), "tandelo: the window frontend is not built yet; use --headless\n");
    EXPECT_EQ(appsMade, 0);

    Options seen;
    hooks.runWindow = [&](const Options& o, engine::Application& app) {
        seen = o;
        // 7 and 8 stand for success and failure of the launch. Getting 7 back shows that the
        // hook's own return value becomes the status.
        return app.applicationDidFinishLaunching() ? 7 : 8;
    };
    // Differs from the default of 1024, so finding it in the hook proves that the options were
    // handed over.
    options.windowWidth = 640;
    EXPECT_EQ(go(), 7);
    EXPECT_EQ(seen.windowWidth, 640);
    EXPECT_EQ(appsMade, 1);
}

TEST_F(Launch, TheHookAfterLaunchRunsOnceBeforeTheFirstFrame) {
    std::vector<uint64_t> framesSeen;
    hooks.afterLaunch = [&] { framesSeen.push_back(engine::Director::instance().getFrameCount()); };
    options.script = script("wait 0.1\n");
    EXPECT_EQ(go(), kStatusOk) << err.str();
    // A single entry means the hook ran once, and its value 0 means no frame had been stepped yet.
    EXPECT_EQ(framesSeen, std::vector<uint64_t>{0});
}

TEST_F(Launch, TheCommandLineRejectsBadOptionsAndShowsHelp) {
    // The error names the option --speed and not its value 2, so parsing stops at the first fault.
    EXPECT_EQ(runCommandLine("tandelo", {"--headless", "--speed", "2"}, hooks, out, err), kStatusBadInput);
    EXPECT_EQ(err.str(), "tandelo: unknown option --speed\nTry 'tandelo --help'.\n");
    EXPECT_EQ(runCommandLine("tandelo", {"--help"}, hooks, out, err), kStatusOk);
    EXPECT_EQ(out.str(), usage("tandelo"));
    EXPECT_EQ(appsMade, 0);
}

}  // namespace
}  // namespace tandelo::driver
