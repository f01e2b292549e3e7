// The scenario scripts under scenarios/, run by the headless driver's runner against the real
// title screen, level map and level, as the game binary runs them. Each frame the scenes are
// watched, so a script whose `expect` lines pass but that skips a step fails here: the stages
// seen, the voices in order, the choices applied, the puzzle, the board hung and its pixels.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "classroom_fixture.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "tools/driver/runner.h"

namespace classroom_test {
namespace {

class ClassroomScenarioTest : public ClassroomTest {
protected:
    void SetUp() override {
        ClassroomTest::SetUp();
        router::registerScene("MainScreen", &MainScreen::createScene);
        router::registerScene("LevelScreen", &LevelScreen::createScene);
        router::registerScene("Phase1_ClassCleanView", &Phase1_ClassCleanView::createScene);
        whichLevel = 4;  // as a new run starts: the map sets it
    }

    int run(const std::string& name, std::string& messages) {
        director().runWithScene(MainScreen::createScene());
        return runScript("tests/levels_classroom/scenarios/" + name, messages, [this] { watch(); });
    }

    void watch() {
        engine::Scene* scene = director().getRunningScene();
        engine::Layer* layer = scene ? scene->mainLayer() : nullptr;
        if (auto* cleaning = dynamic_cast<Phase1_ClassCleanView*>(layer)) {
            clean = cleaning;
            if (stages.empty() || stages.back() != cleaning->progress().stage) stages.push_back(cleaning->progress().stage);
        } else if (auto* decorating = dynamic_cast<Phase1_ClassDecorView*>(layer)) {
            room = decorating;
            if (decorating->boardOverlay()) overlaySeen = true;

        }
    }

