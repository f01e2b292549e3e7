// The settings panel: its busy times, the button tags, the isPopup rule and the two ways out.
#include "shell/setting_penal.h"

#include "overlay_fixture.h"

namespace overlays_test {
namespace {

constexpr engine::Vec2 kGear{60, 720}, kHome{150, 720}, kLevels{240, 720};

class SettingPanelTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        panel = setting_penal::create();
        host->addChild(panel, 100);
    }
    void tapAt(engine::Vec2 p) { tap(p.x, p.y); }
    // Waits out the first busy time, opens the row and lets the slide and busy time end.
    void openRow() {
        seconds(1.5f);
        tapAt(kGear);
        seconds(0.8f);
        ASSERT_TRUE(panel->isOpen());
        ASSERT_FALSE(panel->isBusy());
    }
    std::vector<int> tags() const {
        std::vector<int> out;
        for (int k = 1; k <= 5; ++k) out.push_back(panel->button(k)->getTag());
        return out;
    }

    setting_penal* panel = nullptr;
};

TEST_F(SettingPanelTest, ButtonsStartStackedUnderTheGearAndOnlyTheGearIsActive) {
    for (int k = 1; k <= 5; ++k) {
        engine::Sprite* b = panel->button(k);
        SCOPED_TRACE(k);
        EXPECT_EQ(b->getPicture()->fileName(), "Setting_" + std::to_string(k) + ".png");
        EXPECT_EQ(b->getPosition(), engine::Vec2(60, 720));
        EXPECT_EQ(b->getLocalZOrder(), 5 - k);
        EXPECT_FLOAT_EQ(b->getScaleX(), k == 5 ? 0.0f : 1.0f);
    }
    EXPECT_EQ(tags(), (std::vector<int>{10, 100, 100, 100, 100}));
    // A tap on the stack can only work the gear: it opens the row and leads nowhere.
    seconds(1.5f);
    tapAt(kGear);
    seconds(1.0f);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(runningScene(), "host");
}

TEST_F(SettingPanelTest, GearIgnoredDuringFirstBusyTimeAndForPointEightSecondsAfterEachTap) {
    seconds(1.4f);
    tapAt(kGear);  // ends at 1.43 s: still busy
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(played("buttons.mp3"), 0);
    frames(4);  // 1.5 s: the busy time ends in this frame

    tapAt(kGear);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_TRUE(panel->isBusy());
    EXPECT_EQ(played("buttons.mp3"), 1);
    // The row slides out over 0.5 s, active from the frame after the tap.
    EXPECT_EQ(tags(), (std::vector<int>{10, 10, 10, 10, 10}));
    seconds(0.5f);
    const float rowX[] = {150, 240, 330, 420};
    for (int k = 2; k <= 5; ++k) EXPECT_EQ(panel->button(k)->getPosition(), engine::Vec2(rowX[k - 2], 720)) << k;
    EXPECT_FLOAT_EQ(panel->button(1)->getRotation(), 720);

    tapAt(kGear);  // 0.53 s after the opening tap: busy
    EXPECT_TRUE(panel->isOpen());
    seconds(0.3f);
    tapAt(kGear);  // past 0.8 s: closes
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(tags(), (std::vector<int>{10, 100, 100, 100, 100}));
    seconds(0.6f);
    for (int k = 2; k <= 5; ++k) EXPECT_EQ(panel->button(k)->getPosition(), engine::Vec2(60, 720)) << k;
    EXPECT_FLOAT_EQ(panel->button(1)->getRotation(), -720);
    EXPECT_FLOAT_EQ(panel->button(1)->getScaleX(), 1.0f);  // the shrink came back
    EXPECT_EQ(played("buttons.mp3"), 2);
}

TEST_F(SettingPanelTest, WhileIsPopupIsSetNoButtonReacts) {
    openRow();
    isPopup = true;
    for (engine::Vec2 p : {kGear, kHome, kLevels}) {
        tapAt(p);
        seconds(1.0f);
    }
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(runningScene(), "host");
    EXPECT_EQ(played("buttons.mp3"), 1);  // the opening tap only

    isPopup = false;
    tapAt(kLevels);
    seconds(0.5f);
    EXPECT_EQ(runningScene(), "LevelScreen");
}

