// The scenario scripts under scenarios/, run by the headless driver's runner against the real
// title screen, level map and level, as the game binary runs them. Each frame the level's stage
// and the sounds are watched, so a script that only looks right (its `expect scene` lines pass)
// but skips a stage fails here.
#include "playground_fixture.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "tools/driver/runner.h"

namespace playground_test {
namespace {

constexpr const char* kInstructions[] = {
    "move the trash into the trash can.mp3",
    "now wipe up the dust.mp3",
    "let us cut the grass.mp3",
    "clean up the dust from the rides.mp3",
    "now, let us fix the broken rides.mp3",
    "wow! well done! the playground is now ready to play for kids!.mp3",
};

class ScenarioTest : public PlaygroundTest {
protected:
    void SetUp() override {
        PlaygroundTest::SetUp();
        router::registerScene("MainScreen", &MainScreen::createScene);
        router::registerScene("LevelScreen", &LevelScreen::createScene);
        whichLevel = 4;  // as a new run starts: the map sets it
        stages.clear();
    }

    // Runs scenarios/<name> from the title screen; fills `stages` (each stage the level was seen
    // in, in order) and keeps the last level layer seen in `level`.
    int runScript(const std::string& name, std::string& messages) {
        director().runWithScene(MainScreen::createScene());
        return SceneTest::runScript("tests/levels_playground/scenarios/" + name, messages, [this] { watch(); });
    }

    void watch() {
        engine::Scene* scene = director().getRunningScene();
        if (auto* playing = scene ? dynamic_cast<Phase8_PlayGroundCleanup*>(scene->mainLayer()) : nullptr) {
            level = playing;
            if (stages.empty() || stages.back() != playing->progress().stage) stages.push_back(playing->progress().stage);
        }
    }

    std::vector<int> stages;
};

TEST_F(ScenarioTest, PlaythroughCleansEveryStageAndReturnsToTheMap) {
    std::string messages;
    const int status = runScript("playthrough.txt", messages);
    ASSERT_EQ(status, tandelo::driver::kStatusOk) << messages;
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(level);
    const auto p = level->progress();
    EXPECT_EQ(p.scrubCount, 37);
    EXPECT_EQ(p.leavesDone, 11);
    EXPECT_EQ(p.litterDone, 6);
    EXPECT_EQ(p.floorDirtDone, 4);
    EXPECT_EQ(p.grassDone, 5);
    EXPECT_EQ(p.rideDirtDone, 9);
    EXPECT_EQ(p.dentsDone, 2);
    // The instructions came once each, in order, after the entry voice.
    std::vector<std::string> voices;
    for (const auto& effect : sound->effects())
        for (const char* v : kInstructions)
            if (effect.file == v) voices.push_back(v);
    EXPECT_EQ(voices, std::vector<std::string>(std::begin(kInstructions), std::end(kInstructions)));
    EXPECT_EQ(played("what a mess! clean up the playground to make it playable for the kids.mp3"), 1);
    EXPECT_EQ(played("success_particle_1.mp3"), 1);
    if (haveContent) {
        EXPECT_TRUE(engine::log::problems().empty()) << engine::log::problems().front().message;
    }
}

TEST_F(ScenarioTest, ShortScriptsLeaveForTheMapMidLevel) {
    struct Case {
        const char* script;
        int lastStage;
    } cases[] = {{"back_key.txt", 2}, {"settings_panel.txt", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TearDown();
        SetUp();
        std::string messages;
        ASSERT_EQ(runScript(c.script, messages), tandelo::driver::kStatusOk) << messages;
        ASSERT_FALSE(stages.empty());
        EXPECT_EQ(stages.back(), c.lastStage);
        EXPECT_EQ(runningScene(), "LevelScreen");
    }
}

}  // namespace
}  // namespace playground_test