    std::vector<int> stages;
    bool overlaySeen = false;
};

TEST_F(ClassroomScenarioTest, PlaythroughFromTheMapThroughCleaningAndDecorationBackToTheMap) {
    std::string why;
    if (!useRenderer(why)) GTEST_SKIP() << "no GL context: " << why;
    std::string messages;
    ASSERT_EQ(run("playthrough.txt", messages), tandelo::driver::kStatusOk) << messages;
    EXPECT_EQ(runningScene(), "LevelScreen");
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_TRUE(clean);
    const auto cleaned = clean->progress();
    EXPECT_EQ(cleaned.papersBinned, 6);
    EXPECT_EQ(cleaned.foodBinned, 5);
    EXPECT_EQ(cleaned.booksShelved, 4);
    EXPECT_EQ(cleaned.chairsRaised, 3);
    EXPECT_EQ(cleaned.patchesCleaned, 7);

    ASSERT_TRUE(room);
    const auto decorated = room->progress();
    EXPECT_EQ(decorated.wallDone + decorated.floorDone + decorated.deskDone, 3);
    EXPECT_EQ(decorated.puzzleDone, 1);
    EXPECT_EQ(decorated.boardOpened, 1);
    EXPECT_EQ(decorated.allDone, 1);
    EXPECT_EQ(room->wall()->getPicture()->fileName(), "P1_Wall5.png");
    EXPECT_EQ(room->floorSprite()->getPicture()->fileName(), "Phase1_Floor3.png");
    EXPECT_EQ(room->desk()->getPicture()->fileName(), "Phase1_Bench4.png");
    EXPECT_TRUE(overlaySeen);
    ASSERT_TRUE(room->paintedBoard());
    EXPECT_FALSE(isPaintOpen);
    EXPECT_FALSE(isBoardPainted);

    // The voices, in order: the cleaning's (the first instruction is cut short by the second:
    // the trash was out before it was due), then the decoration's.
    const std::vector<std::string> expected = {
        "lets cleanup the classroom first, before we start the classroom fun!.mp3",
        "2_and now, sort the books into the book shelf..mp3",
        "3_lets put these chairs into the right place.mp3",
        "4_clean the dust from the chairs and wipe up the floor.mp3",
        "wow! looks clean! now lets make everything in the classroom look more colorful.mp3",
        "1_color up the walls.mp3",
        "2_decorate the floor.mp3",
        "3_select a comfortable desk for the students.mp3",
        "all done! now you can enjoy your study in your classroom!.mp3",
    };
    std::vector<std::string> voices;
    for (const auto& effect : sound->effects())
        for (const std::string& v : expected)
            if (effect.file == v) voices.push_back(v);
    EXPECT_EQ(voices, expected);

    // The board: the white and red strokes crossing on it (wiped where they cross), the stroke
    // below it left out, and the rest of the picture see-through.
    engine::Image painted;
    std::string error;
    ASSERT_TRUE(engine::png::decodeFile(writtenPath("PaintedBoard.png"), painted, error)) << error;
    ASSERT_EQ(painted.width, 1024);
    ASSERT_EQ(painted.height, 768);
    auto rgba = [&](int x, int y) {
        const uint8_t* p = painted.at(x, painted.height - 1 - y);
        return std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(rgba(350, 330), (std::array<uint8_t, 4>{255, 255, 255, 255}));  // white, rising
    const auto red = rgba(350, 570);                                          // red, falling
    EXPECT_EQ(red[3], 255);
    EXPECT_GT(red[0], 150);
    EXPECT_LT(red[1], 60);
    const auto wiped = rgba(550, 450);  // the duster: the board shows again
    EXPECT_EQ(wiped[3], 255);
    EXPECT_GT(wiped[1], wiped[0]);
    EXPECT_EQ(rgba(500, 110)[3], 0);  // the stroke below the board
    EXPECT_EQ(rgba(70, 400)[3], 0);   // the chalk panel
    if (haveContent) {
        EXPECT_EQ(problems(), "");
    }
}

// The playthrough on a content folder with some of the level's files missing or broken: each
// is logged once, shows its placeholder (or stays silent), and the level still plays to its end.
// No renderer: the blackboard's pictures cannot be written, so no board is hung.
TEST_F(ClassroomScenarioTest, MissingAndBrokenFilesAreLoggedAndTheLevelPlaysToItsEnd) {
    if (!haveContent) GTEST_SKIP() << "no generated content";
    namespace fs = std::filesystem;
    const fs::path content = fs::path(writable) / "content";
    fs::create_directory(content);
    const std::vector<std::string> missing = {"P1_Alphabet_4.png", "Phase1_TableBook1.png", "2_decorate the floor.mp3"};
    const std::vector<std::string> broken = {"Phase1_Broom.png", "P1_Wall5.png", "broomDust (6).plist"};
    for (const auto& entry : fs::directory_iterator(contentFolder)) {
        const std::string name = entry.path().filename().string();
        if (std::count(missing.begin(), missing.end(), name)) continue;
        if (std::count(broken.begin(), broken.end(), name)) {
            std::ofstream(content / name) << "not what it says it is";
            continue;
        }
        fs::create_symlink(entry.path(), content / name);
    }
    engine::paths::setContentFolder(content.string());
    engine::log::clearProblems();

    std::string messages;
    const int status = run("playthrough.txt", messages);
    engine::paths::setContentFolder(contentFolder);
    ASSERT_EQ(status, tandelo::driver::kStatusOk) << messages;
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_TRUE(room);
    EXPECT_EQ(room->progress().allDone, 1);
    EXPECT_FALSE(room->paintedBoard());
    for (const auto& names : {missing, broken})
        for (const std::string& name : names) {
            int lines = 0;
            for (const auto& problem : engine::log::problems()) lines += problem.message.find(name) != std::string::npos;
            EXPECT_EQ(lines, 1) << name << "\n" << problems();
        }
}

TEST_F(ClassroomScenarioTest, TheBackKeyMidCleaningLeavesForTheMap) {
    std::string messages;
    ASSERT_EQ(run("back_key.txt", messages), tandelo::driver::kStatusOk) << messages;
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages.back(), 2);
    EXPECT_EQ(clean->progress().booksShelved, 1);
    EXPECT_EQ(runningScene(), "LevelScreen");
}

}  // namespace
}  // namespace classroom_test