TEST_F(SettingPanelTest, HomeAndLevelButtonsLeaveAtOnceThroughTheRouter) {
    struct Case {
        engine::Vec2 button;
        const char* scene;
        float after;  // seconds from the tap's down to the scene change
    };
    for (const Case& c : {Case{kHome, "MainScreen", 0.2f}, Case{kLevels, "LevelScreen", 0.4f}}) {
        SCOPED_TRACE(c.scene);
        startHost();
        panel = setting_penal::create();
        host->addChild(panel, 100);
        scenesBuilt.clear();
        openRow();
        sound->playEffect("StorySnd1.mp3");
        engine::Director::instance().touchDown(0, c.button);
        frames(1);
        engine::Director::instance().touchUp(0, c.button);
        frames(int(std::lround(c.after * 60)) - 2);
        EXPECT_EQ(runningScene(), "host");
        frames(2);
        EXPECT_EQ(runningScene(), c.scene);
        EXPECT_FALSE(engine::Director::instance().isInTransition());  // no fade
        EXPECT_EQ(scenesBuilt[c.scene], 1);
        for (const auto& effect : sound->effects()) EXPECT_TRUE(effect.stopped) << effect.file;  // all silenced
        EXPECT_TRUE(engine::Director::instance().getEventDispatcher().isEnabled());
    }
}

// An overlay with a panel of its own over a host with one (the cooking station over the
// counter): one tap reaches both panels, and the level map is still built once.
TEST_F(SettingPanelTest, TwoPanelsUnderOneTapLeaveOnce) {
    setting_penal* second = setting_penal::create();
    host->addChild(second, 100);
    openRow();
    ASSERT_TRUE(second->isOpen());
    scenesBuilt.clear();
    tapAt(kLevels);
    seconds(0.5f);
    EXPECT_EQ(runningScene(), "LevelScreen");
    EXPECT_EQ(scenesBuilt["LevelScreen"], 1);
}

TEST_F(SettingPanelTest, HomeTappedTwiceWithinItsDelayLeavesOnceAtTheSecondTapsTime) {
    openRow();
    tapAt(kHome);
    frames(4);    // 0.1 s after the first down
    tapAt(kHome); // re-arms the pending leave
    frames(8);    // 0.25 s after the first down: not yet
    EXPECT_EQ(runningScene(), "host");
    frames(5);
    EXPECT_EQ(runningScene(), "MainScreen");
    EXPECT_EQ(scenesBuilt["MainScreen"], 1);
    EXPECT_EQ(played("buttons.mp3"), 3);
}

TEST_F(SettingPanelTest, LevelButtonTapEndsThePulse) {
    openRow();
    panel->level_btn_effect();
    seconds(0.4f);
    tapAt(kLevels);
    EXPECT_TRUE(panel->isBusy());
    // Only the shrink-and-return runs now, from the full size.
    EXPECT_EQ(panel->button(3)->getNumberOfRunningActions(), 1);
    EXPECT_LT(panel->button(3)->getScaleX(), 1.0f);
    EXPECT_GT(panel->button(3)->getScaleX(), 0.99f);
}

TEST_F(SettingPanelTest, RowOpenedByTheSceneLeavesTheOpenFlagFalse) {
    seconds(1.5f);
    panel->Setting_btn_effect_Open();
    seconds(0.5f);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(tags(), (std::vector<int>{10, 10, 10, 10, 10}));

    tapAt(kGear);  // "opens" again: the row stays out, the gear turns
    seconds(0.8f);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(panel->button(2)->getPosition(), engine::Vec2(150, 720));
    EXPECT_FLOAT_EQ(panel->button(1)->getRotation(), 720);

    tapAt(kGear);  // now it closes
    seconds(0.6f);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(panel->button(2)->getPosition(), engine::Vec2(60, 720));
}

}  // namespace
}  // namespace overlays_test
