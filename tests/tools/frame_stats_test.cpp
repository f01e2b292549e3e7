// --frame-stats: the per-frame file, its summary, and how the command line takes the option.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/demo/demo_app.h"
#include "tools/driver/frame_stats.h"
#include "tools/driver/launcher.h"
#include "tools/driver/runner.h"

namespace tandelo::driver {
namespace {

// A file that cannot be opened gives no lines, and a newline at the very end adds no empty one.
std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Launches the demo with frame statistics going to a file in a temporary folder. The costs of
// drawing come from a hook, so the counts in the file are known in advance.
class FrameStatsRun : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().reset();
        std::string pattern = ::testing::TempDir() + "tandelo-stats-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        options.headless = true;
        options.writable = folder + "/writable";
        options.frameStats = folder + "/frames.txt";
        // The counter tells a test whether a launch got as far as making the application.
        hooks.makeApplication = [this] {
            ++appsMade;
            return std::make_unique<demo::DemoApplication>();
        };
        // A frontend that says each frame drew for 0.25 ms with 3 draw calls and 2 binds, and
        // held 5 MB of textures.
        hooks.driver.frameCost = [] { return FrameCost{0.25, 3, 2, 5u << 20}; };
    }
    void TearDown() override {
        engine::Director::instance().reset();
        // The files go first because rmdir removes only empty folders.
        std::remove(options.frameStats.c_str());
        std::remove((folder + "/s.txt").c_str());
        ::rmdir((folder + "/writable").c_str());
        ::rmdir(folder.c_str());
    }
    int run(const std::string& text) {
        options.script = folder + "/s.txt";
        std::ofstream(options.script) << text;
        return launch(options, hooks, out, err);
    }

    std::string folder;
    Options options;
    LaunchHooks hooks;
    int appsMade = 0;
    std::ostringstream out, err;
};

TEST_F(FrameStatsRun, EveryFrameThatRanHasItsLineAndTheSummaryFollows) {
    // 6 frames, 6 while paused (not counted: nothing ran), a tap's 2, then 6 more.
    ASSERT_EQ(run("wait 0.1\nbackground\nwait 0.1\nforeground\ntap 10 10\nwait 0.1\n"), kStatusOk) << err.str();
    const std::vector<std::string> lines = linesOf(options.frameStats);
    // One header line, then 6 + 2 + 6 = 14 frames. The 6 frames' worth of waiting in the
    // background adds no line.
    ASSERT_EQ(lines.size(), 1u + 14u);
    EXPECT_EQ(lines[0], FrameStats::kHeader);
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> w = wordsOf(lines[i]);
        ASSERT_EQ(w.size(), 9u) << lines[i];
        // Frame numbers run on without a gap across the pause, so the line number is also the
        // frame number.
        EXPECT_EQ(w[0], std::to_string(i));
        EXPECT_NEAR(std::stod(w[1]), double(i) / 60.0, 1e-4);
        EXPECT_EQ(w[2], "DemoLayer");
        // Timings differ from run to run, so they are only checked against bounds. The counts that
        // follow come from the hook and must match exactly.
        EXPECT_GE(std::stod(w[3]), 0.0);
        EXPECT_LE(std::stod(w[4]), 0.25);
        EXPECT_EQ(w[5], "3");
        EXPECT_EQ(w[6], "2");
        EXPECT_GT(std::stoull(w[7]), 0u) << "resident memory";
        EXPECT_EQ(w[8], "5120") << "GPU storage, kB";
    }
    // All frames have 3 draw calls, and a tie for the worst goes to the earliest: frame 1, at 1 /
    // 60 s, printed as 0.02.
    const std::string summary = out.str();
    EXPECT_NE(summary.find("frame stats: 14 frames in " + options.frameStats + "\n"), std::string::npos) << summary;
    for (const char* figure : {"frame ms (update + draw): median ", "update ms: median ", "draw ms: median ",
                               "draw calls: median 3, p99 3, worst 3 at frame 1 (0.02 s, DemoLayer)",
                               "resident MB: median ", "GPU storage MB: median "})
        EXPECT_NE(summary.find(figure), std::string::npos) << figure << "\n" << summary;
}

