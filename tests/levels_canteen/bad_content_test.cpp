// Missing and broken content files of the level: each is logged once, a placeholder stands in
// for it, and the level still plays from the counter to the level map.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "canteen_fixture.h"
#include "engine/fx/emitter.h"

namespace canteen_test {
namespace {

namespace fs = std::filesystem;

class BadContentTest : public CanteenTest {
protected:
    // A content folder of links to the generated files, with these left out or broken.
    void SetUp() override {
        CanteenTest::SetUp();
        if (!haveContent) GTEST_SKIP() << "no generated content";
        folder = fs::temp_directory_path() / ("tandelo-canteen-bad-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(contentFolder)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || missing.count(name)) continue;
            if (broken.count(name)) {
                std::ofstream(folder / name) << "not what the name says";
                continue;
            }
            fs::create_symlink(entry.path(), folder / name);
        }
        engine::paths::setContentFolder(folder.string());
        engine::log::clearProblems();
    }
    void TearDown() override {
        CanteenTest::TearDown();
        if (!folder.empty()) fs::remove_all(folder);
        if (haveContent) engine::paths::setContentFolder(contentFolder);
    }

    // How many logged problems name this file.
    static int problemsAbout(const std::string& name) {
        int n = 0;
        for (const auto& problem : engine::log::problems()) n += problem.message.find(name) != std::string::npos;
        return n;
    }

    fs::path folder;
    const std::set<std::string> missing = {"Phase6_Chinni.png", "Phase6_DressingUse2.png", "smokeBurn.plist"};
    const std::set<std::string> broken = {"Phase6_Pan.png", "Phase6_Tikki3.png", "fireWider.plist",
                                          "boy-1.json", "boy-2.json", "boy-3.json", "girl-2.json"};
};

TEST_F(BadContentTest, EachBadFileIsLoggedOnceAndTheLevelStillPlaysToTheMap) {
    start();
    const std::string child = counter->childName() + ".json";
    EXPECT_FALSE(counter->child()->isLoaded());
    until(6.5f);
    openStation();
    Station* s = station();
    EXPECT_TRUE(s->pan()->getPicture()->isPlaceholder());
    EXPECT_TRUE(s->grater()->getPicture()->isPlaceholder());
    EXPECT_TRUE(s->platePatty()->getPicture()->isPlaceholder());
    EXPECT_FALSE(s->flame()->isLoaded());
    EXPECT_FALSE(s->smoke()->isLoaded());
    playStation();
    seconds(4.0f);
    EXPECT_EQ(runningScene(), "LevelScreen");
    EXPECT_FALSE(isCookView);

    for (const char* name : {"Phase6_Chinni.png", "Phase6_Pan.png", "Phase6_Tikki3.png", "fireWider.plist",
                             "smokeBurn.plist", "Phase6_DressingUse2.png"})
        EXPECT_EQ(problemsAbout(name), 1) << name;
    // The child is logged when it is made and never again, though it idles and claps.
    EXPECT_EQ(problemsAbout(child), 1);
    EXPECT_EQ(int(engine::log::problems().size()), 7);
}

}  // namespace
}  // namespace canteen_test
