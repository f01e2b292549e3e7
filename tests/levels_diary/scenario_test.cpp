// The scenario scripts under scenarios/, run by the headless driver's runner from the real title
// screen and level map, as the game binary runs them. The playthrough is drawn: pixels of the
// frame after the title is typed show stickers hidden outside the diary's outline, shown inside
// it, and the title in its colour.
#include <cstdlib>

#include "diary_fixture.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "tools/driver/runner.h"

namespace diary_test {
namespace {

using Pixel = std::array<uint8_t, 4>;

// Where the playthrough leaves its three stickers.
constexpr Vec2 kStarAt{400, 250};     // on the cover
constexpr Vec2 kHeartAt{150, 150};    // off the diary
constexpr Vec2 kRainbowOut{880, 120};  // off the diary, then back
constexpr Vec2 kRainbowAt{600, 230};  // on the cover
// The rainbow's bands are at the top of its picture.
constexpr Vec2 kRainbowBand{600, 270};

class ScenarioTest : public DiaryTest {
protected:
    void SetUp() override {
        DiaryTest::SetUp();
        router::registerScene("MainScreen", &MainScreen::createScene);
        router::registerScene("LevelScreen", &LevelScreen::createScene);
        whichLevel = 4;  // as a new run starts: the map sets it
    }

    int runScript(const std::string& name, std::string& messages) {
        director().runWithScene(MainScreen::createScene());
        return SceneTest::runScript("tests/levels_diary/scenarios/" + name, messages, [this] { watch(); });
    }

    void watch() {
        engine::Scene* scene = director().getRunningScene();
        auto* diary = scene ? dynamic_cast<Phase3_MyDiary*>(scene->mainLayer()) : nullptr;
        if (!diary) return;
        level = diary;
        if (!hasRenderer()) return;
        // The cover with its colour and pattern, before any sticker: what the stickers cover.
        if (diary->currentTool() == Phase3_MyDiary::kStickers && before.empty()) {
            for (Vec2 at : {kStarAt, kHeartAt, kRainbowOut, kRainbowBand}) before.push_back(pixelAt(at));
        }
        if (!diary->text().empty() && after.empty()) {
            shot = screenshot();
            for (Vec2 at : {kStarAt, kHeartAt, kRainbowOut, kRainbowBand}) after.push_back(pixelAt(at));
        }
    }

    std::vector<Pixel> before, after;
    engine::Image shot;
};

bool near(const Pixel& p, engine::Color3B c, int tolerance) {
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

TEST_F(ScenarioTest, PlaythroughDecoratesTheCoverWithEveryToolAndReturnsToTheMap) {
    std::string why;
    const bool drawn = useRenderer(why);
    std::string messages;
    ASSERT_EQ(runScript("playthrough.txt", messages), tandelo::driver::kStatusOk) << messages;
    EXPECT_EQ(runningScene(), "LevelScreen");
    ASSERT_TRUE(level);

    EXPECT_EQ(level->cover()->getColor(), Phase3_MyDiary::swatchColour(2));
    EXPECT_TRUE(level->patternOverlay()->isVisible());
    EXPECT_EQ(level->patternOverlay()->getPicture()->fileName(), "Phase3_MyDiary_SubPanel_Tool_2_3.png");
    ASSERT_EQ(level->stickerCount(), 3);
    const std::pair<int, Vec2> stickers[] = {{1, kStarAt}, {2, kHeartAt}, {6, kRainbowAt}};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(level->sticker(k));
        EXPECT_EQ(level->sticker(k)->getPosition(), stickers[k - 1].second);
        EXPECT_EQ(level->sticker(k)->getPicture()->fileName(),
                  "Phase3_MyDiary_SubPanel_Tool_3_" + std::to_string(stickers[k - 1].first) + ".png");
    }
    EXPECT_EQ(level->text(), "Zoé's diary 🌟 Δώρα");
    const engine::Color3B violet = Phase3_MyDiary::swatchColour(5);
    EXPECT_EQ(level->titleField()->getTextColor(), (engine::Color4B{violet.r, violet.g, violet.b, 255}));
    EXPECT_EQ(played("Let us decorate the book!.mp3"), 1);
    EXPECT_EQ(played("buttons.mp3"), 1);
    if (haveContent) {
        EXPECT_EQ(problems(), "");
    }

    if (!drawn) GTEST_SKIP() << "no GL context, pixels not checked: " << why;
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(after.size(), 4u);
    // Off the outline the compositor shows the background over the stickers.
    EXPECT_EQ(after[1], before[1]) << "the heart shows off the diary";
    EXPECT_EQ(after[2], before[2]) << "the rainbow left something behind";
    // On the cover they show.
    EXPECT_TRUE(near(after[0], {255, 210, 63}, 40)) << int(after[0][0]) << "," << int(after[0][1]) << "," << int(after[0][2]);
    EXPECT_NE(after[3], before[3]) << "the rainbow is not on the cover";
    // The title is drawn in its colour, inside the plate.
    int titlePixels = 0;
    for (int y = 768 - 545; y < 768 - 500; ++y)
        for (int x = 310; x < 700; ++x) {
            const uint8_t* p = shot.at(x, y);
            titlePixels += near({p[0], p[1], p[2], p[3]}, violet, 12);
        }
    EXPECT_GT(titlePixels, 300);
}

TEST_F(ScenarioTest, SettingsPanelLeavesForTheMap) {
    std::string messages;
    ASSERT_EQ(runScript("settings_panel.txt", messages), tandelo::driver::kStatusOk) << messages;
    EXPECT_EQ(runningScene(), "LevelScreen");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->currentTool(), 0);
}

}  // namespace
}  // namespace diary_test