TEST_F(FrameStatsRun, AFileThatCannotBeMadeStopsBeforeTheGameStarts) {
    // Nothing creates the folder "missing", so the file cannot be opened.
    options.frameStats = folder + "/missing/frames.txt";
    EXPECT_EQ(run("wait 1\n"), kStatusBadInput);
    EXPECT_EQ(err.str(), "tandelo: --frame-stats: cannot write " + options.frameStats + "\n");
    EXPECT_EQ(appsMade, 0);
}

TEST(FrameStatsOption, NeedsAScript) {
    EXPECT_EQ(parseOptions({"--headless", "--frame-stats", "f.txt"}).error, "--frame-stats needs --script");
    const OptionsResult r = parseOptions({"--script", "a.txt", "--frame-stats=f.txt"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.frameStats, "f.txt");
}

// Feeds FrameStats made-up samples, without a game, so that each figure of the summary can be
// worked out by hand.
TEST(FrameStatsSummary, MedianNinetyNinthPercentileAndTheWorstFrameWithItsScene) {
    FrameStats stats;
    std::string error;
    // The process id keeps test processes that run at the same time from sharing the file.
    const std::string path = ::testing::TempDir() + "tandelo-summary-" + std::to_string(::getpid()) + ".txt";
    ASSERT_TRUE(stats.open(path, error)) << error;
    // Frames 1..200: update ms = frame / 10, except frame 150, the worst, in another scene.
    for (uint64_t f = 1; f <= 200; ++f) {
        FrameSample s;
        s.frame = f;
        s.time = double(f) / 60;
        // The one slow frame has its own scene name, which shows that the summary names the scene
        // of the worst frame and not the last one seen.
        s.scene = f == 150 ? "Busy" : "Calm";
        s.updateMs = f == 150 ? 90.0 : double(f) / 10;
        s.drawMs = 1;
        // Counts go round from 0 to 6. Sorted, the values 0, 1 and 2 fill the first 86 places and
        // 3 goes up to the 115th, so the 100th is 3; the 198th is 6, first reached at frame 6.
        s.drawCalls = f % 7;
        s.textureBinds = 1;
        // Goes round 101, 102 and 100 MB from frame 1. The peak of 102 is first reached at frame
        // 2, and frame 200 ends on 102 because 200 % 3 is 2.
        s.residentKb = 1024 * (100 + f % 3);
        // The lower half is exactly 100 frames, so the median, the 100th value, is still 20 MB. An
        // average of the two middle values would give 35.
        s.gpuKb = f <= 100 ? 20 * 1024 : 50 * 1024;  // a scene that holds more from frame 101
        stats.add(s);
    }
    ASSERT_TRUE(stats.close(error)) << error;
    // 200 samples and the header line. The file is closed first, so that all lines are on disk
    // when it is read.
    EXPECT_EQ(linesOf(path).size(), 201u);
    std::ostringstream out;
    // The summary is written after the file has been closed, so it must not depend on the file
    // being open.
    stats.writeSummary(out);
    // Sorted update times: 0.1 .. 20.0 without 15.0, then 90: the 100th is 10.0, the 198th 19.9.
    EXPECT_EQ(out.str(),
              "frame stats: 200 frames in " + path + "\n"
              "  frame ms (update + draw): median 11.00, p99 20.90, worst 91.00 at frame 150 (2.50 s, Busy)\n"
              "  update ms: median 10.00, p99 19.90, worst 90.00 at frame 150 (2.50 s, Busy)\n"
              "  draw ms: median 1.00, p99 1.00, worst 1.00 at frame 1 (0.02 s, Calm)\n"
              "  draw calls: median 3, p99 6, worst 6 at frame 6 (0.10 s, Calm)\n"
              "  texture binds: median 1, p99 1, worst 1 at frame 1 (0.02 s, Calm)\n"
              "  resident MB: median 101.0, p99 102.0, peak 102.0 at frame 2 (0.03 s, Calm); first 101.0, last 102.0\n"
              "  GPU storage MB: median 20.0, p99 50.0, peak 50.0 at frame 101 (1.68 s, Calm); first 20.0, last 50.0\n");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace tandelo::driver
