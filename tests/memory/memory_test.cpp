// Memory stays flat headless, whatever the number of frames: a still title for a minute, and
// every house of the map entered and left 20 times, end within a fixed margin of the memory they
// had after the first visit. The runs are the real binary at a small window (the memory that
// piles up is the GL driver's and the caches', not the pixels'), read through --frame-stats.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/SceneRouter.h"

namespace {

namespace fs = std::filesystem;

// How far memory may end above where it was after the first visit. Real growth is per frame or
// per visit, so a minute of frames or 19 more rounds (152 visits) go far past it; what stays
// below is one-off (pools of the GL driver filling up once, heaps settling).
constexpr long kMarginKb = 32 * 1024;

std::string slurp(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Memory : public ::testing::Test {
protected:
    void SetUp() override {
        const char* build = std::getenv("TANDELO_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        content = fs::path(build) / "content";
        if (!fs::is_directory(content)) GTEST_SKIP() << "no generated content in " << content;
        folder = fs::path(::testing::TempDir()) /
                 ("tandelo-memory-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(::getpid()));  // suites of other checkouts may run the same test at once
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs `script` and reads the resident memory (kB) and scene of every frame.
    void run(const std::string& script) {
        std::ofstream(folder / "script.txt") << script;
        // A small quarantine, so that the address sanitizer's delayed reuse of freed memory does
        // not read as growth.
        const std::string command = "cd '" + folder.string() + "' && ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:quarantine_size_mb=16\" '" +
                                    std::string(TANDELO_BINARY) + "' --script script.txt --window 320x240 --content '" +
                                    content.string() + "' --writable writable --frame-stats frames.txt >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(folder / "err.txt");
        std::ifstream frames(folder / "frames.txt");
        for (std::string line; std::getline(frames, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            uint64_t frame;
            double time, update, draw;
            std::string scene;
            long calls, binds, kb;
            words >> frame >> time >> scene >> update >> draw >> calls >> binds >> kb;
            residentAt[frame] = kb;
            scenes.push_back(scene);
        }
        ASSERT_FALSE(residentAt.empty());
    }
    // The frame a `dump` of the run wrote.
    uint64_t frameOfDump(const std::string& name) {
        return nlohmann::json::parse(slurp(folder / name)).at("frame").get<uint64_t>();
    }
    // Times the scene appeared (runs of frames in it).
    int visitsOf(const std::string& scene) const {
        int visits = 0;
        for (size_t i = 0; i < scenes.size(); ++i)
            if (scenes[i] == scene && (i == 0 || scenes[i - 1] != scene)) ++visits;
        return visits;
    }

    fs::path content, folder;
    std::map<uint64_t, long> residentAt;
    std::vector<std::string> scenes;
};

TEST_F(Memory, AMinuteOnTheStillTitleStaysFlat) {
    run("wait 2\ndump first.json\nwait 60\n");
    const long first = residentAt.at(frameOfDump("first.json"));
    EXPECT_LE(residentAt.rbegin()->second - first, kMarginKb)
        << "from " << first / 1024 << " MB after 2 s to " << residentAt.rbegin()->second / 1024 << " MB after 62 s";
}

TEST_F(Memory, EveryHouseEnteredAndLeftTwentyTimesEndsWhereTheFirstRoundDid) {
    // The round of the every_house scenario, played 20 times.
    const std::string tour = slurp(fs::path(TANDELO_SOURCE_DIR) / "tests/memory/scenarios/every_house.txt");
    const size_t begin = tour.find("# round begins\n"), end = tour.find("# round ends\n");
    ASSERT_TRUE(begin != std::string::npos && end != std::string::npos);
    const std::string round = tour.substr(begin, end - begin);
    std::string script = tour.substr(0, begin) + round + "dump first.json\n";
    for (int i = 1; i < 20; ++i) script += round;
    script += "dump last.json\n" + tour.substr(end);
    run(script);
    // Every level's first scene, 20 times for each level that opens with it.
    std::map<std::string, int> expected;
    for (int level = 1; level <= 8; ++level) expected[router::firstSceneOfLevel(level)] += 20;
    for (const auto& [scene, visits] : expected)
        EXPECT_GE(visitsOf(scene), visits) << scene << ": not every house was entered every round";
    const long first = residentAt.at(frameOfDump("first.json")), last = residentAt.at(frameOfDump("last.json"));
    EXPECT_LE(last - first, kMarginKb) << "from " << first / 1024 << " MB after the first round to " << last / 1024
                                       << " MB after the twentieth";
}

}  // namespace
